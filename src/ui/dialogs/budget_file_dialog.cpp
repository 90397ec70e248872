/*
 * Asks what to do for one registry entry: create a new budget file, use an existing one, or
 * restore one from a backup copy. It collects the file name, the alias and, for a restore, the
 * backup path. btProceedClick checks the fields against the registry and the file system and
 * accepts only when every check passes; ask then copies the trimmed fields back and returns the
 * chosen action. askForDatabase works on a copy of the entry, hands the action to
 * Application::carryOutFileAction, and writes the copy back only on success, so a cancel or a
 * failure leaves the caller's entry unchanged.
 */
#include "ui/dialogs/budget_file_dialog.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {

using ui::named;

namespace {
// The same filter serves the file chooser and the backup chooser.
const QString kFileFilter = QStringLiteral("Quillory Files (*.qlyf)");

// A file name field with its chooser button beside it.
QHBoxLayout* fileRow(QLineEdit* edit, QToolButton* button) {
    // The field takes all the spare width, and the button keeps its own size.
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    button->setText(QStringLiteral("..."));
    row->addWidget(button);
    return row;
}
} // namespace

BudgetFileDialog::BudgetFileDialog(const BudgetFileRegistry& registry, const BudgetFileEntry& entry,
                                   const BudgetFileEntry* self, Mode mode, QWidget* parent)
    : QDialog(parent), m_registry(registry), m_self(self) {
    setObjectName(QStringLiteral("fmWelcome"));
    auto* layout = new QVBoxLayout(this);
    m_laOptions = named(new QLabel(this), "laOptions");
    QFont bold = m_laOptions->font();
    bold.setBold(true);
    m_laOptions->setFont(bold);
    m_rbCreate = named(new QRadioButton(this), "rbCreate");
    m_rbUseExisting = named(new QRadioButton(this), "rbUseExisting");
    m_rbRestore = named(new QRadioButton(this), "rbRestore");
    // The group's ids are FileAction values, so idClicked can cast the id straight back to the
    // enum for chooseAction.
    auto* group = new QButtonGroup(this);
    group->addButton(m_rbCreate, static_cast<int>(FileAction::Create));
    group->addButton(m_rbUseExisting, static_cast<int>(FileAction::UseExisting));
    group->addButton(m_rbRestore, static_cast<int>(FileAction::Restore));
    m_laBackup = named(new QLabel(this), "laBackup");
    m_edBackup = named(new QLineEdit(this), "edBackup");
    m_btBackup = named(new QToolButton(this), "btBackup");
    m_laFile = named(new QLabel(this), "laFile");
    m_edFile = named(new QLineEdit(this), "edFile");
    auto* btFile = named(new QToolButton(this), "btFile");
    m_laAlias = named(new QLabel(this), "laAlias");
    m_edAlias = named(new QLineEdit(this), "edAlias");
    m_laBackup->setBuddy(m_edBackup);
    m_laFile->setBuddy(m_edFile);
    m_laAlias->setBuddy(m_edAlias);
    auto* buttons = new QDialogButtonBox(this);
    m_btProceed = named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btProceed");
    m_btExit = named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btExit");
    m_btProceed->setDefault(true);

    layout->addWidget(m_laOptions);
    for (QRadioButton* rb : {m_rbCreate, m_rbUseExisting, m_rbRestore})
        layout->addWidget(rb);
    layout->addSpacing(8);
    layout->addWidget(m_laBackup);
    layout->addLayout(fileRow(m_edBackup, m_btBackup));
    layout->addWidget(m_laFile);
    layout->addLayout(fileRow(m_edFile, btFile));
    layout->addWidget(m_laAlias);
    layout->addWidget(m_edAlias);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // idClicked fires only on user clicks; chooseAction still sets all three radio states itself
    // because code calls it too.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { chooseAction(static_cast<FileAction>(id)); });
    connect(m_btBackup, &QToolButton::clicked, this, &BudgetFileDialog::browseBackup);
    connect(btFile, &QToolButton::clicked, this, &BudgetFileDialog::browseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &BudgetFileDialog::btProceedClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_texts.add(26001, "Welcome to Quillory", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(26002, "Database Location:", [this](const QString& t) { m_laFile->setText(t); });
    m_texts.add(26003, "Backup Location:", [this](const QString& t) { m_laBackup->setText(t); });
    m_texts.add(26004, "Please choose one of the following options:", [this](const QString& t) {
        m_laOptions->setText(t);
    });
    m_texts.add(26005, "Alias:", [this](const QString& t) { m_laAlias->setText(t); });
    m_texts.add(26006, "Create New Database", [this](const QString& t) { m_rbCreate->setText(t); });
    m_texts.add(26007, "Use existing Database",
                [this](const QString& t) { m_rbUseExisting->setText(t); });
    m_texts.add(26008, "Restore Database From Backup",
                [this](const QString& t) { m_rbRestore->setText(t); });
    m_texts.add(26009, "Proceed", [this](const QString& t) { m_btProceed->setText(t); });
    m_texts.add(26010, "Exit", [this](const QString& t) { m_btExit->setText(t); });
    // The mode's caption and exit button replace the designed ones.
    m_texts.add(mode == Mode::Add ? 26011 : 26012,
                mode == Mode::Add ? "Add New File" : "Edit Existing File",
                [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(26013, "Cancel", [this](const QString& t) { m_btExit->setText(t); });
    // This is made after every widget the lambdas touch exists, and translate() then applies the
    // captions once.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // The backup field is not filled here; ask sets it after construction.
    m_edFile->setText(entry.fileName);
    m_edAlias->setText(entry.alias);
    // Add starts on Create and Edit on UseExisting; the same call hides the backup row, which only
    // Restore shows.
    chooseAction(mode == Mode::Add ? FileAction::Create : FileAction::UseExisting);
    resize(sizeHint().expandedTo(QSize(640, 0)));
}

BudgetFileDialog::~BudgetFileDialog() = default;

// Looks up id in this dialog's language section and passes the English text along with it.
QString BudgetFileDialog::text(int id, const char* english) const {
    return i18n::text(QString::fromLatin1(kLanguageSection), static_cast<quint16>(id), english);
}

// m_action is what btProceedClick and ask read, so it has to change together with the radio
// buttons and the backup row's visibility.
void BudgetFileDialog::chooseAction(FileAction action) {
    m_action = action;
    m_rbCreate->setChecked(action == FileAction::Create);
    m_rbUseExisting->setChecked(action == FileAction::UseExisting);
    m_rbRestore->setChecked(action == FileAction::Restore);
    const bool restore = action == FileAction::Restore;
    m_laBackup->setVisible(restore);
    m_edBackup->setVisible(restore);
    m_btBackup->setVisible(restore);
}

// Create uses a save chooser because the file need not exist yet; the other actions use an open
// chooser for a file that must exist.
void BudgetFileDialog::browseFile() {
    const QString current = m_edFile->text().trimmed();
    const QString chosen = m_action == FileAction::Create
                               ? ui::getSaveFileName(this, m_laFile->text(), current, kFileFilter)
                               : ui::getOpenFileName(this, m_laFile->text(), current, kFileFilter);
    if (chosen.isEmpty())
        return;
    // The chooser's default extension.
    m_edFile->setText(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".qlyf")
                                                           : chosen);
}

void BudgetFileDialog::browseBackup() {
    // The backup copy is always picked with an open chooser, and a cancelled chooser leaves the
    // field as it was.
    const QString chosen =
        ui::getOpenFileName(this, m_laBackup->text(), m_edBackup->text().trimmed(), kFileFilter);
    if (!chosen.isEmpty())
        m_edBackup->setText(chosen);
}

// The checks run in order, and only the first failure is shown; the dialog stays open so the user
// can correct it. For example, with both the alias and the file name empty, only the alias message
// appears.
void BudgetFileDialog::btProceedClick() {
    const QString alias = m_edAlias->text().trimmed();
    const QString fileName = m_edFile->text().trimmed();
    const QFileInfo file(fileName);
    // refuse returns void, so "return refuse(...)" both shows the message and leaves the method.
    auto refuse = [this](int id, const char* english) { ui::showMessage(this, text(id, english)); };
    if (alias.isEmpty())
        return refuse(26019, "Please enter an alias.");
    if (fileName.isEmpty())
        return refuse(26020, "Please enter a file name.");
    // m_self makes the entry being edited skip itself, so keeping its own alias or file name
    // passes.
    if (m_registry.isBudgetFileAliasExists(alias, m_self))
        return refuse(26014, "This alias is already used for another file.");
    if (m_registry.isBudgetFileFileNameExists(fileName, m_self))
        return refuse(26015, "This file name is already used for another file.");
    if (m_action == FileAction::Create && file.exists())
        return refuse(26016, "This file name already exists.");
    // For a relative name such as "home.qlyf", QFileInfo resolves the directory against the
    // current working directory.
    if (m_action == FileAction::Create && !file.absoluteDir().exists())
        return refuse(26018, "Directory does not exist.");
    if (m_action == FileAction::UseExisting && !file.exists())
        return refuse(26017, "This file name does not exist.");
    // If no action was chosen, nothing is accepted, even after all the checks above pass.
    if (m_action == FileAction::None)
        return;
    accept();
}

BudgetFileDialog::FileAction BudgetFileDialog::ask(const BudgetFileRegistry& registry,
                                                   BudgetFileEntry& entry, QString& backup,
                                                   const BudgetFileEntry* self, Mode mode,
                                                   QWidget* parent) {
    BudgetFileDialog dialog(registry, entry, self, mode, parent);
    // The constructor takes no backup path, so it is set here, before the dialog is shown.
    dialog.m_edBackup->setText(backup);
    // On cancel, entry and backup are left untouched.
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return FileAction::None;
    // The fields are trimmed the same way btProceedClick trimmed them before checking.
    entry.fileName = dialog.m_edFile->text().trimmed();
    entry.alias = dialog.m_edAlias->text().trimmed();
    backup = dialog.m_edBackup->text().trimmed();
    return dialog.m_action;
}

bool BudgetFileDialog::askForDatabase(Application& app, BudgetFileEntry& entry, Mode mode,
                                      const BudgetFileEntry* self, QWidget* parent) {
    QString backup;
    // The dialog fills a copy, so the caller's entry changes only after the action succeeds.
    BudgetFileEntry asked = entry;
    const FileAction action = ask(app.registry(), asked, backup, self, mode, parent);
    if (action == FileAction::None)
        return false;
    // The Result carries ok and a message text that is shown on failure.
    const Result done = app.carryOutFileAction(action, asked, backup);
    if (!done.ok) {
        // Creating tells its own failure; a refused restore says why and what it kept.
        if (action == FileAction::Restore)
            ui::showMessage(parent,
                            done.message + QStringLiteral("\n\n") +
                                mainText(29115, "The database was not restored."),
                            QMessageBox::Critical);
        else if (action == FileAction::UseExisting)
            ui::showMessage(parent, done.message, QMessageBox::Critical);
        // Any failure returns false, whether or not a message was shown above.
        return false;
    }
    // The asked file name and alias are written back only after the action succeeded.
    entry = asked;
    return true;
}

} // namespace quillory
