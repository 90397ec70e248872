/*
 * Lists the registered budget files and lets the user add, edit, remove, mark as default or open
 * one. chooseFile runs the dialog modally and returns the entry that was opened, or nullptr when
 * the dialog is closed any other way. Each row stores its registry index, and selectedEntry maps
 * the current row back to an entry through it, which is why fillList rebuilds the list after every
 * change to the registry. Adding and editing go through BudgetFileDialog::askForDatabase. The
 * default check box follows the selected row and changes the registry only when the user clicks
 * it.
 */
#include "ui/dialogs/budget_file_manager_dialog.h"

#include "i18n/texts.h"
#include "session/application.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/budget_file_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillory {

namespace {
// The role under which column 0 of each row holds that row's registry index.
constexpr int kEntryRole = Qt::UserRole;

// Texts from this dialog's language section, used for its messages.
QString managerText(int id, const char* english) {
    return i18n::text(QString::fromLatin1(BudgetFileManagerDialog::kLanguageSection),
                      static_cast<quint16>(id), english);
}
} // namespace

BudgetFileManagerDialog::BudgetFileManagerDialog(Application& app, BudgetFileEntry* selected,
                                                 QWidget* parent)
    : QDialog(parent), m_app(app) {
    setObjectName(QStringLiteral("fmBudgetFileManager"));
    auto* layout = new QVBoxLayout(this);
    m_laFiles = new QLabel(this);
    m_laFiles->setObjectName(QStringLiteral("laFiles"));
    m_lvFiles = new QTreeWidget(this);
    m_lvFiles->setObjectName(QStringLiteral("lvFiles"));
    // The columns hold the alias, the path and the default mark.
    m_lvFiles->setColumnCount(3);
    m_lvFiles->setRootIsDecorated(false);
    m_lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvFiles->setAlternatingRowColors(true);
    // The path takes the spare width; alias and default mark fit their texts.
    QHeaderView* header = m_lvFiles->header();
    header->setStretchLastSection(false);
    // The alias column stays interactive because fillList sets its width itself.
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_laFiles->setBuddy(m_lvFiles);
    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_btAdd = makeButton("btAdd");
    m_btEdit = makeButton("btEdit");
    m_btRemove = makeButton("btRemove");
    m_btOpen = makeButton("btOpen");
    // Enter opens the selected file.
    m_btOpen->setDefault(true);
    m_ckDefault = new QCheckBox(this);
    m_ckDefault->setObjectName(QStringLiteral("ckDefault"));

    auto* body = new QHBoxLayout;
    body->addWidget(m_lvFiles, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_btAdd, m_btEdit, m_btRemove})
        side->addWidget(b);
    side->addStretch(1);
    body->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ckDefault, 1);
    bottom->addWidget(m_btOpen);
    layout->addWidget(m_laFiles);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(m_btAdd, &QPushButton::clicked, this, &BudgetFileManagerDialog::btAddClick);
    connect(m_btEdit, &QPushButton::clicked, this, &BudgetFileManagerDialog::btEditClick);
    connect(m_btRemove, &QPushButton::clicked, this, &BudgetFileManagerDialog::btRemoveClick);
    connect(m_btOpen, &QPushButton::clicked, this, &BudgetFileManagerDialog::btOpenClick);
    // A double-click goes through the same missing-file check as the button.
    connect(m_lvFiles, &QTreeWidget::itemDoubleClicked, this,
            &BudgetFileManagerDialog::btOpenClick);
    // Each change of the current row refreshes the default box to match the new row.
    connect(m_lvFiles, &QTreeWidget::currentItemChanged, this,
            &BudgetFileManagerDialog::updateDefaultBox);
    // clicked passes the new checked state to ckDefaultClick.
    connect(m_ckDefault, &QCheckBox::clicked, this, &BudgetFileManagerDialog::ckDefaultClick);

    m_texts.add(13001, "Database File Manager", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(13002, "Database files:", [this](const QString& t) { m_laFiles->setText(t); });
    m_texts.add(13003, "Add", [this](const QString& t) { m_btAdd->setText(t); });
    m_texts.add(13004, "Remove", [this](const QString& t) { m_btRemove->setText(t); });
    m_texts.add(13005, "Open selected", [this](const QString& t) { m_btOpen->setText(t); });
    m_texts.add(13006, "Alias",
                [this](const QString& t) { m_lvFiles->headerItem()->setText(0, t); });
    m_texts.add(13007, "File Name",
                [this](const QString& t) { m_lvFiles->headerItem()->setText(1, t); });
    m_texts.add(13008, "Edit", [this](const QString& t) { m_btEdit->setText(t); });
    m_texts.add(13009, "Mark selected as default",
                [this](const QString& t) { m_ckDefault->setText(t); });
    m_texts.add(13013, "Default",
                [this](const QString& t) { m_lvFiles->headerItem()->setText(2, t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // The list is filled after the translation, so the header captions are already set.
    fillList(selected);
    resize(QSize(720, 300));
}

BudgetFileManagerDialog::~BudgetFileManagerDialog() = default;

BudgetFileEntry* BudgetFileManagerDialog::chooseFile(Application& app, BudgetFileEntry* selected,
                                                     QWidget* parent) {
    BudgetFileManagerDialog dialog(app, selected, parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return nullptr;
    // m_chosen is set only by btOpenClick just before accept(), so an accepted dialog returns a
    // non-null entry.
    return dialog.m_chosen;
}

BudgetFileEntry* BudgetFileManagerDialog::selectedEntry() const {
    const QTreeWidgetItem* item = m_lvFiles->currentItem();
    if (!item)
        return nullptr;
    // The stored index is read back as the registry position, which holds only while the list
    // matches the registry.
    return m_app.registry().budgetFileByIndex(item->data(0, kEntryRole).toInt());
}

void BudgetFileManagerDialog::fillList(const BudgetFileEntry* select) {
    BudgetFileRegistry& registry = m_app.registry();
    // Blocking signals keeps clear() and the refill from firing currentItemChanged against a
    // half-built list; updateDefaultBox is called once at the end.
    const QSignalBlocker blocker(m_lvFiles);
    m_lvFiles->clear();
    QTreeWidgetItem* selectedItem = nullptr;
    // The rows follow registry order, so the index stored in row i is i.
    for (int i = 0; i < registry.budgetFileList().count(); ++i) {
        const BudgetFileEntry* entry = registry.budgetFileByIndex(i);
        const bool isDefault = registry.isBudgetFileDefault(entry);
        auto* item =
            new QTreeWidgetItem(m_lvFiles, {entry->alias, QDir::toNativeSeparators(entry->fileName),
                                            isDefault ? QStringLiteral("\u2713") : QString()});
        item->setData(0, kEntryRole, i);
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setToolTip(1, item->text(1));
        // The first row is taken until the wanted entry turns up. For example, if select is the
        // third entry, row 0 is taken first and then replaced at row 2. If select is null or not
        // found, the first row stays.
        if (entry == select || !selectedItem)
            selectedItem = item;
        if (entry == select)
            select = nullptr; // found: later rows do not take the selection
    }
    // The alias column fits its longest alias with a gap before the path.
    m_lvFiles->resizeColumnToContents(0);
    // The alias column gets its content width plus about three average characters.
    m_lvFiles->setColumnWidth(0, m_lvFiles->columnWidth(0) +
                                     m_lvFiles->fontMetrics().averageCharWidth() * 3);
    // With an empty registry this sets no current item, and the default box is then unchecked.
    m_lvFiles->setCurrentItem(selectedItem);
    updateDefaultBox();
}

void BudgetFileManagerDialog::updateDefaultBox() {
    BudgetFileRegistry& registry = m_app.registry();
    const BudgetFileEntry* entry = selectedEntry();
    // The box is enabled whenever the registry holds any file.
    m_ckDefault->setEnabled(registry.budgetFileList().count() > 0);
    // Set here, the box's state is no click: clicked() alone changes the default.
    m_ckDefault->setChecked(entry && registry.isBudgetFileDefault(entry));
}

void BudgetFileManagerDialog::ckDefaultClick(bool checked) {
    BudgetFileRegistry& registry = m_app.registry();
    // Ticking makes the selected entry the default; unticking passes nullptr to clear the default.
    registry.setDefaultBudgetFileName(checked ? selectedEntry() : nullptr);
    // The list is rebuilt so the check mark moves, and the same entry stays selected.
    fillList(selectedEntry());
}

void BudgetFileManagerDialog::btAddClick() {
    BudgetFileRegistry& registry = m_app.registry();
    // The registry proposes a new file name and alias as the starting values.
    BudgetFileEntry entry{registry.newBudgetFileName(false), registry.newBudgetAlias()};
    // The entry is registered only when the dialog succeeded and the file is on disk.
    if (!BudgetFileDialog::askForDatabase(m_app, entry, BudgetFileDialog::Mode::Add, nullptr,
                                          this) ||
        entry.fileName.isEmpty() || !QFileInfo::exists(entry.fileName))
        return;
    const BudgetFileEntry* added = registry.addBudgetFile(entry.fileName, entry.alias);
    // The registry is saved right away, and the new entry is selected.
    registry.saveBudgetFiles();
    fillList(added);
}

void BudgetFileManagerDialog::btEditClick() {
    BudgetFileEntry* selected = selectedEntry();
    if (!selected)
        return;
    // Working on a copy leaves the entry untouched when the edit is cancelled or fails; passing
    // selected as self lets it keep its own alias and file name.
    BudgetFileEntry entry = *selected;
    if (!BudgetFileDialog::askForDatabase(m_app, entry, BudgetFileDialog::Mode::Edit, selected,
                                          this))
        return;
    *selected = entry;
    m_app.budgetFileEdited(selected);
    fillList(selected);
}

void BudgetFileManagerDialog::btRemoveClick() {
    const BudgetFileEntry* selected = selectedEntry();
    if (!selected)
        return;
    // The name is copied first, because the entry is not read again after removeBudgetFile.
    const QString fileName = selected->fileName;
    m_app.removeBudgetFile(selected);
    // This asks only if the file exists, deletes only on Yes, and reports an error only when the
    // deletion fails. The entry has already left the registry either way.
    if (QFileInfo::exists(fileName) &&
        ui::askYesNo(this, managerText(13010, "Would you like also delete the budget file"),
                     QMessageBox::Question, false) &&
        !QFile::remove(fileName))
        ui::showMessage(this,
                        i18n::formatText(managerText(13011, "The file %s is locked and cannot be "
                                                            "deleted right now."),
                                         {QDir::toNativeSeparators(fileName)}),
                        QMessageBox::Critical);
    // With no entry to keep, the selection falls to the first row.
    fillList(nullptr);
}

void BudgetFileManagerDialog::btOpenClick() {
    BudgetFileEntry* selected = selectedEntry();
    if (!selected)
        return;
    // A missing file is refused and the dialog stays open so the user can edit the entry.
    if (!QFileInfo::exists(selected->fileName)) {
        ui::showMessage(this,
                        managerText(13012, "Selected budget file is missing. Please click the "
                                           "Edit button to locate it."),
                        QMessageBox::Critical);
        return;
    }
    // chooseFile returns this entry once the dialog is accepted.
    m_chosen = selected;
    accept();
}

} // namespace quillory
