// BudgetSession: recurring transactions and totals, delegated to src/budget.

#include "app/clock.h"
#include "budget/recurring_processor.h"
#include "session/budget_session.h"
#include "i18n/texts.h"

namespace quillory {

// The list is loaded with today as its reference date. atid is passed through unchanged.
void BudgetSession::loadRecurringToTable(int atid) {
    if (!checkConnection())
        return;
    recurringList.loadRecurringToTable(m_connection.database(), m_categories, Clock::today(),
                                            atid);
}

// The argument is ignored, and the list is always reloaded with atid 0.
void BudgetSession::refreshRecurring(int) {
    if (checkConnection())
        loadRecurringToTable(0);
}

int BudgetSession::getDueRecurringCount() {
    if (!checkConnection())
        return 0;
    // No database is passed here, so the count comes from whatever recurringList last loaded.
    return recurringList.dueRecurringCount(Clock::nowDayNumber());
}

void BudgetSession::fillTransactionFromRecurring(const RecurringTransaction& s, Transaction& t) const {
    quillory::fillTransactionFromRecurring(s, t);
}

void BudgetSession::fillRecurringFromTransaction(const Transaction& t, RecurringTransaction& s) const {
    quillory::fillRecurringFromTransaction(t, s);
}

void BudgetSession::assignRecurring(RecurringTransaction& t, DayNumber date, DayNumber anEndDate, int type,
                         int scheduleType, int categoryIndex, double anAmount,
                         const QString& notes, bool hold) const {
    quillory::assignRecurring(m_categories, t, date, anEndDate, type, scheduleType, categoryIndex,
                             anAmount, notes, hold);
}

// Each call builds a new RecurringProcessor from the connection, the category lookup and today's
// day number, so no processor state lasts between calls. This call leaves dirty as it is.
int BudgetSession::tryProcessRecurring(const OccurrenceCallback& viewCallback, int atid) {
    if (!checkConnection())
        return 0;
    return RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
        .tryProcessRecurring(viewCallback, atid);
}

int BudgetSession::addRecurringdTransaction(Transaction& t) {
    if (!checkConnection())
        return 0;
    const int id = RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
                       .addRecurringdTransaction(t);
    // dirty is set whatever id comes back.
    dirty = true;
    return id;
}

int BudgetSession::addRecurringdTransactions(std::vector<Transaction>& ts) {
    if (!checkConnection() || ts.empty())
        return 0;
    const int id = RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
                       .addRecurringdTransactions(ts);
    dirty = true;
    return id;
}

int BudgetSession::showForApprove(IApprover& approver, int atid) {
    if (!checkConnection())
        return 0;
    const int id = RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
                       .showForApprove(approver, atid);
    // Only a positive id counts as a change.
    if (id > 0)
        dirty = true;
    return id;
}

int BudgetSession::processRecurring(int atid, IApprover& approver) {
    if (!checkConnection())
        return 0;
    const ProcessResult result =
        RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
            .processRecurring(atid, false, approver);
    // The OR keeps earlier unsaved changes marked dirty even when this run changed nothing.
    dirty = dirty || result.changed;
    return result.transactionId;
}

int BudgetSession::processRecurringAsToday(int atid, IApprover& approver) {
    if (!checkConnection())
        return 0;
    // If the user answers no, 0 is returned before anything is processed. A yes passes true where
    // processRecurring passes false.
    if (!m_prompter.askYesNo(
            i18n::text(QStringLiteral("TfmMain"), 29110, "Set next schedule as today and process?"),
            MessageKind::Information))
        return 0;
    const ProcessResult result =
        RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
            .processRecurring(atid, true, approver);
    dirty = dirty || result.changed;
    return result.transactionId;
}

int BudgetSession::saveAndProcessRecurring(RecurringTransaction& s, IApprover& approver) {
    if (!checkConnection())
        return 0;
    const ProcessResult result =
        RecurringProcessor(m_connection.database(), lookup(), Clock::nowDayNumber())
            .saveAndProcessRecurring(s, approver);
    dirty = dirty || result.changed;
    return result.transactionId;
}

void BudgetSession::updateMonth(DayNumber date) {
    if (checkConnection())
        totals.updateMonth(date);
}

void BudgetSession::updateDays(DayNumber date, DayNumber dateEnd) {
    if (checkConnection())
        totals.updateDays(date, dateEnd);
}

void BudgetSession::refreshActualTotals() {
    if (checkConnection())
        totals.refreshActualTotals(m_connection.database(), lookup());
}

void BudgetSession::refreshExpectedTotals() {
    // The results are written straight into the totals fields, dated from totals.fromDate.
    expectedTotals(totals.fromDate, totals.expectedIn, totals.expectedOut);
}

// The result is always true. With no connection both output values are left as they were.
bool BudgetSession::expectedTotals(DayNumber date, double& expectedInResult, double& expectedOutResult) {
    if (checkConnection())
        quillory::getExpectedTotals(m_connection.database(), date, expectedInResult,
                                    expectedOutResult);
    return true;
}

// Returns 0 when there is no connection.
double BudgetSession::initialRunningTotal(DayNumber fromDate) {
    return checkConnection() ? quillory::getInitialRunningTotal(m_connection.database(), fromDate)
                             : 0;
}

} // namespace quillory
