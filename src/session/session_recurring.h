#pragma once
// The recurring transactions of the open budget file: their list, changes, and the approval
// of due occurrences into real transactions.

#include "budget/approver.h"
#include "budget/recurring_list.h"
#include "session/session_state.h"

#include <vector>

namespace quillory {

class SessionRecurring {
public:
    explicit SessionRecurring(SessionState& state) : m_state(state) {}

    // The recurring transactions the Recurring tab lists.
    RecordTable& table() { return m_list.table(); }
    // Rebuilds the table; the row of id (0: the current one) stays current.
    void refresh(int id = 0);
    // Held recurring transactions that are due: the count on the Recurring tab.
    int dueCount();
    const RecurrenceTypes& recurrenceTypes() const { return m_state.recurrenceTypes; }
    void loadRecurrenceTypes() { m_state.recurrenceTypes.loadRecurrenceTypes(); }

    void assign(RecurringTransaction& recurring, DayNumber date, DayNumber endDate, int type,
                int recurrenceType, int categoryIndex, double amount, const QString& notes,
                bool hold) const;
    // Stores recurring; its id is set.
    Result add(RecurringTransaction& recurring);
    Result update(const RecurringTransaction& recurring);
    Result remove(int id);
    bool find(int id, RecurringTransaction& recurring);
    std::vector<RecurringTransaction> list();

    // Hands the due occurrences of id (0: of all) to show; how many.
    int tryProcess(const OccurrenceCallback& show, int id);
    // Stores approved occurrences, all in one transaction, moving next dates forward; the
    // last new transaction id, 0 when nothing was stored.
    int storeOccurrence(Transaction& transaction);
    int storeOccurrences(std::vector<Transaction>& transactions);
    // The approval of the due occurrences of id (0: of all); the last new transaction id.
    int approve(IApprover& approver, int id);
    // "Process", "Process as Today" (asks first) and "Save && Process": the last new id.
    int process(int id, IApprover& approver);
    int processAsToday(int id, IApprover& approver);
    int saveAndProcess(RecurringTransaction& recurring, IApprover& approver);

private:
    // Runs a step of the processor; a failure of the engine is shown and gives 0. proceeded:
    // whether the user had approved occurrences when the step failed (none was stored then).
    int processing(const std::function<int(SqliteDatabase&)>& step,
                   const bool* proceeded = nullptr);

    SessionState& m_state;
    RecurringList m_list;
};

} // namespace quillory
