/*
 * Runs the dialog that picks a replacement for a category about to be deleted. The constructor
 * looks up the category, shows its name, and loads the combo with the categories of the same type.
 * applyEnabling keeps Ok usable only while a row other than the category being deleted is
 * selected. Choosing "Add new..." asks the host for a new category and selects it, and
 * replaceDeletingCategory runs the dialog and checks the choice once more before it reports it.
 */
#include "ui/dialogs/replace_category_dialog.h"

#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"
#include "ui/widgets/category_combo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillory {

using ui::named;

ReplaceCategoryDialog::ReplaceCategoryDialog(BudgetSession& dm, ICategoryHost& host, int catid,
                                             QWidget* parent)
    : QDialog(parent), m_dm(dm), m_host(host), m_catid(catid) {
    setObjectName(QStringLiteral("fmReplaceDeletingCategory"));
    m_label1 = named(new QLabel(this), "Label1");
    m_laCategoryToBeDeleted = named(new QLabel(this), "laCategoryToBeDeleted");
    QFont bold = m_laCategoryToBeDeleted->font();
    bold.setBold(true);
    m_laCategoryToBeDeleted->setFont(bold);
    m_label4 = named(new QLabel(this), "Label4");
    m_label4->setWordWrap(true);
    m_label2 = named(new QLabel(this), "Label2");
    m_cbCategory = named(new CategoryCombo(dm, this), "cbCategory");
    m_cbCategory->setMaxVisibleItems(12);
    m_label2->setBuddy(m_cbCategory);
    m_btOk = named(new QPushButton(this), "btOk");
    m_btOk->setDefault(true);
    m_btCancel = named(new QPushButton(this), "btCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_laCategoryToBeDeleted, 0, 1);
    grid->addWidget(m_label4, 1, 0, 1, 2);
    grid->addWidget(m_label2, 2, 0);
    grid->addWidget(m_cbCategory, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btOk);
    buttons->addWidget(m_btCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 240);

    m_texts.add(18001, "Delete Category", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(18002, "Category to delete:", [this](const QString& t) { m_label1->setText(t); });
    m_texts.add(18003, "Replacing Category:", [this](const QString& t) { m_label2->setText(t); });
    m_texts.add(18004, "Category to be Deleted",
                [this](const QString& t) { m_laCategoryToBeDeleted->setText(t); });
    m_texts.add(18005,
                "Transactions that currently assigned to this category will be assigned to the "
                "following category:",
                [this](const QString& t) { m_label4->setText(t); });
    m_texts.add(18006, "Replace && Delete", [this](const QString& t) { m_btOk->setText(t); });
    m_texts.add(18007, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // A category the session cannot find is shown as "Unknown category #id" and is treated as an
    // expense, so the combo lists expense categories.
    const Category* category = dm.categories().byId(clsAll, catid);
    m_listType = category && category->categoryType == ctIncome ? ctIncome : ctExpense;
    m_laCategoryToBeDeleted->setText(
        category ? category->name
                 : QStringLiteral("%1 #%2").arg(
                       i18n::text(QString::fromLatin1(kLanguageSection), 18008, "Unknown category"),
                       QString::number(catid)));
    m_cbCategory->loadList(m_listType);
    if (m_cbCategory->count() > 0)
        m_cbCategory->setCurrentIndex(0);
    // Run once before the signals are connected, so Ok starts in the right state for the first
    // row.
    applyEnabling();

    connect(m_cbCategory, &QComboBox::currentIndexChanged, this,
            &ReplaceCategoryDialog::applyEnabling);
    connect(m_cbCategory, &CategoryCombo::addNewChosen, this, &ReplaceCategoryDialog::addNewChosen);
    connect(m_btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReplaceCategoryDialog::~ReplaceCategoryDialog() = default;

int ReplaceCategoryDialog::chosenId() const {
    if (m_cbCategory->currentIndex() < 0)
        return -1;
    // A negative id, as "Add new..." carries, gives -1 just like no selection.
    const int id = m_cbCategory->selectedId();
    return id >= 0 ? id : -1;
}

void ReplaceCategoryDialog::applyEnabling() {
    // Example: while deleting id 5, selecting id 5 disables Ok and selecting id 0 enables it.
    m_btOk->setEnabled(m_cbCategory->currentIndex() >= 0 && m_cbCategory->selectedId() != m_catid);
}

void ReplaceCategoryDialog::addNewChosen() {
    const int previous = m_cbCategory->lastFirstItemIndex();
    const int id = m_host.addCategory(m_listType);
    // An id of 0 or below means no category was added: the earlier selection comes back if it is
    // in range and not the last row, otherwise the first row.
    if (id <= 0) {
        m_cbCategory->setCurrentIndex(
            previous >= 0 && previous < m_cbCategory->count() - 1 ? previous : 0);
    } else {
        // Every open combo is refreshed with the new id, then this one is reloaded for the same
        // list type with the new category selected.
        m_host.refreshAllCombos(m_cbCategory, id);
        m_cbCategory->resetCategoryCombo(m_listType, id, 0);
    }
    applyEnabling();
}

bool ReplaceCategoryDialog::replaceDeletingCategory(BudgetSession& dm, ICategoryHost& host,
                                                    int catid, int& newcatid, QWidget* parent) {
    ReplaceCategoryDialog dialog(dm, host, catid, parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    const int chosen = dialog.chosenId();
    // Checked again here, apart from Ok's enabling, so no choice of -1 or of the deleted category
    // itself is ever returned.
    if (chosen < 0 || chosen == catid)
        return false;
    newcatid = chosen;
    return true;
}

} // namespace quillory
