#pragma once
// Turning recurring transactions into transactions: the due occurrences, their approval, the
// forward-only move of the next date, and processing one recurring transaction on command.

#include "budget/approver.h"
#include "db/business_model.h"

namespace quillory {

class TCategoryCache;
class TSqliteDatabase;

// At most this many occurrences of one recurring transaction are offered in one pass; the
// rest come in later passes.
inline constexpr int kMaxOccurrences = 1000;

// Stores approved occurrences; returns the new tid of the last one, 0 when there was none.
using TAddTransactionsProc = std::function<int(std::vector<TTransaction>&)>;

// Date, type, amounts, category and notes of s; AutoId and AutoScheduleId name s.
void FillTransactionFromSchedule(const TSchedule& s, TTransaction& t);
// A new "Random" recurring transaction without end date or hold, from a transaction.
void FillScheduleFromTransaction(const TTransaction& t, TSchedule& s);
// The recurring editor's values: aScheduleType is a list position, aCategoryIndex a position
// in the category list of aType.
void AssignSchedule(const TCategoryCache& categories, TSchedule& t, TDateTime aDate,
                    TDateTime anEndDate, int aType, int aScheduleType, int aCategoryIndex,
                    double anAmount, const QString& aNotes, bool aHold);

// Ended: it has an end date and its next date lies after it. An ended recurring transaction
// stays listed but produces nothing.
bool IsScheduleEnded(TDateTime nextDate, TDateTime endDate);

// Hands the due occurrences of s (from its next date up to today, at most kMaxOccurrences) to
// ViewCallback and returns how many there were. Held and "Random" ones have none.
int ProcessScheduleItem(const TSchedule& s, TDateTime today,
                        const TScheduleItemCallback& ViewCallback);

// Offers the occurrences DMProc delivers for atid (0: all recurring transactions) and stores
// those approved. Without occurrences the approver is not asked. Returns the tid of the last
// transaction added, 0 when nothing was added.
int ShowForApprove(IApprover& approver, const TProcessScheduleProc& DMProc,
                   const TAddTransactionsProc& AddTransProc, int atid);

struct TProcessResult {
    int TransactionId = 0; // the last transaction added; 0 when none
    bool Changed = false;  // the file was written
};

// The operations on the recurring transactions of one open budget file at one moment.
// Engine errors arrive as TDBError; every write of one operation lands whole or not at all.
class TScheduleProcessor {
public:
    TScheduleProcessor(TSqliteDatabase& db, TCategoryLookup findCategory, TDateTime now);

    // The due occurrences of recurring transaction atid, or of all of them for atid 0; 0 when
    // atid names none.
    int TryProcessSchedule(const TScheduleItemCallback& ViewCallback, int atid);
    // Stores approved occurrences and moves each one's next date past it, never back.
    int AddScheduledTransactions(std::vector<TTransaction>& ts);
    int AddScheduledTransaction(TTransaction& t);
    // The approval for atid (0: all), stored through AddScheduledTransactions.
    int ShowForApprove(IApprover& approver, int atid);

    // "Process" and "Process as Today" on recurring transaction atid. Held and "Random" ones
    // become one transaction; others run the approval from their next date (today for
    // asToday). A held one that is not due yet, has ended or has no calendar stays unchanged.
    TProcessResult ProcessSchedule(int atid, bool asToday, IApprover& approver);
    // "Save && Process" after the recurring editor: stores s (adding it when new) and
    // processes it the same way.
    TProcessResult SaveAndProcessSchedule(TSchedule& s, IApprover& approver);

private:
    // A held or "Random" one: one transaction; false when s is not due or has nothing to give.
    bool TakeOneOccurrence(TSchedule& s, TTransaction& t) const;

    TSqliteDatabase& FDb;
    TCategoryLookup FFindCategory;
    TDateTime FNow;
    TDateTime FToday;
};

} // namespace quillory
