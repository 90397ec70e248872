#pragma once
// Turning recurring transactions into transactions: the due occurrences, their approval, the
// forward-only move of the next date, and processing one recurring transaction on command.

#include "budget/approver.h"
#include "model/transaction.h"

namespace quillory {

class CategoryCache;
class SqliteDatabase;

// At most this many occurrences of one recurring transaction are offered in one pass; the
// rest come in later passes.
inline constexpr int kMaxOccurrences = 1000;

// Stores approved occurrences; returns the new tid of the last one, 0 when there was none.
using AddTransactionsProc = std::function<int(std::vector<Transaction>&)>;

// Date, type, amounts, category and notes of s; autoId and autoRecurringId name s.
void fillTransactionFromRecurring(const RecurringTransaction& s, Transaction& t);
// A new "Random" recurring transaction without end date or hold, from a transaction.
void fillRecurringFromTransaction(const Transaction& t, RecurringTransaction& s);
// The recurring editor's values: scheduleType is a list position, categoryIndex a position
// in the category list of aType.
void assignRecurring(const CategoryCache& categories, RecurringTransaction& t, DayNumber date,
                     DayNumber anEndDate, int type, int scheduleType, int categoryIndex,
                     double anAmount, const QString& notes, bool hold);

// Ended: it has an end date and its next date lies after it. An ended recurring transaction
// stays listed but produces nothing.
bool isRecurringEnded(DayNumber nextDate, DayNumber endDate);

// Hands the due occurrences of s (from its next date up to today, at most kMaxOccurrences) to
// viewCallback and returns how many there were. Held and "Random" ones have none.
int processRecurringItem(const RecurringTransaction& s, DayNumber today,
                         const OccurrenceCallback& viewCallback);

// Offers the occurrences DMProc delivers for atid (0: all recurring transactions) and stores
// those approved. Without occurrences the approver is not asked. Returns the tid of the last
// transaction added, 0 when nothing was added.
int showForApprove(IApprover& approver, const ProcessRecurringProc& dmProc,
                   const AddTransactionsProc& addTransProc, int atid);

struct ProcessResult {
    int transactionId = 0; // the last transaction added; 0 when none
    bool changed = false;  // the file was written
};

// The operations on the recurring transactions of one open budget file at one moment.
// Engine errors arrive as DatabaseError; every write of one operation lands whole or not at all.
class RecurringProcessor {
public:
    RecurringProcessor(SqliteDatabase& db, CategoryLookup findCategory, DayNumber now);

    // The due occurrences of recurring transaction atid, or of all of them for atid 0; 0 when
    // atid names none.
    int tryProcessRecurring(const OccurrenceCallback& viewCallback, int atid);
    // Stores approved occurrences and moves each one's next date past it, never back.
    int storeOccurrences(std::vector<Transaction>& ts);
    int storeOccurrence(Transaction& t);
    // The approval for atid (0: all), stored through storeOccurrences.
    int showForApprove(IApprover& approver, int atid);

    // "Process" and "Process as Today" on recurring transaction atid. Held and "Random" ones
    // become one transaction; others run the approval from their next date (today for
    // asToday). A held one that is not due yet, has ended or has no calendar stays unchanged.
    ProcessResult processRecurring(int atid, bool asToday, IApprover& approver);
    // "Save && Process" after the recurring editor: stores s (adding it when new) and
    // processes it the same way.
    ProcessResult saveAndProcessRecurring(RecurringTransaction& s, IApprover& approver);

private:
    // A held or "Random" one: one transaction; false when s is not due or has nothing to give.
    bool takeOneOccurrence(RecurringTransaction& s, Transaction& t) const;

    SqliteDatabase& m_db;
    CategoryLookup m_findCategory;
    DayNumber m_now;
    DayNumber m_today;
};

} // namespace quillory
