// MainWindow: the commands on transactions and categories: quick add, the editor, delete, the
// category menus.

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/data_grid.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <set>

namespace quillory {

// --- quick add ---

void MainWindow::quickAddTypeClicked(int type) {
    // An income type selects the income list and every other type the expense list. The list is
    // reloaded only when its type changes, so the selection otherwise survives.
    const int listType = type == ttIncome ? ctIncome : ctExpense;
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    if (combo.listType() == listType)
        return;
    combo.loadList(listType);
    combo.setCurrentIndex(0);
}

// The previous index is restored after a cancel or failure (id <= 0). It is used only when it is
// below count() - 1, so the last entry is never reselected; otherwise index 0 is used.
void MainWindow::quickAddCategoryAddNew() {
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    const int listType = combo.listType() == ctIncome ? ctIncome : ctExpense;
    const int previous = combo.lastFirstItemIndex();
    int id = -1;
    runGuarded([&] { id = addCategory(listType); });
    if (id <= 0) {
        combo.setCurrentIndex(previous >= 0 && previous < combo.count() - 1 ? previous : 0);
        return;
    }
    // A new income category checks Income. A new expense category keeps Refund when Refund is
    // checked, else checks Expense.
    if (listType == ctIncome)
        m_sideBar->rbAddIncome->setChecked(true);
    else if (!m_sideBar->rbAddRefund->isChecked())
        m_sideBar->rbAddExpense->setChecked(true);
    // Passing this combo as the current control makes the reload select the new id.
    refreshAllCombos(&combo, id);
}

void MainWindow::quickAdd() {
    if (!ensureBudgetFile())
        return;
    SideBar& side = *m_sideBar;
    // The typed text is parsed first, so value() does not return a stale amount.
    side.edAddAmount->interpretText();
    const double amount = side.edAddAmount->value();
    // A zero amount needs confirmation; a refusal stops here.
    if (!confirmAmount(amount, mainText(29118, "The transaction amount was not set. Continue?")))
        return;
    grTransactions()->clearMultiSelection();
    int index = side.cbAddCategory->currentIndex();
    // An entry whose IdRole is negative is passed as index -1.
    if (index >= 0 && side.cbAddCategory->itemData(index, CategoryCombo::IdRole).toInt() < 0)
        index = -1;
    Transaction t;
    m_dm.transactions().assign(t, dateToDayNumber(side.edAddDate->date()), side.addType(), index,
                               amount, side.edAddNotes->text());
    addTransaction(t);
}

// On failure the message is shown only while a file is open. On success only the amount and notes
// are cleared, so the date, type and category carry over to the next entry.
bool MainWindow::addTransaction(Transaction& t) {
    const Result added = m_dm.transactions().add(t);
    if (!added.ok) {
        if (m_dm.file().isOpen())
            ui::showMessage(this, added.message, QMessageBox::Critical);
        return false;
    }
    m_sideBar->edAddAmount->setValue(0);
    m_sideBar->edAddNotes->clear();
    changeViewForTransaction(t);
    return true;
}

// Any nonzero value passes without asking; zero asks the user with the given label.
bool MainWindow::confirmAmount(double value, const QString& label) {
    if (value != 0)
        return true;
    return ui::askYesNo(this, label, QMessageBox::Warning, false);
}

// The combo is reloaded for the current add type. The new id is selected only when the combo is
// the control passed in; otherwise 0 is passed.
void MainWindow::refreshAllCombos(QWidget* currentControl, int newId) {
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    const int listType = m_sideBar->addType() == ttIncome ? ctIncome : ctExpense;
    combo.resetCategoryCombo(listType, &combo == currentControl ? newId : 0, 0);
    m_period.markDirty(PeriodController::dvCategories, true);
}

// Starter categories are offered only when a file is open and its category cache is empty.
void MainWindow::checkEmptyCategories() {
    if (!m_dm.file().isOpen() || m_dm.categories().cache().count() > 0)
        return;
    offerStarterCategories();
}

void MainWindow::offerStarterCategories() {
    if (m_dm.categories().initialSetup()) {
        refreshAllCombos(nullptr, 0);
        m_period.markDirty(PeriodController::dvCategories, true);
    }
}

// --- categories ---

int MainWindow::addCategory(int type) {
    // Returns -1 with no file open; otherwise the dialog's result, which callers treat as a new id
    // only when positive.
    if (!m_dm.file().isOpen())
        return -1;
    return CategoryDialog::addCategory(m_dm, type, this);
}

void MainWindow::categoriesSetup() {
    runGuarded([this] {
        if (!ensureBudgetFile())
            return;
        if (m_dm.categories().initialSetup()) {
            refreshAllCombos(nullptr, 0);
            m_period.markDirty(PeriodController::dvCategories, true);
        }
    });
}

// Every view except Transactions is marked dirty after the current transaction's category changes.
void MainWindow::changeCurrentTransactionCategory(int catid) {
    runGuarded([this, catid] {
        m_dm.transactions().setCategoryOfCurrent(catid);
        m_period.markDirty(PeriodController::dvAll & ~PeriodController::dvTransactions, true);
    });
}

void MainWindow::addCategoryToCurrentTransaction(int type) {
    runGuarded([this, type] {
        const int id = addCategory(type == ctIncome ? ctIncome : ctExpense);
        if (id <= 0)
            return;
        refreshAllCombos(nullptr, 0);
        // The combos are reloaded first, so the new category is listed before it is assigned.
        changeCurrentTransactionCategory(id);
    });
}

// --- transactions ---

void MainWindow::newTransaction() {
    if (!ensureBudgetFile())
        return;
    Transaction t;
    if (TransactionDialog::editTransaction(m_dm, *this, t, this))
        addTransaction(t);
}

bool MainWindow::editCurrentTransaction() {
    return editTransactionIn(*grTransactions());
}

// Returns false when there is no current row, the tid is not positive, the transaction is not
// found, the dialog is cancelled or the update fails.
bool MainWindow::editTransactionIn(DataGrid& grid) {
    const RecordTable& table = grid.table();
    if (table.recNo() < 0)
        return false;
    const int tid = table.value(u"tid").toInt();
    Transaction t;
    if (tid <= 0 || !m_dm.transactions().find(tid, t))
        return false;
    if (!TransactionDialog::editTransaction(m_dm, *this, t, this))
        return false;
    const Result updated = m_dm.transactions().update(t);
    if (!updated.ok) {
        ui::showMessage(this, updated.message, QMessageBox::Critical);
        return false;
    }
    changeViewForTransaction(t);
    return true;
}

// The row must exist and hold a positive tid before it becomes current and the edit runs.
bool MainWindow::editTransactionByDoubleClick(int row) {
    RecordTable& table = m_dm.transactions().table();
    if (row < 0 || row >= table.recordCount() ||
        table.valueAt(row, table.fieldIndex(u"tid")).toInt() <= 0)
        return false;
    table.setRecNo(row);
    return editCurrentTransaction();
}

bool MainWindow::deleteSelectedTransactions() {
    return deleteTransactionsIn(*grTransactions());
}

// With fewer than two selected rows only the current row is deleted, and it needs a positive tid.
bool MainWindow::deleteTransactionsIn(DataGrid& grid) {
    RecordTable& table = grid.table();
    const int tidField = table.fieldIndex(u"tid");
    const int dateField = table.fieldIndex(u"tdate");
    QList<int> rows = grid.selectedRows();
    const int currentTid = table.recNo() >= 0 ? table.value(tidField).toInt() : 0;
    if (rows.size() < 2 && currentTid <= 0)
        return false;
    if (!ui::askYesNo(this, mainText(29089, "Delete selected transaction(s)?")))
        return false;
    if (rows.size() < 2)
        rows = {table.recNo()};
    // The neighbour is found before removal, skipping rows being deleted. With rows 4 and 5
    // selected in a table of rows 0 to 5, the forward search starts at 6 and finds nothing, so row
    // 3 is taken.
    std::set<int> doomed;
    for (int row : rows)
        doomed.insert(table.valueAt(row, tidField).toInt());
    // The row after the deleted ones, else the one before them.
    int neighbour = 0;
    for (int row = rows.last() + 1; row < table.recordCount() && neighbour == 0; ++row)
        if (!doomed.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();
    for (int row = rows.first() - 1; row >= 0 && neighbour == 0; --row)
        if (!doomed.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();

    DayNumber lastDate = 0;
    bool deleted = false;
    // Rows with a non-positive tid are skipped. lastDate keeps the date of the last row removed
    // successfully.
    for (int row : rows) {
        const int tid = table.valueAt(row, tidField).toInt();
        if (tid <= 0)
            continue;
        // One row that cannot go does not stop the others.
        if (m_dm.transactions().remove(tid).ok) {
            lastDate = table.valueAt(row, dateField).toDouble();
            deleted = true;
        }
    }
    // Every view is marked dirty even when nothing was deleted. The grid then moves to the
    // neighbour when it is still found, and the month follows the last deleted date.
    m_period.markDirty(PeriodController::dvAll, true);
    if (neighbour > 0 && table.locate(tidField, neighbour))
        grid.followTable();
    if (lastDate > 0)
        showMonthOf(lastDate);
    return deleted;
}

// The grid is chosen by tab: the schedule on Recurring, the focused grid on Categories, otherwise
// the transactions grid.
void MainWindow::changeGridBackground() {
    DataGrid* grid = grTransactions();
    if (currentTab() == tabRecurring)
        grid = m_recurringTab->grSchedule;
    else if (currentTab() == tabCategories)
        grid = m_categoriesTab->focusedGrid();
    changeGridBackgroundOf(grid);
}

// Custom slot 0 holds the default color. Slots 1 and up hold the colors of any of the four grids
// whose color differs from the default.
void MainWindow::changeGridBackgroundOf(DataGrid* grid) {
    QColorDialog dialog(grid->alternateRowColor(), this);
    dialog.setObjectName(QStringLiteral("dlColor"));
    QColorDialog::setCustomColor(0, ui::kDefaultAlternateRowColor);
    int custom = 1;
    for (const DataGrid* other : {grTransactions(), m_recurringTab->grSchedule,
                                  m_categoriesTab->grCategories, m_categoriesTab->grTransCat})
        if (other->alternateRowColor() != ui::kDefaultAlternateRowColor)
            QColorDialog::setCustomColor(custom++, other->alternateRowColor());
    // The color is applied only when the dialog is accepted.
    if (ui::execDialog(dialog) == QDialog::Accepted)
        grid->setAlternateRowColor(dialog.selectedColor());
}

} // namespace quillory
