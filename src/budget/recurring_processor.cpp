/*
 * Turns recurring transactions into ordinary transactions. For ordinary schedules,
 * tryProcessRecurring walks each one from its next date to today through processRecurringItem, and
 * showForApprove hands the collected occurrences to an approver. storeOccurrences then adds the
 * approved ones and moves each schedule's next date forward. Held and Random schedules instead
 * yield a single transaction through takeOneOccurrence, written with the advanced schedule in one
 * database transaction. A RecurringProcessor keeps the database, the category lookup and one fixed
 * moment, floored to a day for every due test.
 */
#include "budget/recurring_processor.h"

#include "budget/recurrence.h"
#include "db/category_cache.h"
#include "db/records.h"
#include "db/sqlite_database.h"

#include <cmath>

namespace quillory {

// Copies the schedule's own next date; callers that produce a particular occurrence overwrite
// t.date afterwards.
void fillTransactionFromRecurring(const RecurringTransaction& s, Transaction& t) {
    t.date = s.date;
    t.transactionType = s.transactionType;
    t.amountIn = s.amountIn;
    t.amountOut = s.amountOut;
    t.category = s.category;
    t.notes = s.notes;
    t.autoId = s.id;
    t.autoRecurringId = s.recurrenceType;
}

void fillRecurringFromTransaction(const Transaction& t, RecurringTransaction& s) {
    s.date = t.date;
    s.transactionType = t.transactionType;
    s.amountIn = t.amountIn;
    s.amountOut = t.amountOut;
    s.category = t.category;
    s.notes = t.notes;
    s.endDate = 0;
    s.hold = false;
    s.recurrenceType = stRandom;
}

void assignRecurring(const CategoryCache& categories, RecurringTransaction& t, DayNumber date,
                     DayNumber anEndDate, int type, int scheduleType, int categoryIndex,
                     double anAmount, const QString& notes, bool hold) {
    t.date = date;
    t.endDate = anEndDate;
    t.transactionType = type;
    // A list position outside 0..14 becomes stRandom.
    t.recurrenceType = getRecurringIdByIndex(scheduleType);
    t.category = categories.categoryId(type, categoryIndex);
    assignAmount(t, type, anAmount);
    t.notes = notes;
    t.hold = hold;
}

bool isRecurringEnded(DayNumber nextDate, DayNumber endDate) {
    // Compares whole days only: a next date later on the end day itself, e.g. 45010.7 against end
    // 45010, is not ended.
    return endDate != 0 && std::floor(nextDate) > std::floor(endDate);
}

int processRecurringItem(const RecurringTransaction& s, DayNumber today,
                         const OccurrenceCallback& viewCallback) {
    if (s.recurrenceType == stRandom || s.hold)
        return 0;
    today = std::floor(today);
    const DayNumber e = std::floor(s.endDate);
    DayNumber t = std::floor(s.date);
    int count = 0;
    // Monthly from 31 January with today 15 March hands over 31 January and the end of February,
    // then stops at 31 March with a count of 2. The end date itself is still produced.
    while (count < kMaxOccurrences) {
        if (t <= 0 || t > today || (e != 0 && t > e))
            break;
        // An occurrence is offered only when the schedule can be advanced past it, so when no next
        // date exists t is not handed over.
        const DayNumber n = getNextRecurringDate(t, s.recurrenceType);
        if (n <= 0)
            break;
        Transaction occurrence;
        fillTransactionFromRecurring(s, occurrence);
        occurrence.date = t;
        viewCallback(occurrence);
        ++count;
        // A step that did not move the date would repeat the same occurrence up to the cap, so the
        // loop stops after one.
        if (n == t)
            break;
        t = n;
    }
    return count;
}

// dmProc moves each occurrence into offered; a nullopt or an empty approval both mean nothing is
// stored.
int showForApprove(IApprover& approver, const ProcessRecurringProc& dmProc,
                   const AddTransactionsProc& addTransProc, int atid) {
    std::vector<Transaction> offered;
    dmProc([&offered](Transaction& t) { offered.push_back(std::move(t)); }, atid);
    if (offered.empty())
        return 0;
    std::optional<std::vector<Transaction>> approved = approver.approve(std::move(offered));
    if (!approved || approved->empty())
        return 0;
    return addTransProc(*approved);
}

RecurringProcessor::RecurringProcessor(SqliteDatabase& db, CategoryLookup findCategory,
                                       DayNumber now)
    : m_db(db), m_findCategory(std::move(findCategory)), m_now(now), m_today(std::floor(now)) {}

// A negative atid yields nothing, and so does a positive one that getRecurringData cannot read; 0
// sums all schedules.
int RecurringProcessor::tryProcessRecurring(const OccurrenceCallback& viewCallback, int atid) {
    if (atid > 0) {
        RecurringTransaction s;
        if (!records::getRecurringData(m_db, atid, s, m_findCategory))
            return 0;
        return processRecurringItem(s, m_today, viewCallback);
    }
    if (atid < 0)
        return 0;
    int count = 0;
    for (const RecurringTransaction& s : records::getRecurrings(m_db, m_findCategory))
        count += processRecurringItem(s, m_today, viewCallback);
    return count;
}

int RecurringProcessor::storeOccurrences(std::vector<Transaction>& ts) {
    if (ts.empty())
        return 0;
    // Every added transaction and next-date move of this call shares one database transaction and
    // becomes visible at commit.
    SqliteTransaction transaction(m_db);
    // Only forward: approving out of order, or an earlier occurrence after a later one, never
    // moves the next date back.
    SqliteStatement advance = m_db.prepare(
        QStringLiteral("UPDATE schedule SET tnext = ?1 WHERE atid = ?2 AND tnext < ?1"));
    int last = 0;
    for (Transaction& t : ts) {
        last = records::addTransaction(m_db, t, m_now);
        // The next date comes from the occurrence date, so approving the 31 January occurrence of
        // a monthly schedule asks for tnext at the end of February. Occurrences without an autoId
        // are only added.
        const DayNumber n = getNextRecurringDate(t.date, t.autoRecurringId);
        if (n > 0 && t.autoId > 0) {
            // The statement is prepared once and reset before each new binding.
            advance.reset();
            advance.bind(1, dateToFileText(n)).bind(2, t.autoId).execute();
        }
    }
    transaction.commit();
    return last;
}

int RecurringProcessor::storeOccurrence(Transaction& t) {
    // storeOccurrences works on its own vector, so the id given to the copy is carried back into
    // t.
    std::vector<Transaction> one{t};
    const int id = storeOccurrences(one);
    t.id = one.front().id;
    return id;
}

int RecurringProcessor::showForApprove(IApprover& approver, int atid) {
    return quillory::showForApprove(
        approver,
        [this](const OccurrenceCallback& callback, int id) {
            return tryProcessRecurring(callback, id);
        },
        [this](std::vector<Transaction>& ts) { return storeOccurrences(ts); }, atid);
}

// t is filled even when false is returned. Random gives its date as it is and leaves s untouched.
// Otherwise t takes the floored next date and s moves on to the following one, which the caller
// then stores.
bool RecurringProcessor::takeOneOccurrence(RecurringTransaction& s, Transaction& t) const {
    fillTransactionFromRecurring(s, t);
    if (s.recurrenceType == stRandom)
        return true;
    if (m_today < std::floor(s.date) || isRecurringEnded(s.date, s.endDate))
        return false;
    // A type without a calendar is never advanced, so it must not produce either.
    const DayNumber n = getNextRecurringDate(s.date, s.recurrenceType);
    if (n <= 0)
        return false;
    t.date = std::floor(s.date);
    s.date = n;
    return true;
}

ProcessResult RecurringProcessor::processRecurring(int atid, bool asToday, IApprover& approver) {
    RecurringTransaction s;
    // An unreadable atid returns an empty result, with changed false.
    if (!records::getRecurringData(m_db, atid, s, m_findCategory))
        return {};
    // As the recurring list shows it: a missing next date reads as today.
    if (s.date <= 0 || s.recurrenceType == stRandom || asToday)
        s.date = m_today;
    // Random was moved to today just above, so it yields a transaction dated today.
    if (s.hold || s.recurrenceType == stRandom) {
        Transaction t;
        if (!takeOneOccurrence(s, t))
            return {};
        SqliteTransaction transaction(m_db);
        records::updateRecurring(m_db, s);
        records::addTransaction(m_db, t, m_now);
        transaction.commit();
        return {t.id, true};
    }
    // The next date is written before the approval, so with asToday it stays today even if the
    // approver declines everything; changed is true either way.
    records::updateRecurring(m_db, s);
    return {showForApprove(approver, s.id), true};
}

ProcessResult RecurringProcessor::saveAndProcessRecurring(RecurringTransaction& s,
                                                          IApprover& approver) {
    const auto store = [this, &s] {
        if (s.id > 0)
            records::updateRecurring(m_db, s);
        else
            records::addRecurring(m_db, s);
    };
    if (s.hold || s.recurrenceType == stRandom) {
        Transaction t;
        // Taken before storing, so the saved next date is already the advanced one.
        const bool take = takeOneOccurrence(s, t);
        SqliteTransaction transaction(m_db);
        store();
        if (take) {
            // A new recurring transaction has its identity only now.
            t.autoId = s.id;
            records::addTransaction(m_db, t, m_now);
        }
        transaction.commit();
        // When nothing was due, the schedule is still saved, giving transaction id 0 and changed
        // true.
        return {take ? t.id : 0, true};
    }
    store();
    return {showForApprove(approver, s.id), true};
}

} // namespace quillory
