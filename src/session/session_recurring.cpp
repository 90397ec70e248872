/*
 * Connects the Recurring tab to the open file through list refresh, plain record writes via
 * SessionState::change, and the RecurringProcessor steps that turn due occurrences into
 * transactions. Each processor step runs inside processing, which wraps it in a change whose write
 * reports no change, so each step sets the dirty flag itself. Approvals pass through
 * WatchedApprover so that a failure message can say whether approved occurrences were lost.
 */
#include "session/session_recurring.h"

#include "app/clock.h"
#include "budget/recurring_processor.h"
#include "db/records.h"
#include "i18n/texts.h"

namespace quillory {

namespace {
// Tells whether the user had proceeded with occurrences when a step failed: then none of them
// was stored, which the message says.
class WatchedApprover final : public IApprover {
public:
    explicit WatchedApprover(IApprover& approver) : m_approver(approver) {}
    // proceeded is true only for a non-empty approval; a cancel (no value) or an empty list leaves
    // it false. Each call overwrites it, so it reflects the latest approval.
    std::optional<std::vector<Transaction>> approve(std::vector<Transaction> offered) override {
        std::optional<std::vector<Transaction>> approved = m_approver.approve(std::move(offered));
        proceeded = approved && !approved->empty();
        return approved;
    }
    bool proceeded = false;

private:
    IApprover& m_approver;
};
} // namespace

// Without an open file the table is left as it was.
void SessionRecurring::refresh(int id) {
    if (m_state.isOpen())
        m_list.loadRecurringToTable(m_state.connection.database(), m_state.categories,
                                    Clock::today(), id);
}

int SessionRecurring::dueCount() {
    return m_state.isOpen() ? m_list.dueRecurringCount(Clock::nowDayNumber()) : 0;
}

// Fills recurring from the form's values, resolving categoryIndex against the session's category
// cache.
void SessionRecurring::assign(RecurringTransaction& recurring, DayNumber date, DayNumber endDate,
                              int type, int recurrenceType, int categoryIndex, double amount,
                              const QString& notes, bool hold) const {
    assignRecurring(m_state.categories, recurring, date, endDate, type, recurrenceType,
                    categoryIndex, amount, notes, hold);
}

Result SessionRecurring::add(RecurringTransaction& recurring) {
    return m_state.change([&](SqliteDatabase& db) {
        records::addRecurring(db, recurring);
        return true;
    });
}

Result SessionRecurring::update(const RecurringTransaction& recurring) {
    // The file counts as changed only when updateRecurring returns true.
    return m_state.change(
        [&](SqliteDatabase& db) { return records::updateRecurring(db, recurring); });
}

// The true passed to change lets removal reopen a closed connection with the last file and
// password.
Result SessionRecurring::remove(int id) {
    return m_state.change(
        [&](SqliteDatabase& db) {
            records::deleteRecurring(db, id);
            return true;
        },
        true);
}

bool SessionRecurring::find(int id, RecurringTransaction& recurring) {
    // False without an open file, without querying.
    return m_state.isOpen() && records::getRecurringData(m_state.connection.database(), id,
                                                         recurring, m_state.lookup());
}

std::vector<RecurringTransaction> SessionRecurring::list() {
    return m_state.isOpen()
               ? records::getRecurrings(m_state.connection.database(), m_state.lookup())
               : std::vector<RecurringTransaction>{};
}

int SessionRecurring::processing(const std::function<int(SqliteDatabase&)>& step,
                                 const bool* proceeded) {
    if (!m_state.isOpen())
        return 0;
    int id = 0;
    // An exception from step is turned into a failed Result by change. id then keeps 0, and 0 is
    // returned anyway.
    const Result result = m_state.change([&](SqliteDatabase& db) {
        id = step(db);
        return false; // the step says itself whether the file changed
    });
    if (!result.ok) {
        // A null proceeded counts as not approved, so plain steps show the engine's message alone.
        m_state.prompter.showMessage(
            proceeded && *proceeded
                ? i18n::formatText(
                      tdmText(30075, "None of the approved transactions was stored. %s"),
                      {result.message})
                : result.message,
            MessageKind::Error);
        return 0;
    }
    return id;
}

int SessionRecurring::tryProcess(const OccurrenceCallback& show, int id) {
    // This step does not set the dirty flag.
    return processing([&](SqliteDatabase& db) {
        return RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
            .tryProcessRecurring(show, id);
    });
}

int SessionRecurring::storeOccurrence(Transaction& transaction) {
    return processing([&](SqliteDatabase& db) {
        const int id = RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                           .storeOccurrence(transaction);
        // Reached only when storing did not throw, so a failure leaves the flag as it was.
        m_state.dirty = true;
        return id;
    });
}

int SessionRecurring::storeOccurrences(std::vector<Transaction>& transactions) {
    // An empty list returns 0 without starting a change.
    if (transactions.empty())
        return 0;
    return processing([&](SqliteDatabase& db) {
        const int id = RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                           .storeOccurrences(transactions);
        m_state.dirty = true;
        return id;
    });
}

int SessionRecurring::approve(IApprover& approver, int id) {
    WatchedApprover watched(approver);
    return processing(
        [&](SqliteDatabase& db) {
            const int last = RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                                 .showForApprove(watched, id);
            // A last id of 0 means nothing was stored, so the flag is set only for a positive id.
            if (last > 0)
                m_state.dirty = true;
            return last;
        },
        &watched.proceeded);
}

int SessionRecurring::process(int id, IApprover& approver) {
    WatchedApprover watched(approver);
    return processing(
        [&](SqliteDatabase& db) {
            const ProcessResult result =
                RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                    .processRecurring(id, false, watched);
            // Or-ed with the old flag so that an unchanged result never clears an earlier change.
            m_state.dirty = m_state.dirty || result.changed;
            return result.transactionId;
        },
        &watched.proceeded);
}

int SessionRecurring::processAsToday(int id, IApprover& approver) {
    if (!m_state.isOpen())
        return 0;
    // A No ends here with 0 before the file is touched. The true passed to processRecurring below
    // is what differs from process.
    if (!m_state.prompter.askYesNo(mainText(29110, "Set next schedule as today and process?"),
                                   MessageKind::Information))
        return 0;
    WatchedApprover watched(approver);
    return processing(
        [&](SqliteDatabase& db) {
            const ProcessResult result =
                RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                    .processRecurring(id, true, watched);
            m_state.dirty = m_state.dirty || result.changed;
            return result.transactionId;
        },
        &watched.proceeded);
}

int SessionRecurring::saveAndProcess(RecurringTransaction& recurring, IApprover& approver) {
    WatchedApprover watched(approver);
    return processing(
        [&](SqliteDatabase& db) {
            const ProcessResult result =
                RecurringProcessor(db, m_state.lookup(), Clock::nowDayNumber())
                    .saveAndProcessRecurring(recurring, watched);
            m_state.dirty = m_state.dirty || result.changed;
            return result.transactionId;
        },
        &watched.proceeded);
}

} // namespace quillory
