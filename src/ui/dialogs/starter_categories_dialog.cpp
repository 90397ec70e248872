/*
 * Offers a fixed list of expense categories to add to a budget file. starterCategories turns the
 * table into Category records with translated names and group names. getInitialCategories drops
 * the names that already exist, shows the remainder with every row ticked, and passes each ticked
 * row to the add callback. offer binds both callbacks to an open session and reloads its
 * categories when anything was added.
 */
#include "ui/dialogs/starter_categories_dialog.h"

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillory {

namespace {
// One table row: the text key and English default for the category name, and the text key of its
// group.
struct Starter {
    int nameId;
    const char* name;
    int groupId;
};

// The name ids 10108..10143 in order; the groups 10102..10107.
constexpr Starter kStarters[] = {
    {10108, "Bank Charges", 10102},
    {10109, "Car Finance", 10102},
    {10110, "Mortgage/Rent", 10102},
    {10111, "Cafe & Take out", 10103},
    {10112, "Groceries", 10103},
    {10113, "Auto & Home Insurance", 10104},
    {10114, "Cable", 10104},
    {10115, "Electric bill", 10104},
    {10116, "Electronics", 10104},
    {10117, "Furniture", 10104},
    {10118, "Garden & Summer", 10104},
    {10119, "Home Repairs", 10104},
    {10120, "Household", 10104},
    {10121, "Internet", 10104},
    {10122, "Natural Gas Bill", 10104},
    {10123, "Phone", 10104},
    {10124, "Water Bill", 10104},
    {10125, "Donations", 10105},
    {10126, "Miscellaneous", 10105},
    {10127, "Other", 10105},
    {10128, "Presents", 10105},
    {10129, "Babies Clothing", 10106},
    {10130, "Baby", 10106},
    {10131, "Books & Magazines", 10106},
    {10132, "Clothing", 10106},
    {10133, "Cosmetics", 10106},
    {10134, "Fun", 10106},
    {10135, "Hygiene", 10106},
    {10136, "Jewellery", 10106},
    {10137, "Medical", 10106},
    {10138, "Shoes", 10106},
    {10139, "Travel", 10106},
    {10140, "Wellness", 10106},
    {10141, "Bus & Train", 10107},
    {10142, "Car", 10107},
    {10143, "Car Gas", 10107},
};
// Keeps the table's length in step with the count the header declares.
static_assert(std::size(kStarters) == StarterCategoriesDialog::kStarterCount);

// Looks a text up in this dialog's language section, with the English default when the current
// language has none.
QString setupText(int id, const char* english) {
    return i18n::text(QString::fromLatin1(StarterCategoriesDialog::kLanguageSection), id, english);
}

QString groupName(int id) {
    switch (id) {
    case 10102:
        return setupText(10102, "Financials");
    case 10103:
        return setupText(10103, "Food");
    case 10104:
        return setupText(10104, "Home");
    case 10105:
        return setupText(10105, "Other");
    case 10106:
        return setupText(10106, "Personal/Family");
    default:
        // The default branch covers 10107 and any id no other case names, so each of them shows as
        // Transportation.
        return setupText(10107, "Transportation");
    }
}
} // namespace

// Every starter is an expense with the default text and window colours; names and groups are
// translated at the time of the call, so they follow the current language.
std::vector<Category> StarterCategoriesDialog::starterCategories() {
    std::vector<Category> categories;
    for (const Starter& s : kStarters) {
        Category& c = categories.emplace_back();
        c.categoryType = ctExpense;
        c.color = clWindowText;
        c.backColor = c.backColorDefault = clWindow;
        c.name = setupText(s.nameId, s.name);
        c.groupName = groupName(s.groupId);
    }
    return categories;
}

// The tree rows are created in the order of rows, and ticked relies on this: row i of the tree is
// m_rows[i].
StarterCategoriesDialog::StarterCategoriesDialog(std::vector<Category> rows, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("fmInitialSetup"));
    m_lvCategories = new QTreeWidget(this);
    m_lvCategories->setObjectName(QStringLiteral("lvCategories"));
    m_lvCategories->setRootIsDecorated(false);
    m_lvCategories->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvCategories->setAlternatingRowColors(true);
    m_lvCategories->setColumnCount(3);
    m_lvCategories->setUniformRowHeights(true);
    m_ckSelectAll = new QCheckBox(this);
    m_ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    m_ckSelectAll->setChecked(true);
    m_btAddSelected = new QPushButton(this);
    m_btAddSelected->setObjectName(QStringLiteral("btAddSelected"));
    m_btAddSelected->setDefault(true);
    m_btClose = new QPushButton(this);
    m_btClose->setObjectName(QStringLiteral("btClose"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lvCategories, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ckSelectAll);
    bottom->addStretch(1);
    bottom->addWidget(m_btAddSelected);
    bottom->addWidget(m_btClose);
    layout->addLayout(bottom);

    // The type column shows the same translated "Expense" on every row, since all starters are
    // expenses.
    const QString expense = tdmText(30037, "Expense");
    for (const Category& c : m_rows) {
        auto* item = new QTreeWidgetItem(m_lvCategories, {c.name, c.groupName, expense});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Every row starts ticked, in step with the Select All box that starts checked.
        item->setCheckState(0, Qt::Checked);
    }

    QTreeWidgetItem* header = m_lvCategories->headerItem();
    m_texts.add(10101, "Initial Setup for Categories",
                [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(10200, "Category", [header](const QString& t) { header->setText(0, t); });
    m_texts.add(10201, "Group", [header](const QString& t) { header->setText(1, t); });
    m_texts.add(10202, "Type", [header](const QString& t) { header->setText(2, t); });
    m_texts.add(10203, "Select All", [this](const QString& t) { m_ckSelectAll->setText(t); });
    m_texts.add(10204, "Add Selected", [this](const QString& t) { m_btAddSelected->setText(t); });
    m_texts.add(10205, "Close", [this](const QString& t) { m_btClose->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // Widths are measured after translation, so they fit the translated headers and names, plus 16
    // pixels of padding for each column.
    for (int c = 0; c < 3; ++c) {
        m_lvCategories->resizeColumnToContents(c);
        m_lvCategories->setColumnWidth(c, m_lvCategories->columnWidth(c) + 16);
    }
    m_lvCategories->header()->setStretchLastSection(true);
    // With no rows, or no positive height for the first one, the font height plus 4 stands in as
    // the row height.
    const int rowHeight = m_lvCategories->sizeHintForRow(0) > 0 ? m_lvCategories->sizeHintForRow(0)
                                                                : fontMetrics().height() + 4;
    // Sized for about 20 rows: a row height of 22 gives 22 × 20 + 90 = 530, while 24 would give
    // 570 and is capped at 560; the width is at least 440.
    resize(std::max(440, m_lvCategories->header()->length() + 60),
           std::min(560, rowHeight * 20 + 90));

    // clicked fires only on user clicks, and it sets every row at once; ticking single rows does
    // not change the box.
    connect(m_ckSelectAll, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < m_lvCategories->topLevelItemCount(); ++i)
            m_lvCategories->topLevelItem(i)->setCheckState(0,
                                                           checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(m_btAddSelected, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btClose, &QPushButton::clicked, this, &QDialog::reject);
}

StarterCategoriesDialog::~StarterCategoriesDialog() = default;

std::vector<Category> StarterCategoriesDialog::ticked() const {
    std::vector<Category> result;
    for (int i = 0; i < m_lvCategories->topLevelItemCount(); ++i)
        if (m_lvCategories->topLevelItem(i)->checkState(0) == Qt::Checked)
            result.push_back(m_rows[static_cast<std::size_t>(i)]);
    return result;
}

bool StarterCategoriesDialog::getInitialCategories(const AddProc& add, const ExistsProc& exists,
                                                   QWidget* parent) {
    std::vector<Category> rows;
    // A null exists callback keeps every starter; otherwise names it reports as existing are left
    // out.
    for (Category& c : starterCategories())
        if (!exists || !exists(c.name))
            rows.push_back(std::move(c));
    // With nothing left to offer, the dialog is never shown and the call returns false after an
    // information message.
    if (rows.empty()) {
        ui::showMessage(parent, setupText(10206, "All default categories are already added"),
                        QMessageBox::Information);
        return false;
    }
    StarterCategoriesDialog dialog(std::move(rows), parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    const std::vector<Category> chosen = dialog.ticked();
    // Each category is copied because add takes a non-const reference; events are processed
    // between additions so the window keeps repainting during a long list.
    for (Category c : chosen) {
        add(c);
        QCoreApplication::processEvents();
    }
    // True only when at least one row was ticked; Add Selected with nothing ticked returns false.
    return !chosen.empty();
}

bool StarterCategoriesDialog::offer(BudgetSession& dm, QWidget* parent) {
    // A session without an open file gets no dialog and returns false.
    if (!dm.file().isOpen())
        return false;
    const bool added = getInitialCategories(
        [&dm](Category& c) { return dm.categories().add(c, false).ok; },
        [&dm](const QString& name) { return dm.categories().nameExists(name); }, parent);
    // The session's categories are reloaded only after something was added.
    if (added)
        dm.categories().load();
    return added;
}

} // namespace quillory
