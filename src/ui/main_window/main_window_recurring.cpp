// MainWindow: the commands on recurring transactions: the editor, delete, "Process", "Process
// as Today", "Recur", and the approval of due occurrences at start.

#include "app/clock.h"
#include "budget/recurrence.h"
#include "budget/recurring_processor.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/approval_dialog.h"
#include "ui/dialogs/recurring_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

namespace quillory {

// The command helper wraps each action in runGuarded. The background action is connected directly,
// without that wrapper.
void MainWindow::connectRecurringTab() {
    RecurringTab& tab = *m_recurringTab;
    const auto command = [this](QAction* action, auto run) {
        connect(action, &QAction::triggered, this, [this, run] { runGuarded(run); });
    };
    command(tab.acNew, [this] { newRecurring(); });
    command(tab.acEdit, [this] { editCurrentRecurring(); });
    command(tab.acDelete, [this] { deleteCurrentRecurring(); });
    command(tab.acProcess, [this] { processCurrentRecurring(false); });
    command(tab.acProcessAsToday, [this] { processCurrentRecurring(true); });
    command(m_transactions->acRecur, [this] { recurTransaction(); });
    connect(tab.acChangeBackground, &QAction::triggered, this, &MainWindow::changeGridBackground);
    // Delete and double-click on the schedule grid are also wrapped in runGuarded.
    connect(tab.grSchedule, &DataGrid::deletePressed, this,
            [this] { runGuarded([this] { deleteCurrentRecurring(); }); });
    connect(tab.grSchedule, &DataGrid::rowDoubleClicked, this,
            [this](int row) { runGuarded([this, row] { editRecurringByDoubleClick(row); }); });
    connect(m_sideBar->btAddRecurring, &QPushButton::clicked, this,
            [this] { runGuarded([this] { newRecurring(); }); });
}

void MainWindow::newRecurring() {
    if (!ensureBudgetFile())
        return;
    RecurringTransaction s;
    saveRecurring(s, RecurringDialog::editRecurring(m_dm, *this, s, this));
}

// A "Random" schedule is edited with today's date. Returns true for any result except Cancelled,
// including a save that then fails.
bool MainWindow::editCurrentRecurring() {
    const int id = m_recurringTab->currentId();
    RecurringTransaction s;
    if (id <= 0 || !m_dm.recurring().find(id, s))
        return false;
    // "Random" has no calendar: it happens today.
    if (s.recurrenceType == stRandom)
        s.date = Clock::today();
    const int result = RecurringDialog::editRecurring(m_dm, *this, s, this);
    saveRecurring(s, result);
    return result != RecurringDialog::Cancelled;
}

// The row must exist and hold a positive atid before it becomes current and the edit runs.
bool MainWindow::editRecurringByDoubleClick(int row) {
    RecordTable& table = m_dm.recurring().table();
    if (row < 0 || row >= table.recordCount() ||
        table.valueAt(row, table.fieldIndex(u"atid")).toInt() <= 0)
        return false;
    table.setRecNo(row);
    return editCurrentRecurring();
}

// The current transaction is copied into a new schedule dated today. Nothing opens without a
// current row or when the transaction is not found.
void MainWindow::recurTransaction() {
    if (!ensureBudgetFile())
        return;
    const RecordTable& table = m_dm.transactions().table();
    Transaction t;
    if (table.recNo() < 0 || !m_dm.transactions().find(table.value(u"tid").toInt(), t))
        return;
    RecurringTransaction s;
    fillRecurringFromTransaction(t, s);
    s.date = Clock::today();
    saveRecurring(s, RecurringDialog::editRecurring(m_dm, *this, s, this));
}

// SavedToProcess stores and processes the schedule through the approver, then shows the
// transaction when tid > 0. Saved updates the schedule when its id is positive and adds it
// otherwise. Any other result leaves everything unchanged.
void MainWindow::saveRecurring(RecurringTransaction& s, int editorResult) {
    if (editorResult == RecurringDialog::SavedToProcess) {
        DialogApprover approver(m_dm, *this, this);
        const int tid = m_dm.recurring().saveAndProcess(s, approver);
        changeViewForSchedule(s);
        if (tid > 0)
            showAddedTransaction(tid);
        return;
    }
    if (editorResult != RecurringDialog::Saved)
        return;
    const Result saved = s.id > 0 ? m_dm.recurring().update(s) : m_dm.recurring().add(s);
    if (!saved.ok) {
        ui::showMessage(this, saved.message, QMessageBox::Critical);
        return;
    }
    changeViewForSchedule(s);
}

bool MainWindow::deleteCurrentRecurring() {
    const int id = m_recurringTab->currentId();
    if (id <= 0 || !ui::askYesNo(this, mainText(29088, "Delete selected item?")))
        return false;
    const RecordTable& table = m_dm.recurring().table();
    const int idField = table.fieldIndex(u"atid");
    // The neighbour id is read from the row after, else the row before, before removal shifts the
    // rows.
    int neighbour = table.valueAt(table.recNo() + 1, idField).toInt();
    if (neighbour <= 0)
        neighbour = table.valueAt(table.recNo() - 1, idField).toInt();
    const Result removed = m_dm.recurring().remove(id);
    if (!removed.ok) {
        ui::showMessage(this, removed.message, QMessageBox::Critical);
        return false;
    }
    // What is still expected this month changes with it.
    m_period.markDirty(PeriodController::dvRecurring | PeriodController::dvScheduleTotals, true);
    m_recurringTab->select(neighbour);
    return true;
}

// The schedule is read back after processing, so the view shows its stored state. A positive tid
// moves to the new transaction.
void MainWindow::processCurrentRecurring(bool asToday) {
    const int id = m_recurringTab->currentId();
    if (id <= 0)
        return;
    DialogApprover approver(m_dm, *this, this);
    const int tid = asToday ? m_dm.recurring().processAsToday(id, approver)
                            : m_dm.recurring().process(id, approver);
    RecurringTransaction s;
    if (m_dm.recurring().find(id, s))
        changeViewForSchedule(s);
    if (tid > 0)
        showAddedTransaction(tid);
}

// A search that would hide the schedule is cleared before the schedule is selected.
void MainWindow::changeViewForSchedule(const RecurringTransaction& s) {
    if (!m_recurringTab->search().isEmpty() && !m_recurringTab->passesSearch(s))
        m_recurringTab->clearSearch();
    m_period.markDirty(PeriodController::dvRecurring | PeriodController::dvScheduleTotals, true);
    m_recurringTab->select(s.id);
}

// Switches to the Transactions tab. When the transaction is not found, the period is refreshed
// instead.
void MainWindow::showAddedTransaction(int tid) {
    // Processing changes every view: the Transactions tab shows the new transaction.
    m_period.markDirty(PeriodController::dvAll, false);
    m_mainTabs->setCurrentIndex(tabTransactions);
    Transaction t;
    if (m_dm.transactions().find(tid, t))
        changeViewForTransaction(t);
    else
        m_period.refresh(false);
}

// Due occurrences are approved from day 0. Only a positive tid marks every view dirty and moves
// the grid to that transaction.
void MainWindow::approveDueAtStart() {
    if (!m_dm.file().isOpen())
        return;
    DialogApprover approver(m_dm, *this, this);
    const int tid = m_dm.recurring().approve(approver, 0);
    if (tid <= 0)
        return;
    m_period.markDirty(PeriodController::dvAll, true);
    RecordTable& table = m_dm.transactions().table();
    if (table.locate(table.fieldIndex(u"tid"), tid))
        grTransactions()->followTable();
}

} // namespace quillory
