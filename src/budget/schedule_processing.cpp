/*
 * Turns stored recurring transactions into transactions. ProcessScheduleItem walks one recurring
 * transaction's calendar from its next date up to today and hands each occurrence to a callback.
 * TScheduleProcessor feeds it from the database, collects the occurrences for an IApprover through
 * ShowForApprove, and stores the approved ones with AddScheduledTransactions, which also moves
 * each source's next date forward. Held and "Random" recurring transactions skip approval:
 * TakeOneOccurrence makes exactly one transaction and advances the date in memory, and
 * ProcessSchedule or SaveAndProcessSchedule then write the schedule and that transaction together.
 * Each occurrence carries its source's id and schedule type in AutoId and AutoScheduleId, and the
 * store step uses these to find the row to advance.
 */
#include "budget/schedule_processing.h"

#include "budget/schedule_calendar.h"
#include "db/category_cache.h"
#include "db/records.h"
#include "db/sqlite_db.h"

#include <cmath>

namespace quillory {

// AutoId and AutoScheduleId are what AddScheduledTransactions later uses to find and advance the
// source row; t.Id is left as it was.
void FillTransactionFromSchedule(const TSchedule& s, TTransaction& t) {
    t.Date = s.Date;
    t.TransactionType = s.TransactionType;
    t.AmountIn = s.AmountIn;
    t.AmountOut = s.AmountOut;
    t.Category = s.Category;
    t.Notes = s.Notes;
    t.AutoId = s.Id;
    t.AutoScheduleId = s.ScheduleType;
}

void FillScheduleFromTransaction(const TTransaction& t, TSchedule& s) {
    s.Date = t.Date;
    s.TransactionType = t.TransactionType;
    s.AmountIn = t.AmountIn;
    s.AmountOut = t.AmountOut;
    s.Category = t.Category;
    s.Notes = t.Notes;
    s.EndDate = 0;
    s.Hold = false;
    s.ScheduleType = stRandom;
}

void AssignSchedule(const TCategoryCache& categories, TSchedule& t, TDateTime aDate,
                    TDateTime anEndDate, int aType, int aScheduleType, int aCategoryIndex,
                    double anAmount, const QString& aNotes, bool aHold) {
    t.Date = aDate;
    t.EndDate = anEndDate;
    t.TransactionType = aType;
    // aScheduleType is a position in the editor's list, so it is mapped to the stored id rather
    // than stored as it is.
    t.ScheduleType = GetScheduleIdByIndex(aScheduleType);
    // The index is looked up within the categories of aType, so the same index names a different
    // category for income and for expense.
    t.Category = categories.GetCategoryId(aType, aCategoryIndex);
    AssignAmount(t, aType, anAmount);
    t.Notes = aNotes;
    t.Hold = aHold;
}

bool IsScheduleEnded(TDateTime nextDate, TDateTime endDate) {
    // Compared as whole days: a next date of 45000.7 against an end date of 45000.2 is not ended,
    // since both floor to 45000. An end date of 0 means there is none.
    return endDate != 0 && std::floor(nextDate) > std::floor(endDate);
}

int ProcessScheduleItem(const TSchedule& s, TDateTime today,
                        const TScheduleItemCallback& ViewCallback) {
    // These produce a transaction only through TakeOneOccurrence, never here.
    if (s.ScheduleType == stRandom || s.Hold)
        return 0;
    // Flooring today lets an occurrence due later on the current day count as due.
    today = std::floor(today);
    const TDateTime e = std::floor(s.EndDate);
    TDateTime t = std::floor(s.Date);
    int count = 0;
    while (count < kMaxOccurrences) {
        // A date of 0 or less means no next date is set; the end date is inclusive, so an
        // occurrence on the end day itself is still offered.
        if (t <= 0 || t > today || (e != 0 && t > e))
            break;
        const TDateTime n = GetNextScheduleDate(t, s.ScheduleType);
        // Checked before the callback so that a type whose calendar gives no next date offers
        // nothing, since AddScheduledTransactions could never advance it.
        if (n <= 0)
            break;
        TTransaction occurrence;
        FillTransactionFromSchedule(s, occurrence);
        // Each occurrence carries its own date, not the schedule's next date.
        occurrence.Date = t;
        ViewCallback(occurrence);
        ++count;
        // A calendar that returned the same day would otherwise repeat one date up to
        // kMaxOccurrences times.
        if (n == t)
            break;
        t = n;
    }
    return count;
}

int ShowForApprove(IApprover& approver, const TProcessScheduleProc& DMProc,
                   const TAddTransactionsProc& AddTransProc, int atid) {
    std::vector<TTransaction> offered;
    // The callback moves from the transaction it receives, so DMProc must not use it after the
    // call.
    DMProc([&offered](TTransaction& t) { offered.push_back(std::move(t)); }, atid);
    if (offered.empty())
        return 0;
    std::optional<std::vector<TTransaction>> approved = approver.Approve(std::move(offered));
    // A missing result and an empty one both store nothing, so a cancelled approval writes
    // nothing.
    if (!approved || approved->empty())
        return 0;
    return AddTransProc(*approved);
}

TScheduleProcessor::TScheduleProcessor(TSqliteDatabase& db, TCategoryLookup findCategory,
                                       TDateTime now)
    : FDb(db), FFindCategory(std::move(findCategory)), FNow(now), FToday(std::floor(now)) {}

int TScheduleProcessor::TryProcessSchedule(const TScheduleItemCallback& ViewCallback, int atid) {
    if (atid > 0) {
        TSchedule s;
        if (!records::GetScheduleData(FDb, atid, s, FFindCategory))
            return 0;
        return ProcessScheduleItem(s, FToday, ViewCallback);
    }
    // Negative ids name no recurring transaction; only 0 means all of them.
    if (atid < 0)
        return 0;
    int count = 0;
    for (const TSchedule& s : records::GetSchedules(FDb, FFindCategory))
        count += ProcessScheduleItem(s, FToday, ViewCallback);
    return count;
}

int TScheduleProcessor::AddScheduledTransactions(std::vector<TTransaction>& ts) {
    if (ts.empty())
        return 0;
    TSqliteTransaction transaction(FDb);
    // Only forward: approving out of order, or an earlier occurrence after a later one, never
    // moves the next date back.
    TSqliteStatement advance = FDb.Prepare(
        QStringLiteral("UPDATE schedule SET tnext = ?1 WHERE atid = ?2 AND tnext < ?1"));
    int last = 0;
    for (TTransaction& t : ts) {
        // last ends as the id of the last transaction in ts, whatever the earlier calls returned.
        last = records::AddTransaction(FDb, t, FNow);
        // Computed from the occurrence's own date: for a monthly calendar, approving the
        // occurrence of the 5th asks to move tnext to the 5th of the next month, and the WHERE
        // clause skips this when tnext is already later.
        const TDateTime n = GetNextScheduleDate(t.Date, t.AutoScheduleId);
        // Transactions without a source (AutoId 0) and types without a calendar are stored but
        // advance nothing.
        if (n > 0 && t.AutoId > 0) {
            // Reset lets the one prepared statement run again with new bindings for each
            // occurrence.
            advance.Reset();
            advance.Bind(1, DateToFileText(n)).Bind(2, t.AutoId).Execute();
        }
    }
    transaction.Commit();
    return last;
}

int TScheduleProcessor::AddScheduledTransaction(TTransaction& t) {
    // A copy goes through the batch path, and the id written into that copy is copied back to the
    // caller's t.
    std::vector<TTransaction> one{t};
    const int id = AddScheduledTransactions(one);
    t.Id = one.front().Id;
    return id;
}

int TScheduleProcessor::ShowForApprove(IApprover& approver, int atid) {
    return quillory::ShowForApprove(
        approver,
        [this](const TScheduleItemCallback& callback, int id) {
            return TryProcessSchedule(callback, id);
        },
        [this](std::vector<TTransaction>& ts) { return AddScheduledTransactions(ts); }, atid);
}

bool TScheduleProcessor::TakeOneOccurrence(TSchedule& s, TTransaction& t) const {
    FillTransactionFromSchedule(s, t);
    if (s.ScheduleType == stRandom)
        return true;
    // Not due while the day of the next date lies after today.
    if (FToday < std::floor(s.Date) || IsScheduleEnded(s.Date, s.EndDate))
        return false;
    // A type without a calendar is never advanced, so it must not produce either.
    const TDateTime n = GetNextScheduleDate(s.Date, s.ScheduleType);
    if (n <= 0)
        return false;
    // The transaction gets the whole day; s keeps the advanced date for the caller to store.
    t.Date = std::floor(s.Date);
    s.Date = n;
    return true;
}

TProcessResult TScheduleProcessor::ProcessSchedule(int atid, bool asToday, IApprover& approver) {
    TSchedule s;
    // An unknown atid returns the default result: no transaction, Changed false.
    if (!records::GetScheduleData(FDb, atid, s, FFindCategory))
        return {};
    // As the recurring list shows it: a missing next date reads as today.
    if (s.Date <= 0 || s.ScheduleType == stRandom || asToday)
        s.Date = FToday;
    if (s.Hold || s.ScheduleType == stRandom) {
        TTransaction t;
        // When no occurrence is taken nothing is written, so Changed stays false.
        if (!TakeOneOccurrence(s, t))
            return {};
        // The advanced schedule and its transaction go into one SQL transaction, so neither lands
        // without the other.
        TSqliteTransaction transaction(FDb);
        records::UpdateSchedule(FDb, s);
        records::AddTransaction(FDb, t, FNow);
        transaction.Commit();
        return {t.Id, true};
    }
    // Written before the approval because TryProcessSchedule reads the recurring transaction back
    // from the file; without this write "Process as Today" would offer from the old next date.
    // Changed is true even when nothing is approved, since this write happened.
    records::UpdateSchedule(FDb, s);
    return {ShowForApprove(approver, s.Id), true};
}

TProcessResult TScheduleProcessor::SaveAndProcessSchedule(TSchedule& s, IApprover& approver) {
    const auto store = [this, &s] {
        if (s.Id > 0)
            records::UpdateSchedule(FDb, s);
        else
            records::AddSchedule(FDb, s);
    };
    if (s.Hold || s.ScheduleType == stRandom) {
        TTransaction t;
        // Taken before storing so that the advanced date is what gets stored; s is stored even
        // when nothing is taken.
        const bool take = TakeOneOccurrence(s, t);
        TSqliteTransaction transaction(FDb);
        store();
        if (take) {
            // A new recurring transaction has its identity only now.
            t.AutoId = s.Id;
            records::AddTransaction(FDb, t, FNow);
        }
        transaction.Commit();
        return {take ? t.Id : 0, true};
    }
    // Stored first so that the approval, which reads from the file, sees the edited values, and so
    // that a new one has an id.
    store();
    return {ShowForApprove(approver, s.Id), true};
}

} // namespace quillory
