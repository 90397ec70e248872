/*
 * Checks the budget totals of a file built by the fixture. Transactions and schedules are added
 * first. A month or a range of days is then chosen with UpdateMonth or UpdateDays. Totals are read
 * only after RefreshActualTotals or RefreshExpectedTotals has run. The chosen days set FromDate
 * and ToDate, but the sums and DailyTotals cover each whole month the range touches, and
 * RunningTotal also adds everything before that month. GetBalanceColor turns two amounts into a
 * colour, which Rgb splits into bytes with red as the low byte.
 */
#include "budget/totals.h"
#include "budget_fixture.h"

namespace quillory::test {
namespace {

using Totals = BudgetFile;

struct TRgb {
    int R, G, B;
    bool operator==(const TRgb&) const = default;
};

// Red comes from the lowest byte, green from the next and blue from the third, so the expected
// triples below read as bytes from low to high.
TRgb Rgb(TColor c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
            static_cast<int>(c >> 16 & 0xFF)};
}

// Lets gtest print a mismatched colour as (R, G, B) instead of an unreadable struct.
void PrintTo(const TRgb& c, std::ostream* os) {
    *os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

TEST_F(Totals, AMonthWithIncomeExpenseRefundAndUncategorisedTransactions) {
    const int groceries = AddCategory("Groceries", ctExpense);
    AddTransaction(Day(2024, 5, 31), 2000, 0, FSalary); // before: running total only
    AddTransaction(Day(2024, 6, 1), 3000, 0, FSalary);
    AddTransaction(Day(2024, 6, 1), 0, 1200, FRent);
    AddTransaction(Day(2024, 6, 5), 0, 85.40, groceries);
    AddTransaction(Day(2024, 6, 5), 10.15, 0, groceries, ttRefund);
    AddTransaction(Day(2024, 6, 5), 0, 20, 0);             // no category
    AddTransaction(Day(2024, 6, 5), 5.25, 0, 0, ttIncome); // no category: a refund by day
    AddTransaction(Day(2024, 6, 10), 0, 1.11, 999);        // a category that is gone
    AddTransaction(Day(2024, 6, 30), 0, 50, FSalary);      // out on an income category
    AddTransaction(Day(2024, 7, 1), 0, 1200, FRent);       // after: nowhere
    FDm.LoadCategories();

    // The month, and any single day of it, show the whole month.
    for (const bool oneDay : {false, true}) {
        SCOPED_TRACE(oneDay ? "one day" : "month");
        // A noon start is cut to its day, and an end of 0 makes the range that single day, 17 to
        // 18 June, while the sums below stay those of all June.
        if (oneDay)
            FDm.UpdateDays(Day(2024, 6, 17) + 0.5, 0);
        else
            FDm.UpdateMonth(Day(2024, 6, 17));
        FDm.RefreshActualTotals();
        const TBudgetTotals& t = FDm.Totals;
        EXPECT_EQ(t.FromDate, oneDay ? Day(2024, 6, 17) : Day(2024, 6, 1));
        EXPECT_EQ(t.ToDate, oneDay ? Day(2024, 6, 18) : Day(2024, 7, 1));
        EXPECT_EQ(t.TotalIn, 3015.40);
        EXPECT_EQ(t.TotalOut, 1356.51);
        EXPECT_EQ(t.NetIncome, 1658.89);
        EXPECT_EQ(t.RunningTotal, 3658.89);
        EXPECT_EQ(t.DailyTotals.Count(), 4);
        // Day 5 sums its two outflows, 85.40 + 20, as expense and both inflows, 10.15 and the
        // uncategorised 5.25, as refund rather than income. The 50 out on the income category on
        // day 30 lands in no daily column, and day 2, with no transactions, reads as zero.
        const std::tuple<int, double, double, double> days[] = {{1, 3000, 1200, 0},
                                                                {5, 0, 105.40, 15.40},
                                                                {10, 0, 1.11, 0},
                                                                {30, 0, 0, 0},
                                                                {2, 0, 0, 0}};
        for (const auto& [day, income, expense, refund] : days) {
            EXPECT_EQ(t.DailyTotals.GetTotalIncome(day), income) << day;
            EXPECT_EQ(t.DailyTotals.GetTotalExpense(day), expense) << day;
            EXPECT_EQ(t.DailyTotals.GetTotalRefund(day), refund) << day;
        }
    }
    // Only days before the given date count, so 31 May's 2000 counts for 1 June but not for 31 May
    // itself.
    EXPECT_EQ(FDm.GetInitialRunningTotal(Day(2024, 6, 1)), 2000);
    EXPECT_EQ(FDm.GetInitialRunningTotal(Day(2024, 5, 31)), 0);

    FDm.UpdateMonth(Day(2024, 8, 1));
    FDm.RefreshActualTotals();
    EXPECT_EQ(FDm.Totals.TotalIn, 0);
    EXPECT_EQ(FDm.Totals.TotalOut, 0);
    EXPECT_EQ(FDm.Totals.NetIncome, 0);
    EXPECT_EQ(FDm.Totals.DailyTotals.Count(), 0);
    // August has no transactions, yet its running total carries June's 3658.89 less July's 1200
    // rent.
    EXPECT_EQ(FDm.Totals.RunningTotal, 2458.89);
    EXPECT_EQ(Rgb(GetBalanceColor(FDm.Totals.TotalIn, FDm.Totals.TotalOut)), (TRgb{255, 255, 104}));
}

TEST_F(Totals, ThePeriodSpanningMonthsCoversThemWhole) {
    AddTransaction(Day(2024, 6, 1), 10, 0, FSalary);
    AddTransaction(Day(2024, 7, 1), 20, 0, FSalary);
    AddTransaction(Day(2024, 7, 31), 40, 0, FSalary);
    AddTransaction(Day(2024, 8, 1), 80, 0, FSalary);
    // Days 28 June to 3 July widen to the whole of June and July, so 10 + 20 + 40 = 70 and the 1
    // August salary is left out.
    FDm.UpdateDays(Day(2024, 6, 28), Day(2024, 7, 3));
    EXPECT_EQ(FDm.Totals.MonthRange().From, Day(2024, 6, 1));
    EXPECT_EQ(FDm.Totals.MonthRange().To, Day(2024, 8, 1));
    FDm.RefreshActualTotals();
    EXPECT_EQ(FDm.Totals.TotalIn, 70);
    EXPECT_EQ(FDm.Totals.DailyTotals.GetTotalIncome(1), 30) << "day 1 of both months";
}

TEST_F(Totals, ExpectedAmountsOfRecurringTransactions) {
    struct TCase {
        const char* What;
        int Stype;
        TDateTime Next;
        TDateTime End;
        bool Hold;
        TDateTime Month;
        double In, Out;
    };
    const double none = 0;
    // Weekly from 3 June meets 3, 10, 17 and 24 June, so 4 × 100. The one ending 15 June meets 1,
    // 8 and 15 June, so the end date itself counts. An overdue monthly counts once, not once per
    // missed month. Code 15 counts once if its next date lies in the month. Daily in February 2024
    // gives 29 × 100.
    const TCase cases[] = {
        {"monthly, its month", stMonthly, Day(2024, 6, 10), 0, false, Day(2024, 6, 1), 0, 100},
        {"monthly, the month after", stMonthly, Day(2024, 6, 10), 0, false, Day(2024, 7, 1), 0,
         100},
        {"monthly, the month before", stMonthly, Day(2024, 6, 10), 0, false, Day(2024, 5, 1), 0,
         none},
        {"monthly, overdue since April", stMonthly, Day(2024, 4, 10), 0, false, Day(2024, 6, 1), 0,
         100},
        {"weekly from 3 June", stWeekly, Day(2024, 6, 3), 0, false, Day(2024, 6, 30), 0, 400},
        {"weekly ending 15 June", stWeekly, Day(2024, 6, 1), Day(2024, 6, 15), false,
         Day(2024, 6, 1), 0, 300},
        {"ended in May", stWeekly, Day(2024, 5, 27), Day(2024, 5, 31), false, Day(2024, 6, 1), 0,
         none},
        {"held, income", stMonthly, Day(2024, 6, 10), 0, true, Day(2024, 6, 1), 100, 0},
        {"random", stRandom, Day(2024, 6, 10), 0, false, Day(2024, 6, 1), 0, none},
        {"no rule, in the month", 15, Day(2024, 6, 10), 0, false, Day(2024, 6, 1), 0, 100},
        {"no rule, before", 15, Day(2024, 5, 10), 0, false, Day(2024, 6, 1), 0, none},
        {"daily from years ago", stDaily, Day(2020, 1, 1), 0, false, Day(2024, 2, 1), 0, 2900},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The fifth argument is the outflow and the sixth the inflow, so an expense case puts 100
        // out and an income case 100 in.
        const int atid =
            AddSchedule(c.Stype, c.Next, c.End, c.Hold, c.In > 0 ? 0 : 100, c.In > 0 ? 100 : 0);
        // Starting both at -1 shows that GetExpectedTotals writes both outputs, zero included.
        double in = -1, out = -1;
        EXPECT_TRUE(FDm.GetExpectedTotals(c.Month, in, out));
        EXPECT_EQ(in, c.In);
        EXPECT_EQ(out, c.Out);
        // Deleting the schedule keeps each case's expected totals down to its own schedule.
        FDm.DeleteSchedule(atid);
    }
}

TEST_F(Totals, TheSideBarFiguresOfAMonthWorkedOutByHand) {
    AddTransaction(Day(2024, 5, 2), 1000, 0, FSalary);
    AddTransaction(Day(2024, 6, 1), 2500, 0, FSalary);
    AddTransaction(Day(2024, 6, 3), 0, 900.10, FRent);
    AddSchedule(stWeekly, Day(2024, 6, 3), 0, false, 25.50);             // 4 × 25.50
    AddSchedule(stMonthly, Day(2024, 6, 15), 0, true, 0, 300);           // held: counts
    AddSchedule(stWeekly, Day(2024, 6, 1), Day(2024, 6, 15), false, 10); // 1, 8, 15 June
    AddSchedule(stMonthly, Day(2024, 7, 1), 0, false, 999);              // next month
    AddSchedule(stRandom, Day(2024, 6, 20), 0, false, 999);              // never expected
    FDm.UpdateMonth(Day(2024, 6, 12));
    FDm.RefreshActualTotals();
    FDm.RefreshExpectedTotals();
    const TBudgetTotals& t = FDm.Totals;
    EXPECT_EQ(t.TotalIn, 2500);
    EXPECT_EQ(t.TotalOut, 900.10);
    EXPECT_EQ(t.NetIncome, 1599.90);
    // The 1000 of 2 May plus June's net 1599.90.
    EXPECT_EQ(t.RunningTotal, 2599.90);
    // ExpectedIn is the held monthly 300. ExpectedOut 132 is 4 × 25.50 = 102 plus 3 × 10, so the
    // projected net is 1599.90 + 300 − 132 = 1767.90.
    EXPECT_EQ(t.ExpectedIn, 300);
    EXPECT_EQ(t.ExpectedOut, 132);
    EXPECT_DOUBLE_EQ(t.ProjectedNetIncome(), 1767.90);
    EXPECT_EQ(Rgb(GetBalanceColor(t.TotalIn, t.TotalOut)), (TRgb{102, 255, 104}));
    EXPECT_EQ(Rgb(GetBalanceColor(t.RunningTotal, 0)), (TRgb{102, 255, 104}));
}

TEST(BalanceColor, TheRule) {
    // Green means the first amount exceeds the second and red the opposite. Pale yellow means they
    // are equal or differ too little to move the truncated shade. Blue stays 104 throughout.
    const std::tuple<double, double, TRgb> cases[] = {
        {0, 0, {255, 255, 104}},       // nothing: pale yellow
        {500, 500, {255, 255, 104}},   // equality
        {1000, 900, {210, 255, 104}},  // surplus 100: 255 - trunc(300 / 1000 * 153)
        {900, 1000, {255, 210, 104}},  // deficit 100 of 1000 spent
        {3, 2, {102, 255, 104}},       // surplus of exactly a third: the formula gives 102
        {1000, 600, {102, 255, 104}},  // more than a third: full green
        {600, 1000, {255, 102, 104}},  // full red
        {-5, 0, {255, 102, 104}},      // a negative running total
        {5, 0, {102, 255, 104}},       // a positive one
        {0, -5, {102, 255, 104}},      // negative spending counts as income
        {0.3, 0.2, {102, 255, 104}},   // decided on exact amounts, not on rounding errors
        {100, 99.99, {255, 255, 104}}, // a cent short of equality: trunc gives 0
    };
    for (const auto& [a, b, rgb] : cases)
        EXPECT_EQ(Rgb(GetBalanceColor(a, b)), rgb) << a << " " << b;
}

TEST_F(Totals, AMillionTransactionsOfTenCentsAreExactToTheCent) {
    {
        // One statement inside one transaction inserts the whole million rows. The expected
        // 100000.00 means each stored inflow of 1000 counts as 0.10.
        TSqliteTransaction transaction(FDm.Database());
        // i / 33334 + 1 puts rows 0 to 33333 on day 1 and the last 33,314 rows on day 30, hence
        // 3333.40 and 3331.40 below.
        TSqliteStatement insert = FDm.Database().Prepare(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid) "
            "SELECT printf('2024-06-%02d', i / 33334 + 1), 1000, 0, ?1, 2 FROM n");
        insert.Bind(1, FSalary).Execute();
        transaction.Commit();
    }
    FDm.UpdateMonth(Day(2024, 6, 1));
    FDm.RefreshActualTotals();
    EXPECT_EQ(FDm.Totals.TotalIn, 100000.00);
    EXPECT_EQ(FDm.Totals.RunningTotal, 100000.00);
    // Printed with two decimals, the net income must show no drift from summing a million amounts.
    EXPECT_EQ(QString::number(FDm.Totals.NetIncome, 'f', 2), "100000.00");
    EXPECT_EQ(FDm.Totals.DailyTotals.GetTotalIncome(1), 3333.40);  // 33,334 a day
    EXPECT_EQ(FDm.Totals.DailyTotals.GetTotalIncome(30), 3331.40); // the rest
}

// Once the file is closed, choosing a month or days leaves FromDate as it was. GetExpectedTotals
// still returns true yet leaves its outputs untouched, and the initial running total is 0.
TEST_F(Totals, NothingWithoutAnOpenFile) {
    FDm.UpdateMonth(Day(2024, 6, 1));
    FDm.DBConnectionClose();
    FDm.UpdateMonth(Day(2024, 9, 1));
    FDm.UpdateDays(Day(2024, 9, 1), 0);
    EXPECT_EQ(FDm.Totals.FromDate, Day(2024, 6, 1));
    double in = 7, out = 8;
    EXPECT_TRUE(FDm.GetExpectedTotals(Day(2024, 6, 1), in, out));
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(FDm.GetInitialRunningTotal(Day(2024, 6, 1)), 0);
}

} // namespace
} // namespace quillory::test
