/*
 * Tests `RecurringProcessor` through the `BudgetFile` fixture, whose clock shows 2024-05-20 as
 * today in the expected dates. Each test adds rows to the schedule table with `addRecurring`, runs
 * `approve`, `process`, `processAsToday`, `tryProcess` or `saveAndProcess`, and then reads the
 * stored transactions and the schedule's next date back with SQL. `ScriptedApprover` stands in for
 * the approval dialog: it records the list of due occurrences it is offered and answers with a
 * scripted subset, an edited list or a cancel. Together the tests fix these rules: the due
 * occurrences that are offered, how the next date advances, that an approval is stored as a whole
 * or not at all, and the behaviour with no open file.
 */
#include "budget/recurring_processor.h"
#include "budget_fixture.h"

#include <functional>

namespace quillory::test {
namespace {

// Answers the approval list as scripted and remembers what it was offered.
class ScriptedApprover final : public IApprover {
public:
    // Takes the list by value, so the scripted answer may edit or reorder its own copy while
    // `offered` keeps the original.
    std::optional<std::vector<Transaction>> approve(std::vector<Transaction> occurrences) override {
        ++calls;
        // Copied before the answer runs, so tests can check what was offered even when the answer
        // changes it.
        offered = occurrences;
        if (answer)
            return answer(std::move(occurrences));
        // With no scripted answer, every offered occurrence is approved unchanged.
        return offered;
    }

    QStringList offeredDates() const {
        QStringList dates;
        for (const Transaction& t : offered)
            dates.append(text(t.date));
        return dates;
    }

    // Empty by default; a returned `std::nullopt` acts as cancelling the approval.
    std::function<std::optional<std::vector<Transaction>>(std::vector<Transaction>)> answer;
    std::vector<Transaction> offered;
    // Counts the calls to `approve`, which lets a test show that the processor never called the
    // approver.
    int calls = 0;
};

// Checks only the items at the given list positions, in the given order.
std::function<std::optional<std::vector<Transaction>>(std::vector<Transaction>)>
check(std::vector<int> positions) {
    return [positions](std::vector<Transaction> offered) {
        std::vector<Transaction> checked;
        // `at` throws on a position outside the offered list, so a wrong case fails loudly instead
        // of reading past the end.
        for (int p : positions)
            checked.push_back(offered.at(static_cast<std::size_t>(p)));
        return std::optional(checked);
    };
}

using Processing = BudgetFile;

TEST_F(Processing, ApprovalOffersEveryDueOccurrenceAndMovesTheNextDateOnlyForward) {
    struct Case {
        const char* what;
        std::vector<int> checked;
        const char* next;
        QStringList stored;
        QStringList offeredNextPass;
    };
    // Today is 2024-05-20, so a monthly schedule from 2024-03-15 has three due occurrences. The
    // cases show that the next date moves one step past the latest checked occurrence, whatever
    // order the answer lists them in. With nothing checked it stays put, and anything unchecked is
    // offered again on the next pass.
    const Case cases[] = {
        {"all", {0, 1, 2}, "2024-06-15", {"2024-03-15", "2024-04-15", "2024-05-15"}, {}},
        {"only the first", {0}, "2024-04-15", {"2024-03-15"}, {"2024-04-15", "2024-05-15"}},
        {"only the last", {2}, "2024-06-15", {"2024-05-15"}, {}},
        {"all, the last first",
         {2, 0, 1},
         "2024-06-15",
         {"2024-03-15", "2024-04-15", "2024-05-15"},
         {}},
        {"none", {}, "2024-03-15", {}, {"2024-03-15", "2024-04-15", "2024-05-15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the transactions left by the previous case, so the stored-dates check sees only
        // this case.
        m_dm.file().database().execute("DELETE FROM transactions");
        // The arguments are code, next date, end date (0 for none), hold and outflow.
        const int atid = addRecurring(stMonthly, day(2024, 3, 15), 0, false, 12.34);
        ScriptedApprover approver;
        approver.answer = check(c.checked);
        const int tid = m_dm.recurring().approve(approver, atid);

        EXPECT_EQ(approver.offeredDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
        const Transaction& first = approver.offered.at(0);
        EXPECT_EQ(first.autoId, atid);
        EXPECT_EQ(first.autoRecurringId, stMonthly);
        EXPECT_EQ(first.amountOut, 12.34);
        EXPECT_EQ(first.category, m_rent);
        EXPECT_EQ(first.transactionType, ttExpense);
        EXPECT_EQ(first.notes, "every 4");

        EXPECT_EQ(nextDate(atid), c.next);
        EXPECT_EQ(column("SELECT tdate FROM transactions ORDER BY tdate"), c.stored);
        // `approve` returns a positive transaction id only when it stored something.
        EXPECT_EQ(tid > 0, !c.stored.isEmpty());
        if (!c.stored.isEmpty()) {
            // Amounts are stored as whole numbers of ten-thousandths: 12.34 is stored as 123400.
            EXPECT_EQ(column("SELECT DISTINCT atid || ' ' || outflow FROM transactions"),
                      QStringList{QString("%1 123400").arg(atid)});
        }

        ScriptedApprover nextPass;
        m_dm.recurring().approve(nextPass, atid);
        EXPECT_EQ(nextPass.offeredDates(), c.offeredNextPass);
        // When nothing is due, the approver is not called at all.
        EXPECT_EQ(nextPass.calls, c.offeredNextPass.isEmpty() ? 0 : 1);
        // Removed so the next case starts with a single schedule row.
        m_dm.recurring().remove(atid);
    }
}

TEST_F(Processing, CancelStoresNothingAndAnEditedDateAdvancesFromItself) {
    const int atid = addRecurring(stMonthly, day(2024, 3, 15));
    // Clears the dirty flag, so the check below shows that a cancelled approval does not mark the
    // file as changed.
    m_dm.file().setDirty(false);
    ScriptedApprover cancel;
    cancel.answer = [](std::vector<Transaction>) { return std::nullopt; };
    // A cancel returns 0, stores nothing and leaves the next date where it was.
    EXPECT_EQ(m_dm.recurring().approve(cancel, atid), 0);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(nextDate(atid), "2024-03-15");
    EXPECT_TRUE(column("SELECT tid FROM transactions").isEmpty());
    EXPECT_FALSE(m_dm.file().isDirty());

    ScriptedApprover edit;
    // Moves the approved occurrence's date to 2024-04-02 and drops the other two.
    edit.answer = [](std::vector<Transaction> offered) {
        offered.at(0).date = day(2024, 4, 2);
        return std::optional(std::vector<Transaction>{offered.at(0)});
    };
    EXPECT_GT(m_dm.recurring().approve(edit, atid), 0);
    EXPECT_EQ(column("SELECT tdate FROM transactions"), QStringList{"2024-04-02"});
    // The next date is one month after the edited date (2024-04-02 gives 2024-05-02), not after
    // the offered 2024-03-15.
    EXPECT_EQ(nextDate(atid), "2024-05-02");
    EXPECT_TRUE(m_dm.file().isDirty());
}

TEST_F(Processing, OneApprovalIsStoredWholeOrNotAtAll) {
    const int atid = addRecurring(stMonthly, day(2024, 3, 15));
    // The trigger makes the database reject only the third occurrence's insert, partway through
    // storing the approved list.
    m_dm.file().database().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON transactions "
        "WHEN NEW.notes = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ScriptedApprover approver;
    approver.answer = [](std::vector<Transaction> offered) {
        offered.at(2).notes = "refused";
        return std::optional(offered);
    };
    // The engine's refusal comes back as a message, not as an exception.
    EXPECT_EQ(m_dm.recurring().approve(approver, atid), 0);
    // The processor reports the refusal through the fixture's prompter as exactly one message.
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].contains("refused")) << m_prompter.messages[0].toStdString();
    // The first two inserts were undone with the third, and the next date did not move.
    EXPECT_TRUE(column("SELECT tid FROM transactions").isEmpty());
    EXPECT_EQ(nextDate(atid), "2024-03-15");
}

TEST_F(Processing, WhatIsDue) {
    struct Case {
        const char* what;
        int stype;
        DayNumber next;
        DayNumber end;
        bool hold;
        QStringList offered;
    };
    // An occurrence is due when its date is on or before today and on or before the end date, so
    // an end date that falls on an occurrence keeps that occurrence. Held schedules, random
    // schedules and codes without a rule yield nothing here.
    const Case cases[] = {
        {"next date today", stWeekly, day(2024, 5, 20), 0, false, {"2024-05-20"}},
        {"next date tomorrow", stWeekly, day(2024, 5, 21), 0, false, {}},
        {"end date cuts the list",
         stMonthly,
         day(2024, 3, 15),
         day(2024, 4, 10),
         false,
         {"2024-03-15"}},
        {"end date on an occurrence",
         stMonthly,
         day(2024, 3, 15),
         day(2024, 4, 15),
         false,
         {"2024-03-15", "2024-04-15"}},
        {"ended", stMonthly, day(2024, 4, 15), day(2024, 4, 10), false, {}},
        {"held", stMonthly, day(2024, 3, 15), 0, true, {}},
        {"random", stRandom, day(2024, 3, 15), 0, false, {}},
        {"a type without a rule", 15, day(2024, 3, 15), 0, false, {}},
        {"semi-monthly",
         stSemiMonthly,
         day(2024, 4, 1),
         0,
         false,
         {"2024-04-01", "2024-04-16", "2024-05-01", "2024-05-16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int atid = addRecurring(c.stype, c.next, c.end, c.hold);
        QStringList offered;
        // `tryProcess` calls the callback once for each due occurrence and returns how many there
        // were.
        const int count = m_dm.recurring().tryProcess(
            [&](Transaction& t) { offered.append(text(t.date)); }, atid);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(count, c.offered.size());
        ScriptedApprover approver;
        // The default approver accepts everything offered, so for the empty cases this shows the
        // next date stays unchanged.
        m_dm.recurring().approve(approver, atid);
        if (c.offered.isEmpty()) {
            EXPECT_EQ(nextDate(atid), dateToFileText(c.next)) << "never advanced";
        }
        m_dm.recurring().remove(atid);
    }
    // An id with no schedule row gives 0.
    EXPECT_EQ(m_dm.recurring().tryProcess([](Transaction&) {}, 999), 0);
}

// Id 0 processes every schedule in one approval list.
TEST_F(Processing, AllRecurringTransactionsAtOnceAndTheLimitOfAThousand) {
    // Starting 1499 days before today gives 1500 due daily occurrences; only 1000 of them are
    // offered per pass.
    const int daily = addRecurring(stDaily, day(2024, 5, 20) - 1499);
    // The weekly one is due on 05-06, 05-13 and 05-20, with an inflow of 50 and no outflow.
    const int weekly = addRecurring(stWeekly, day(2024, 5, 6), 0, false, 0, 50);
    // Held schedules are left out of the combined approval.
    addRecurring(stMonthly, day(2024, 5, 1), 0, true);
    ScriptedApprover approver;
    EXPECT_GT(m_dm.recurring().approve(approver, 0), 0);
    // 1000 daily occurrences plus 3 weekly ones make 1003.
    EXPECT_EQ(approver.offered.size(), 1003u);
    // The first 1000 daily dates were stored, so the next date is today - 1499 + 1000 = today -
    // 499.
    EXPECT_EQ(nextDate(daily), text(day(2024, 5, 20) - 499));
    EXPECT_EQ(nextDate(weekly), "2024-05-27");
    // Only the weekly rows carry inflow: 3 × 50 is 150, stored as 1500000.
    EXPECT_EQ(column("SELECT count(*), sum(inflow) FROM transactions"),
              QStringList{"1003|1500000"});

    ScriptedApprover rest;
    m_dm.recurring().approve(rest, daily);
    // The rest of the daily occurrences, today - 499 through today, make 500, after which the next
    // date is tomorrow.
    EXPECT_EQ(rest.offered.size(), 500u);
    EXPECT_EQ(nextDate(daily), "2024-05-21");
}

TEST_F(Processing, HeldOnesAreProcessedOneOccurrencePerCommand) {
    const int held = addRecurring(stMonthly, day(2024, 3, 1), 0, true);
    const int other = addRecurring(stMonthly, day(2024, 3, 1), 0, true);
    m_dm.recurring().refresh();
    // Both held schedules are due from 2024-03-01, and `refresh` updates the list that `dueCount`
    // reads.
    EXPECT_EQ(m_dm.recurring().dueCount(), 2);

    ScriptedApprover approver;
    // For a held schedule, `process` stores a single occurrence at its next date without asking
    // the approver.
    const int tid = m_dm.recurring().process(held, approver);
    EXPECT_GT(tid, 0);
    EXPECT_EQ(approver.calls, 0);
    EXPECT_EQ(column("SELECT tid, tdate, atid, outflow FROM transactions"),
              QStringList{QString("%1|2024-03-01|%2|1000000").arg(tid).arg(held)});
    EXPECT_EQ(nextDate(held), "2024-04-01");
    EXPECT_EQ(nextDate(other), "2024-03-01");
    m_dm.recurring().refresh();
    // The next date moved only to 2024-04-01, which is still on or before today.
    EXPECT_EQ(m_dm.recurring().dueCount(), 2) << "still due in April and May";

    m_prompter.yesNoAnswers = {false};
    // `processAsToday` asks first; a "no" answer stores nothing and leaves the next date
    // unchanged.
    EXPECT_EQ(m_dm.recurring().processAsToday(held, approver), 0);
    EXPECT_EQ(m_prompter.questions, QStringList{"Set next schedule as today and process?"});
    EXPECT_EQ(nextDate(held), "2024-04-01");

    m_prompter.yesNoAnswers = {true};
    // A "yes" answer stores one occurrence dated today, and the next date becomes one month after
    // today, skipping April and May.
    EXPECT_GT(m_dm.recurring().processAsToday(held, approver), tid);
    EXPECT_EQ(column("SELECT tdate FROM transactions ORDER BY tid"),
              (QStringList{"2024-03-01", "2024-05-20"}));
    EXPECT_EQ(nextDate(held), "2024-06-20");
    m_dm.recurring().refresh();
    // Only `other` is still due.
    EXPECT_EQ(m_dm.recurring().dueCount(), 1);
}

TEST_F(Processing, HeldOnesThatAreNotDueChangeNothing) {
    const int nextWeek = addRecurring(stMonthly, day(2024, 5, 27), 0, true);
    const int ended = addRecurring(stMonthly, day(2024, 5, 1), day(2024, 4, 30), true);
    const int noRule = addRecurring(15, day(2024, 5, 1), 0, true);
    m_dm.file().setDirty(false);
    ScriptedApprover approver;
    // Not due yet, ended before its next date, a code without a rule, and an unknown id: each
    // returns 0.
    for (const int atid : {nextWeek, ended, noRule, 999})
        EXPECT_EQ(m_dm.recurring().process(atid, approver), 0);
    EXPECT_TRUE(column("SELECT tid FROM transactions").isEmpty());
    EXPECT_EQ(column("SELECT tnext FROM schedule ORDER BY atid"),
              (QStringList{"2024-05-27", "2024-05-01", "2024-05-01"}));
    // None of these calls marks the file dirty or shows a message.
    EXPECT_FALSE(m_dm.file().isDirty());
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

TEST_F(Processing, RandomOnesAddOneTransactionDatedTodayEachTime) {
    // The last two arguments give no outflow and an inflow of 7.5.
    const int random = addRecurring(stRandom, day(2024, 1, 1), 0, false, 0, 7.5);
    ScriptedApprover approver;
    // Each call on a random schedule stores one transaction dated today, without an approval and
    // without a limit on repeats.
    EXPECT_GT(m_dm.recurring().process(random, approver), 0);
    EXPECT_GT(m_dm.recurring().process(random, approver), 0);
    EXPECT_EQ(column("SELECT tdate, inflow, typeid FROM transactions"),
              (QStringList{"2024-05-20|75000|2", "2024-05-20|75000|2"}));
    // The next date of a random schedule is set to the day it was last processed.
    EXPECT_EQ(nextDate(random), "2024-05-20");
    EXPECT_EQ(approver.calls, 0);
}

TEST_F(Processing, ProcessRunsTheApprovalOfThatOneRecurringTransaction) {
    // Two non-held schedules are added so the test can show that processing one leaves the other's
    // next date alone.
    const int monthly = addRecurring(stMonthly, day(2024, 3, 15));
    const int weekly = addRecurring(stWeekly, day(2024, 5, 13));
    ScriptedApprover approver;
    // For a non-held schedule, `process` runs the approval of that schedule alone.
    EXPECT_GT(m_dm.recurring().process(monthly, approver), 0);
    EXPECT_EQ(approver.offeredDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
    EXPECT_EQ(nextDate(monthly), "2024-06-15");
    EXPECT_EQ(nextDate(weekly), "2024-05-13");

    m_prompter.yesNoAnswers = {true};
    // On a non-held schedule, `processAsToday` offers just one occurrence, dated today, and then
    // advances from today.
    EXPECT_GT(m_dm.recurring().processAsToday(weekly, approver), 0);
    EXPECT_EQ(approver.offeredDates(), QStringList{"2024-05-20"});
    EXPECT_EQ(nextDate(weekly), "2024-05-27");
}

TEST_F(Processing, SaveAndProcess) {
    ScriptedApprover approver;
    RecurringTransaction held;
    // `assign` takes list positions, not codes or ids, for the type and the category, hence the
    // two index lookups.
    m_dm.recurring().assign(held, day(2024, 5, 1), 0, ttIncome, getRecurringIndexById(stMonthly),
                            m_dm.categories().indexOf(ttIncome, m_salary), 2500, "pay", true);
    // Saving assigns `held.id`; because the schedule is held and due, one occurrence at 2024-05-01
    // is stored and the next date moves to 2024-06-01.
    const int tid = m_dm.recurring().saveAndProcess(held, approver);
    ASSERT_GT(held.id, 0);
    EXPECT_EQ(column("SELECT tid, tdate, atid, inflow, catid, notes FROM transactions"),
              QStringList{
                  QString("%1|2024-05-01|%2|25000000|%3|pay").arg(tid).arg(held.id).arg(m_salary)});
    EXPECT_EQ(column("SELECT tnext, stype, hold, typeid FROM schedule WHERE atid = ?1", held.id),
              QStringList{"2024-06-01|4|1|2"});

    RecurringTransaction plain;
    m_dm.recurring().assign(plain, day(2024, 3, 15), day(2024, 12, 31), ttExpense,
                            getRecurringIndexById(stMonthly),
                            m_dm.categories().indexOf(ttExpense, m_rent), 800, "rent", false);
    // A non-held schedule goes through the approver instead, with every due occurrence offered
    // under its new id.
    EXPECT_GT(m_dm.recurring().saveAndProcess(plain, approver), tid);
    EXPECT_EQ(approver.offeredDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
    EXPECT_EQ(approver.offered.at(0).autoId, plain.id);
    EXPECT_EQ(nextDate(plain.id), "2024-06-15");

    Transaction from;
    from.date = day(2024, 5, 20);
    from.amountOut = 3;
    // Filling from a plain transaction resets the type to random, clears the end date and turns
    // hold off, whatever `plain` held before.
    fillRecurringFromTransaction(from, plain);
    EXPECT_EQ(plain.recurrenceType, stRandom);
    EXPECT_EQ(plain.endDate, 0);
    EXPECT_FALSE(plain.hold);
}

TEST_F(Processing, TheRecurringListAndItsDueCount) {
    const int dueHeld = addRecurring(stMonthly, day(2024, 5, 20), 0, true);
    addRecurring(stMonthly, day(2024, 5, 21), 0, true);               // tomorrow
    addRecurring(stMonthly, day(2024, 5, 1), day(2024, 4, 30), true); // ended
    addRecurring(stMonthly, day(2024, 5, 1), day(2024, 5, 1), true);  // ends on its date
    const int random = addRecurring(stRandom, day(2024, 5, 1), day(2024, 9, 1), true);
    addRecurring(stMonthly, day(2024, 5, 1)); // not held
    // A random schedule with no next date at all, to check how the list shows a missing date.
    m_dm.file().database().execute("UPDATE schedule SET tnext = NULL WHERE atid = " +
                                   QString::number(random));
    m_dm.recurring().refresh();
    RecordTable& table = m_dm.recurring().table();
    // The list holds every schedule row, including ones that have ended or are not yet due.
    ASSERT_EQ(table.recordCount(), 6);
    // The count is worked out on each call from the fixture's clock, so moving the clock below
    // changes it without a refresh.
    EXPECT_EQ(m_dm.recurring().dueCount(), 2);
    setNow(QDate(2024, 5, 20), QTime(0, 0));
    EXPECT_EQ(m_dm.recurring().dueCount(), 1) << "a next date of today is due once the day began";

    EXPECT_EQ(table.value(u"atid").toInt(), dueHeld);
    EXPECT_EQ(table.value(u"name").toString(), "Rent");
    EXPECT_EQ(table.value(u"outflow").toDouble(), 100);
    ASSERT_TRUE(table.locate(table.fieldIndex(u"atid"), random));
    // A missing next date is shown as today.
    EXPECT_EQ(table.value(u"tnext").toDouble(), day(2024, 5, 20)) << "missing: today";
    // The end date of a random schedule is shown as empty even though one was stored.
    EXPECT_TRUE(table.value(u"tend").isNull()) << "no end date for a random one";

    // A plain `refresh` keeps the row the table was positioned on.
    m_dm.recurring().refresh();
    EXPECT_EQ(table.value(u"atid").toInt(), random) << "the current row stays";
    // `refresh` with an id moves the current row to that schedule.
    m_dm.recurring().refresh(dueHeld);
    EXPECT_EQ(table.value(u"atid").toInt(), dueHeld);
}

TEST_F(Processing, NothingWithoutAnOpenFile) {
    const int atid = addRecurring(stMonthly, day(2024, 3, 15));
    // After closing, every entry point returns 0 and the approver is never called.
    m_dm.file().close();
    ScriptedApprover approver;
    Transaction t;
    t.autoId = atid;
    EXPECT_EQ(m_dm.recurring().tryProcess([](Transaction&) {}, 0), 0);
    EXPECT_EQ(m_dm.recurring().dueCount(), 0);
    EXPECT_EQ(m_dm.recurring().storeOccurrence(t), 0);
    EXPECT_EQ(m_dm.recurring().approve(approver, 0), 0);
    EXPECT_EQ(m_dm.recurring().process(atid, approver), 0);
    EXPECT_EQ(approver.calls, 0);
}

} // namespace
} // namespace quillory::test
