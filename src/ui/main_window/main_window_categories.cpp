// MainWindow: the commands on categories (the Categories tab, the quick-add box's menu), the
// transaction list window and the bulk delete.

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/dialogs/transaction_list_dialog.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/side_bar.h"
#include "ui/ui_common.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <set>

namespace quillory {

// Wires each Categories-tab action and signal, plus the Delete Transactions menu item, to
// MainWindow commands. Most handlers run under runGuarded, either through the guarded wrapper or
// directly.
void MainWindow::connectCategoriesTab() {
    CategoriesTab& tab = *m_categoriesTab;
    // guarded turns a command into a slot that runs it under runGuarded. The std::function is
    // captured by value, so the lambdas built at each call site stay alive inside the returned
    // slot.
    const auto guarded = [this](std::function<void()> command) {
        return [this, command] { runGuarded(command); };
    };
    connect(tab.acNew, &QAction::triggered, this, guarded([this] {
                // The plain New action takes the type of the category shown now: an income
                // category gives income, and any other type gives expense.
                newCategory(m_dm.summaries().currentCategoryType() == ctIncome ? ctIncome
                                                                               : ctExpense);
            }));
    connect(tab.acNewExpense, &QAction::triggered, this,
            guarded([this] { newCategory(ctExpense); }));
    connect(tab.acNewIncome, &QAction::triggered, this, guarded([this] { newCategory(ctIncome); }));
    connect(&tab, &CategoriesTab::addRequested, this,
            [this](int type) { runGuarded([this, type] { newCategory(type); }); });
    // A negative id means no category is current, and the edit is skipped. The same check serves
    // both the toolbar action and the tab's editRequested signal.
    const auto editCurrent = [this] {
        if (m_dm.summaries().currentCategoryId() >= 0)
            editCategory(m_dm.summaries().currentCategoryId());
    };
    connect(tab.acEdit, &QAction::triggered, this, guarded(editCurrent));
    connect(&tab, &CategoriesTab::editRequested, this, guarded(editCurrent));
    // No id check is needed here because deleteCategory itself returns false for any id of zero or
    // below.
    connect(tab.acDelete, &QAction::triggered, this,
            guarded([this] { deleteCategory(m_dm.summaries().currentCategoryId()); }));
    // The range codes sent on are 1 for both month actions, 2 for both year actions and 3 for the
    // twelve-month action. listRequested forwards its own code unchanged. These slots are not
    // wrapped because showTransactionList runs its body under runGuarded.
    connect(tab.acMonth, &QAction::triggered, this, [this] { showTransactionList(1); });
    connect(tab.acShowMonth, &QAction::triggered, this, [this] { showTransactionList(1); });
    connect(tab.acYear, &QAction::triggered, this, [this] { showTransactionList(2); });
    connect(tab.acShowYear, &QAction::triggered, this, [this] { showTransactionList(2); });
    connect(tab.ac12Months, &QAction::triggered, this, [this] { showTransactionList(3); });
    connect(&tab, &CategoriesTab::listRequested, this, &MainWindow::showTransactionList);
    connect(tab.acChangeBackground, &QAction::triggered, this,
            [this] { changeGridBackgroundOf(m_categoriesTab->grCategories); });
    connect(tab.acChangeBackgroundTransCat, &QAction::triggered, this,
            [this] { changeGridBackgroundOf(m_categoriesTab->grTransCat); });
    // The search text reaches the summary only while a file is open, but the grid follows its
    // table in either case.
    connect(&tab, &CategoriesTab::searchChanged, this, [this](const QString& text) {
        if (m_dm.file().isOpen())
            m_dm.summaries().setSearch(text);
        m_categoriesTab->grCategories->followTable();
    });
    // The lower grid.
    connect(tab.acEditTransaction, &QAction::triggered, this,
            guarded([this] { editTransactionIn(*m_categoriesTab->grTransCat); }));
    connect(tab.acDeleteTransaction, &QAction::triggered, this,
            guarded([this] { deleteTransactionsIn(*m_categoriesTab->grTransCat); }));
    connect(tab.grTransCat, &DataGrid::deletePressed, this,
            guarded([this] { deleteTransactionsIn(*m_categoriesTab->grTransCat); }));
    // A double-click edits only a real transaction. A row index outside the table, or a row whose
    // tid is zero or below, returns with no effect. The row is made current first because
    // editTransactionIn works on the table's current record.
    connect(tab.grTransCat, &DataGrid::rowDoubleClicked, this, [this](int row) {
        runGuarded([this, row] {
            RecordTable& table = m_dm.summaries().categoryTransactionsTable();
            if (row < 0 || row >= table.recordCount() ||
                table.valueAt(row, table.fieldIndex(u"tid")).toInt() <= 0)
                return;
            table.setRecNo(row);
            editTransactionIn(*m_categoriesTab->grTransCat);
        });
    });
    // Moves the selected transactions of the lower grid to the chosen category.
    connect(&tab, &CategoriesTab::categoryChosen, this,
            [this](int id) { runGuarded([this, id] { setCategoryOfCategoryTransactions(id); }); });
    // The category is created first, then every combo is refreshed so the new id can be shown, and
    // only then are the transactions moved. A cancelled or failed add (id <= 0) moves nothing.
    connect(&tab, &CategoriesTab::newCategoryChosen, this, [this](int type) {
        runGuarded([this, type] {
            const int id = addCategory(type == ctIncome ? ctIncome : ctExpense);
            if (id <= 0)
                return;
            refreshAllCombos(nullptr, 0);
            setCategoryOfCategoryTransactions(id);
        });
    });
    // The quick-add box follows the category shown, when it lists that type.
    connect(&tab, &CategoriesTab::currentCategoryChanged, this, [this](int catid, int type) {
        // This acts only while the Categories tab is showing and for a real category. The combo
        // changes only when its list type matches, so an income category is never selected in a
        // combo listing expenses.
        if (currentTab() != tabCategories || catid <= 0)
            return;
        CategoryCombo& combo = *m_sideBar->cbAddCategory;
        if (combo.listType() == (type == ctIncome ? ctIncome : ctExpense))
            combo.selectId(catid);
    });
    connect(m_menu->mnDeleteTransactions, &QAction::triggered, this,
            guarded([this] { bulkDelete(); }));
    m_menu->mnDeleteTransactions->setEnabled(true);
}

// Shows a context menu for the quick-add category combo. pos is given in the combo's own
// coordinates and mapped to the screen when the menu opens.
void MainWindow::quickAddCategoryMenu(const QPoint& pos) {
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    // The id is read once and captured by value, so Edit and Delete act on the category that was
    // selected when the menu opened.
    const int id = combo.selectedId();
    QMenu menu(this);
    QAction* edit = menu.addAction(mainText(29025, "Edit"));
    QAction* remove = menu.addAction(mainText(29020, "Delete"));
    // With no category selected (id zero or below), only Add New stays usable.
    edit->setEnabled(id > 0);
    remove->setEnabled(id > 0);
    connect(edit, &QAction::triggered, this,
            [this, id] { runGuarded([this, id] { editCategory(id); }); });
    connect(remove, &QAction::triggered, this,
            [this, id] { runGuarded([this, id] { deleteCategory(id); }); });
    menu.addSeparator();
    connect(menu.addAction(mainText(29005, "Add New...")), &QAction::triggered, this,
            &MainWindow::quickAddCategoryAddNew);
    // exec blocks until the menu closes. The menu lives on the stack, so its actions and their
    // connections are destroyed on return.
    menu.exec(combo.mapToGlobal(pos));
}

// Returns the new id. It returns -1 when no budget file could be opened, and addCategory's own
// result when that is zero or below.
int MainWindow::newCategory(int type) {
    if (!ensureBudgetFile())
        return -1;
    const int id = addCategory(type);
    if (id <= 0)
        return id;
    refreshAllCombos(nullptr, 0);
    // Only the categories view is marked dirty here, whereas editing and deleting a category mark
    // all views.
    m_period.markDirty(PeriodController::dvCategories, true);
    // The grid moves to the new category only if the summary table can locate it.
    if (m_dm.summaries().locateCategory(id))
        m_categoriesTab->grCategories->followTable();
    return id;
}

bool MainWindow::editCategory(int id) {
    // The dialog does the editing. If it returns false, nothing is refreshed.
    if (!CategoryDialog::editCategory(m_dm, id, this))
        return false;
    refreshAllCombos(nullptr, 0);
    m_period.markDirty(PeriodController::dvAll, true);
    return true;
}

bool MainWindow::deleteCategory(int id) {
    if (id <= 0 || !m_dm.file().isOpen())
        return false;
    // -1 means a plain delete. Any other value is the category that takes over the deleted one's
    // rows.
    int replacement = -1;
    // A category that still has transactions or recurring entries needs a replacement chosen in a
    // dialog. An unused category only asks for a yes/no confirmation.
    if (m_dm.categories().hasTransactions(id) || m_dm.categories().hasRecurring(id)) {
        int chosen = 0;
        if (!ReplaceCategoryDialog::replaceDeletingCategory(m_dm, *this, id, chosen, this))
            return false;
        replacement = chosen;
    } else if (!ui::askYesNo(this, i18n::formatText(mainText(29086, "Delete \"%s\" category?"),
                                                    {m_dm.categories().nameById(clsAll, id)}))) {
        return false;
    }
    // The neighbouring row of the summary, for when no replacement takes the selection.
    RecordTable& table = m_dm.summaries().categoriesTable();
    // The neighbour is looked up before deletion, while the row still exists. Example: for catid
    // rows 3, 7, 9, deleting 7 gives 9, deleting 9 (the last row) gives 7, and a table with a
    // single row leaves -1.
    const int catField = table.fieldIndex(u"catid");
    int neighbour = -1;
    for (int row = 0; row < table.recordCount(); ++row) {
        if (table.valueAt(row, catField).toInt() != id)
            continue;
        if (row + 1 < table.recordCount())
            neighbour = table.valueAt(row + 1, catField).toInt();
        else if (row > 0)
            neighbour = table.valueAt(row - 1, catField).toInt();
        break;
    }
    // Moving the rows and deleting the category land together or not at all.
    const Result removed = replacement >= 0 ? m_dm.categories().removeReplacing(id, replacement)
                                            : m_dm.categories().remove(id);
    // On failure the error is shown and no view is refreshed.
    if (!removed.ok) {
        ui::showMessage(this, removed.message, QMessageBox::Critical);
        return false;
    }
    refreshAllCombos(nullptr, 0);
    m_period.markDirty(PeriodController::dvAll, true);
    // A positive replacement takes the selection. Otherwise the neighbour found above is used, and
    // -1 selects nothing.
    const int select = replacement > 0 ? replacement : neighbour;
    if (select >= 0 && m_dm.summaries().locateCategory(select))
        m_categoriesTab->grCategories->followTable();
    return true;
}

// range is passed through unchanged. The current category and the activity calendar's date, as a
// day number, decide the list's content.
void MainWindow::showTransactionList(int range) {
    runGuarded([this, range] {
        if (!m_dm.file().isOpen())
            return;
        const int catid = m_dm.summaries().currentCategoryId();
        // Only a negative id stops here, so an id of zero still reaches the dialog.
        if (catid < 0)
            return;
        TransactionListDialog::showTransactionView(
            m_dm, *this, range, catid,
            dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()), this);
    });
}

// Moves the transactions selected in the lower grid to catid. With fewer than two rows selected,
// only the current record moves, and nothing happens if there is no current record.
void MainWindow::setCategoryOfCategoryTransactions(int catid) {
    DataGrid& grid = *m_categoriesTab->grTransCat;
    RecordTable& table = grid.table();
    const int tidField = table.fieldIndex(u"tid");
    QList<int> rows = grid.selectedRows();
    if (rows.size() < 2) {
        if (table.recNo() < 0)
            return;
        rows = {table.recNo()};
    }
    // current holds the tid at the table's current record, so the cursor can go back to it after
    // the move.
    const int current = table.value(tidField).toInt();
    std::set<int> moved;
    for (int row : rows)
        moved.insert(table.valueAt(row, tidField).toInt());
    // The neighbour is the first unmoved tid after the last selected row, else the first one
    // before the first selected row. Example: for tids 10, 11, 12, 13 with rows 1 and 2 selected,
    // it is 13. With rows 2 and 3 selected, the forward scan finds nothing and the backward scan
    // gives 11.
    int neighbour = 0;
    for (int row = rows.last() + 1; row < table.recordCount() && neighbour == 0; ++row)
        if (!moved.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();
    for (int row = rows.first() - 1; row >= 0 && neighbour == 0; --row)
        if (!moved.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();
    // The set drops duplicate tids, and tids of zero or below are skipped.
    for (int tid : moved)
        if (tid > 0)
            m_dm.transactions().setCategory(tid, catid); // a failure skips that row
    m_period.markDirty(PeriodController::dvAll, true);
    // The cursor goes back to the current transaction if the table can still locate it, else to a
    // positive neighbour. Otherwise the grid is left as it is.
    if (table.locate(tidField, current) || (neighbour > 0 && table.locate(tidField, neighbour)))
        grid.followTable();
}

// Deletes every transaction between two dates the user picks. It asks for a warning confirmation
// and offers an optional backup first.
void MainWindow::bulkDelete() {
    if (!ensureBudgetFile())
        return;
    const BulkDeleteRange range =
        BulkDeleteDialog::getBulkDeleteRange(m_dm.transactions().earliestDate(), this);
    if (!range.ok)
        return;
    const QString from = ui::formatShortDate(range.fromDate);
    const QString to = ui::formatShortDate(range.toDate);
    // A range with no transactions ends with a message before any confirmation is asked.
    const int count = m_dm.transactions().count(range.fromDate, range.toDate);
    if (count == 0) {
        ui::showMessage(this, i18n::formatText(mainText(29101, "No transactions found between "
                                                               "%s and %s."),
                                               {from, to}));
        return;
    }
    if (!ui::askYesNo(this,
                      i18n::formatText(mainText(29087, "Delete %d transactions between %s and %s?"),
                                       {QString::number(count), from, to}),
                      QMessageBox::Warning))
        return;
    // The backup settings are read before the copy is made.
    if (ui::askYesNo(this, mainText(29090, "Do the backup before deleting transactions?"))) {
        m_dm.backup().readSettings(false);
        m_dm.backup().make(true);
    }
    int deleted = 0;
    const Result result = m_dm.transactions().removeInRange(range.fromDate, range.toDate, deleted);
    // Views are marked dirty before the result is checked, so they are refreshed after a failure
    // as well as after success.
    m_period.markDirty(PeriodController::dvAll, true);
    if (!result.ok) {
        ui::showMessage(this, result.message, QMessageBox::Critical);
        return;
    }
    // The number reported is the deleted count filled in by removeInRange, not the count taken
    // before the confirmation.
    ui::showMessage(this, i18n::formatText(mainText(29149, "%d transactions were deleted."),
                                           {QString::number(deleted)}));
}

} // namespace quillory
