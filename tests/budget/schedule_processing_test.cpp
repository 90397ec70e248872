/*
 * Tests the schedule processing of the data module `FDm` on the `BudgetFile` fixture, with
 * 2024-05-20 as today in every expected date. Each test adds schedule rows with `AddSchedule`,
 * calls `ShowForApprove`, `ProcessSchedule`, `ProcessScheduleAsToday`, `TryProcessSchedule` or
 * `SaveAndProcessSchedule`, and reads the resulting transactions and next dates back with SQL.
 * `TScriptedApprover` takes the approval dialog's place, recording what it is offered and
 * answering with a scripted selection, an edit or a cancel. A database refusal during storing
 * surfaces here as a thrown `TDBError`, and nothing of that approval is kept.
 */
#include "budget/schedule_processing.h"
#include "budget_fixture.h"

#include <functional>

namespace quillory::test {
namespace {

// Answers the approval list as scripted and remembers what it was offered.
class TScriptedApprover final : public IApprover {
public:
    // The list arrives as a copy, so `Answer` can change it while `Offered` keeps what was
    // actually offered.
    std::optional<std::vector<TTransaction>> Approve(std::vector<TTransaction> offered) override {
        ++Calls;
        Offered = offered;
        if (Answer)
            return Answer(std::move(offered));
        // Without an `Answer`, the whole offered list is approved as it is.
        return offered;
    }

    QStringList OfferedDates() const {
        QStringList dates;
        for (const TTransaction& t : Offered)
            dates.append(Text(t.Date));
        return dates;
    }

    // Returning `std::nullopt` from it behaves as a cancelled approval.
    std::function<std::optional<std::vector<TTransaction>>(std::vector<TTransaction>)> Answer;
    std::vector<TTransaction> Offered;
    // Stays 0 when the code under test never asks for approval.
    int Calls = 0;
};

// Checks only the items at the given list positions, in the given order.
std::function<std::optional<std::vector<TTransaction>>(std::vector<TTransaction>)>
Check(std::vector<int> positions) {
    return [positions](std::vector<TTransaction> offered) {
        std::vector<TTransaction> checked;
        // `at` throws for a position the offered list does not have.
        for (int p : positions)
            checked.push_back(offered.at(static_cast<std::size_t>(p)));
        return std::optional(checked);
    };
}

using Processing = BudgetFile;

TEST_F(Processing, ApprovalOffersEveryDueOccurrenceAndMovesTheNextDateOnlyForward) {
    struct TCase {
        const char* What;
        std::vector<int> Checked;
        const char* Next;
        QStringList Stored;
        QStringList OfferedNextPass;
    };
    // Three monthly occurrences are due by 2024-05-20. The next date ends one month past the
    // latest checked one, regardless of order, and stays put when none is checked; unchecked dates
    // come back on the next pass.
    const TCase cases[] = {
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Empties the transactions table so each case counts only its own rows.
        FDm.Database().Execute("DELETE FROM transactions");
        // Code, next date, end date (0 for none), hold and outflow.
        const int atid = AddSchedule(stMonthly, Day(2024, 3, 15), 0, false, 12.34);
        TScriptedApprover approver;
        approver.Answer = Check(c.Checked);
        const int tid = FDm.ShowForApprove(approver, atid);

        EXPECT_EQ(approver.OfferedDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
        const TTransaction& first = approver.Offered.at(0);
        EXPECT_EQ(first.AutoId, atid);
        EXPECT_EQ(first.AutoScheduleId, stMonthly);
        EXPECT_EQ(first.AmountOut, 12.34);
        EXPECT_EQ(first.Category, FRent);
        EXPECT_EQ(first.TransactionType, ttExpense);
        EXPECT_EQ(first.Notes, "every 4");

        EXPECT_EQ(NextDate(atid), c.Next);
        EXPECT_EQ(Column("SELECT tdate FROM transactions ORDER BY tdate"), c.Stored);
        // A positive id comes back only if at least one transaction was stored.
        EXPECT_EQ(tid > 0, !c.Stored.isEmpty());
        if (!c.Stored.isEmpty()) {
            // 12.34 is stored as the whole number 123400, that is, in ten-thousandths.
            EXPECT_EQ(Column("SELECT DISTINCT atid || ' ' || outflow FROM transactions"),
                      QStringList{QString("%1 123400").arg(atid)});
        }

        TScriptedApprover nextPass;
        FDm.ShowForApprove(nextPass, atid);
        EXPECT_EQ(nextPass.OfferedDates(), c.OfferedNextPass);
        // Nothing due means the approver is not even called.
        EXPECT_EQ(nextPass.Calls, c.OfferedNextPass.isEmpty() ? 0 : 1);
        // Deleted so the following case sees only its own schedule.
        FDm.DeleteSchedule(atid);
    }
}

TEST_F(Processing, CancelStoresNothingAndAnEditedDateAdvancesFromItself) {
    const int atid = AddSchedule(stMonthly, Day(2024, 3, 15));
    // Reset so the assertion below shows that a cancel leaves the module unchanged.
    FDm.Dirty = false;
    TScriptedApprover cancel;
    cancel.Answer = [](std::vector<TTransaction>) { return std::nullopt; };
    // Cancelling gives 0, stores nothing and keeps the next date.
    EXPECT_EQ(FDm.ShowForApprove(cancel, atid), 0);
    EXPECT_EQ(cancel.Calls, 1);
    EXPECT_EQ(NextDate(atid), "2024-03-15");
    EXPECT_TRUE(Column("SELECT tid FROM transactions").isEmpty());
    EXPECT_FALSE(FDm.Dirty);

    TScriptedApprover edit;
    // Approves only the first occurrence, moved to 2024-04-02.
    edit.Answer = [](std::vector<TTransaction> offered) {
        offered.at(0).Date = Day(2024, 4, 2);
        return std::optional(std::vector<TTransaction>{offered.at(0)});
    };
    EXPECT_GT(FDm.ShowForApprove(edit, atid), 0);
    EXPECT_EQ(Column("SELECT tdate FROM transactions"), QStringList{"2024-04-02"});
    // Advancing starts from the approved date: 2024-04-02 plus one month is 2024-05-02.
    EXPECT_EQ(NextDate(atid), "2024-05-02");
    EXPECT_TRUE(FDm.Dirty);
}

TEST_F(Processing, OneApprovalIsStoredWholeOrNotAtAll) {
    const int atid = AddSchedule(stMonthly, Day(2024, 3, 15));
    // Makes the insert of the third approved occurrence fail inside the database.
    FDm.Database().Execute("CREATE TRIGGER refuse BEFORE INSERT ON transactions "
                           "WHEN NEW.notes = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TScriptedApprover approver;
    approver.Answer = [](std::vector<TTransaction> offered) {
        offered.at(2).Notes = "refused";
        return std::optional(offered);
    };
    // The failure propagates as `TDBError`, and the inserts already made for this approval are
    // gone as well.
    EXPECT_THROW(FDm.ShowForApprove(approver, atid), TDBError);
    EXPECT_TRUE(Column("SELECT tid FROM transactions").isEmpty());
    // The next date is untouched because the approval as a whole failed.
    EXPECT_EQ(NextDate(atid), "2024-03-15");
}

TEST_F(Processing, WhatIsDue) {
    struct TCase {
        const char* What;
        int Stype;
        TDateTime Next;
        TDateTime End;
        bool Hold;
        QStringList Offered;
    };
    // Due means on or before today and not after the end date, so an end date on an occurrence
    // includes it. Held, random and rule-less schedules produce no occurrences here.
    const TCase cases[] = {
        {"next date today", stWeekly, Day(2024, 5, 20), 0, false, {"2024-05-20"}},
        {"next date tomorrow", stWeekly, Day(2024, 5, 21), 0, false, {}},
        {"end date cuts the list",
         stMonthly,
         Day(2024, 3, 15),
         Day(2024, 4, 10),
         false,
         {"2024-03-15"}},
        {"end date on an occurrence",
         stMonthly,
         Day(2024, 3, 15),
         Day(2024, 4, 15),
         false,
         {"2024-03-15", "2024-04-15"}},
        {"ended", stMonthly, Day(2024, 4, 15), Day(2024, 4, 10), false, {}},
        {"held", stMonthly, Day(2024, 3, 15), 0, true, {}},
        {"random", stRandom, Day(2024, 3, 15), 0, false, {}},
        {"a type without a rule", 15, Day(2024, 3, 15), 0, false, {}},
        {"semi-monthly",
         stSemiMonthly,
         Day(2024, 4, 1),
         0,
         false,
         {"2024-04-01", "2024-04-16", "2024-05-01", "2024-05-16"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const int atid = AddSchedule(c.Stype, c.Next, c.End, c.Hold);
        QStringList offered;
        // The callback runs for each due occurrence, and the return value is their count.
        const int count =
            FDm.TryProcessSchedule([&](TTransaction& t) { offered.append(Text(t.Date)); }, atid);
        EXPECT_EQ(offered, c.Offered);
        EXPECT_EQ(count, c.Offered.size());
        TScriptedApprover approver;
        // Approving with the default answer checks that schedules with nothing due keep their next
        // date.
        FDm.ShowForApprove(approver, atid);
        if (c.Offered.isEmpty()) {
            EXPECT_EQ(NextDate(atid), DateToFileText(c.Next)) << "never advanced";
        }
        FDm.DeleteSchedule(atid);
    }
    // No such schedule id, so nothing is processed.
    EXPECT_EQ(FDm.TryProcessSchedule([](TTransaction&) {}, 999), 0);
}

TEST_F(Processing, AllRecurringTransactionsAtOnceAndTheLimitOfAThousand) {
    // 1500 daily occurrences are due, more than the 1000 offered in one pass.
    const int daily = AddSchedule(stDaily, Day(2024, 5, 20) - 1499);
    // Weekly from 05-06 is due three times and has an inflow of 50.
    const int weekly = AddSchedule(stWeekly, Day(2024, 5, 6), 0, false, 0, 50);
    // Held, so it is left out when id 0 gathers every schedule.
    AddSchedule(stMonthly, Day(2024, 5, 1), 0, true);
    TScriptedApprover approver;
    EXPECT_GT(FDm.ShowForApprove(approver, 0), 0);
    // The 1000-occurrence limit plus the 3 weekly ones give 1003.
    EXPECT_EQ(approver.Offered.size(), 1003u);
    // today - 1499 advanced by 1000 stored days is today - 499.
    EXPECT_EQ(NextDate(daily), Text(Day(2024, 5, 20) - 499));
    EXPECT_EQ(NextDate(weekly), "2024-05-27");
    // Inflow comes only from the weekly rows: 3 × 50 = 150, stored as 1500000.
    EXPECT_EQ(Column("SELECT count(*), sum(inflow) FROM transactions"),
              QStringList{"1003|1500000"});

    TScriptedApprover rest;
    FDm.ShowForApprove(rest, daily);
    // The remaining 500 daily dates, after which the next date is tomorrow.
    EXPECT_EQ(rest.Offered.size(), 500u);
    EXPECT_EQ(NextDate(daily), "2024-05-21");
}

TEST_F(Processing, HeldOnesAreProcessedOneOccurrencePerCommand) {
    const int held = AddSchedule(stMonthly, Day(2024, 3, 1), 0, true);
    const int other = AddSchedule(stMonthly, Day(2024, 3, 1), 0, true);
    FDm.RefreshRecurring();
    // `RefreshRecurring` reloads the list that the due count is taken from.
    EXPECT_EQ(FDm.getDueScheduleCount(), 2);

    TScriptedApprover approver;
    // A held schedule gets one occurrence at its next date per call, with no approval.
    const int tid = FDm.ProcessSchedule(held, approver);
    EXPECT_GT(tid, 0);
    EXPECT_EQ(approver.Calls, 0);
    EXPECT_EQ(Column("SELECT tid, tdate, atid, outflow FROM transactions"),
              QStringList{QString("%1|2024-03-01|%2|1000000").arg(tid).arg(held)});
    EXPECT_EQ(NextDate(held), "2024-04-01");
    EXPECT_EQ(NextDate(other), "2024-03-01");
    FDm.RefreshRecurring();
    // The next date is 2024-04-01, so the schedule still counts as due.
    EXPECT_EQ(FDm.getDueScheduleCount(), 2) << "still due in April and May";

    FPrompter.YesNoAnswers = {false};
    // The question is answered "no", so nothing is stored and the date stays.
    EXPECT_EQ(FDm.ProcessScheduleAsToday(held, approver), 0);
    EXPECT_EQ(FPrompter.Questions, QStringList{"Set next schedule as today and process?"});
    EXPECT_EQ(NextDate(held), "2024-04-01");

    FPrompter.YesNoAnswers = {true};
    // Answered "yes": one occurrence dated today, and the next date becomes 2024-06-20.
    EXPECT_GT(FDm.ProcessScheduleAsToday(held, approver), tid);
    EXPECT_EQ(Column("SELECT tdate FROM transactions ORDER BY tid"),
              (QStringList{"2024-03-01", "2024-05-20"}));
    EXPECT_EQ(NextDate(held), "2024-06-20");
    FDm.RefreshRecurring();
    EXPECT_EQ(FDm.getDueScheduleCount(), 1);
}

TEST_F(Processing, HeldOnesThatAreNotDueChangeNothing) {
    const int nextWeek = AddSchedule(stMonthly, Day(2024, 5, 27), 0, true);
    const int ended = AddSchedule(stMonthly, Day(2024, 5, 1), Day(2024, 4, 30), true);
    const int noRule = AddSchedule(15, Day(2024, 5, 1), 0, true);
    FDm.Dirty = false;
    TScriptedApprover approver;
    // Not yet due, ended, no rule, or no such id: each call gives 0 and changes nothing.
    for (const int atid : {nextWeek, ended, noRule, 999})
        EXPECT_EQ(FDm.ProcessSchedule(atid, approver), 0);
    EXPECT_TRUE(Column("SELECT tid FROM transactions").isEmpty());
    EXPECT_EQ(Column("SELECT tnext FROM schedule ORDER BY atid"),
              (QStringList{"2024-05-27", "2024-05-01", "2024-05-01"}));
    // Nothing was written and no message was shown.
    EXPECT_FALSE(FDm.Dirty);
    EXPECT_TRUE(FPrompter.Messages.isEmpty());
}

TEST_F(Processing, RandomOnesAddOneTransactionDatedTodayEachTime) {
    // No outflow and an inflow of 7.5.
    const int random = AddSchedule(stRandom, Day(2024, 1, 1), 0, false, 0, 7.5);
    TScriptedApprover approver;
    // A random schedule stores a transaction dated today on every call, with no approval.
    EXPECT_GT(FDm.ProcessSchedule(random, approver), 0);
    EXPECT_GT(FDm.ProcessSchedule(random, approver), 0);
    EXPECT_EQ(Column("SELECT tdate, inflow, typeid FROM transactions"),
              (QStringList{"2024-05-20|75000|2", "2024-05-20|75000|2"}));
    // The next date is set to today after processing.
    EXPECT_EQ(NextDate(random), "2024-05-20");
    EXPECT_EQ(approver.Calls, 0);
}

TEST_F(Processing, ProcessRunsTheApprovalOfThatOneRecurringTransaction) {
    const int monthly = AddSchedule(stMonthly, Day(2024, 3, 15));
    const int weekly = AddSchedule(stWeekly, Day(2024, 5, 13));
    TScriptedApprover approver;
    // A non-held schedule runs its own approval, leaving the weekly one alone.
    EXPECT_GT(FDm.ProcessSchedule(monthly, approver), 0);
    EXPECT_EQ(approver.OfferedDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
    EXPECT_EQ(NextDate(monthly), "2024-06-15");
    EXPECT_EQ(NextDate(weekly), "2024-05-13");

    FPrompter.YesNoAnswers = {true};
    // "As today" offers only today's occurrence and advances from today: 05-20 to 05-27.
    EXPECT_GT(FDm.ProcessScheduleAsToday(weekly, approver), 0);
    EXPECT_EQ(approver.OfferedDates(), QStringList{"2024-05-20"});
    EXPECT_EQ(NextDate(weekly), "2024-05-27");
}

TEST_F(Processing, SaveAndProcess) {
    TScriptedApprover approver;
    TSchedule held;
    // Type and category are passed as list positions, hence the lookups.
    FDm.AssignSchedule(held, Day(2024, 5, 1), 0, ttIncome, GetScheduleIndexById(stMonthly),
                       FDm.GetCategoryIndex(ttIncome, FSalary), 2500, "pay", true);
    // Saving gives `held.Id` a value, and because the schedule is held and due, its single
    // occurrence is stored at once.
    const int tid = FDm.SaveAndProcessSchedule(held, approver);
    ASSERT_GT(held.Id, 0);
    EXPECT_EQ(Column("SELECT tid, tdate, atid, inflow, catid, notes FROM transactions"),
              QStringList{
                  QString("%1|2024-05-01|%2|25000000|%3|pay").arg(tid).arg(held.Id).arg(FSalary)});
    EXPECT_EQ(Column("SELECT tnext, stype, hold, typeid FROM schedule WHERE atid = ?1", held.Id),
              QStringList{"2024-06-01|4|1|2"});

    TSchedule plain;
    FDm.AssignSchedule(plain, Day(2024, 3, 15), Day(2024, 12, 31), ttExpense,
                       GetScheduleIndexById(stMonthly), FDm.GetCategoryIndex(ttExpense, FRent), 800,
                       "rent", false);
    // The non-held one is offered to the approver with all three due dates under its new id.
    EXPECT_GT(FDm.SaveAndProcessSchedule(plain, approver), tid);
    EXPECT_EQ(approver.OfferedDates(), (QStringList{"2024-03-15", "2024-04-15", "2024-05-15"}));
    EXPECT_EQ(approver.Offered.at(0).AutoId, plain.Id);
    EXPECT_EQ(NextDate(plain.Id), "2024-06-15");

    TTransaction from;
    from.Date = Day(2024, 5, 20);
    from.AmountOut = 3;
    // The schedule becomes random, with no end date and hold off.
    FDm.FillScheduleFromTransaction(from, plain);
    EXPECT_EQ(plain.ScheduleType, stRandom);
    EXPECT_EQ(plain.EndDate, 0);
    EXPECT_FALSE(plain.Hold);
}

TEST_F(Processing, TheRecurringListAndItsDueCount) {
    const int dueHeld = AddSchedule(stMonthly, Day(2024, 5, 20), 0, true);
    AddSchedule(stMonthly, Day(2024, 5, 21), 0, true);               // tomorrow
    AddSchedule(stMonthly, Day(2024, 5, 1), Day(2024, 4, 30), true); // ended
    AddSchedule(stMonthly, Day(2024, 5, 1), Day(2024, 5, 1), true);  // ends on its date
    const int random = AddSchedule(stRandom, Day(2024, 5, 1), Day(2024, 9, 1), true);
    AddSchedule(stMonthly, Day(2024, 5, 1)); // not held
    // Clears the random schedule's next date, to check how a missing date is listed.
    FDm.Database().Execute("UPDATE schedule SET tnext = NULL WHERE atid = " +
                           QString::number(random));
    FDm.RefreshRecurring();
    TMemTable& table = FDm.tmSchedule();
    // Every schedule row is listed, due or not.
    ASSERT_EQ(table.RecordCount(), 6);
    // Computed at call time from the fixture's clock, so `SetNow` below changes it without a
    // refresh.
    EXPECT_EQ(FDm.getDueScheduleCount(), 2);
    SetNow(QDate(2024, 5, 20), QTime(0, 0));
    EXPECT_EQ(FDm.getDueScheduleCount(), 1) << "a next date of today is due once the day began";

    EXPECT_EQ(table.Value(u"atid").toInt(), dueHeld);
    EXPECT_EQ(table.Value(u"name").toString(), "Rent");
    EXPECT_EQ(table.Value(u"outflow").toDouble(), 100);
    ASSERT_TRUE(table.Locate(table.FieldIndex(u"atid"), random));
    // A missing next date is listed as today.
    EXPECT_EQ(table.Value(u"tnext").toDouble(), Day(2024, 5, 20)) << "missing: today";
    // A random schedule is listed with no end date even though it has one stored.
    EXPECT_TRUE(table.Value(u"tend").isNull()) << "no end date for a random one";

    // Refreshing keeps the current row.
    FDm.RefreshRecurring();
    EXPECT_EQ(table.Value(u"atid").toInt(), random) << "the current row stays";
    // Reloading with an id positions the table on that schedule.
    FDm.LoadrecurringToMemoryTable(dueHeld);
    EXPECT_EQ(table.Value(u"atid").toInt(), dueHeld);
}

TEST_F(Processing, NothingWithoutAnOpenFile) {
    const int atid = AddSchedule(stMonthly, Day(2024, 3, 15));
    // With the connection closed, every call returns 0 and the approver stays unused.
    FDm.DBConnectionClose();
    TScriptedApprover approver;
    TTransaction t;
    t.AutoId = atid;
    EXPECT_EQ(FDm.TryProcessSchedule([](TTransaction&) {}, 0), 0);
    EXPECT_EQ(FDm.getDueScheduleCount(), 0);
    EXPECT_EQ(FDm.AddScheduledTransaction(t), 0);
    EXPECT_EQ(FDm.ShowForApprove(approver, 0), 0);
    EXPECT_EQ(FDm.ProcessSchedule(atid, approver), 0);
    EXPECT_EQ(approver.Calls, 0);
}

} // namespace
} // namespace quillory::test
