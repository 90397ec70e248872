/*
 * Checks the period totals of a budget file against hand-worked figures: the actual income,
 * spending, net and running total of a selected month, the per-day totals, the expected amounts
 * that recurring rules add, and the balance colour derived from two amounts. Selection calls
 * (selectMonth, selectDays) set the period, and refreshActual or refreshExpected must follow them
 * before period() shows new figures. The colour tests split a ColorCode into channels so that
 * failures print readably.
 */
#include "budget/period_totals.h"
#include "budget_fixture.h"

namespace quillory::test {
namespace {

using Totals = BudgetFile;

// Defaulted equality lets EXPECT_EQ compare whole colours.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The lowest byte is red, the next is green and the third is blue. For example 0x0068FF66 gives
// (102, 255, 104).
Rgb rgb(ColorCode c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
            static_cast<int>(c >> 16 & 0xFF)};
}

// gtest calls this to print an Rgb in failure messages.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// June totals: in = 3000 + 10.15 refund + 5.25 uncategorised = 3015.40; out = 1200 + 85.40 + 20 +
// 1.11 + 50 = 1356.51; net = 1658.89. The running total adds the 2000 from 31 May, giving 3658.89.
TEST_F(Totals, AMonthWithIncomeExpenseRefundAndUncategorisedTransactions) {
    const int groceries = addCategory("Groceries", ctExpense);
    addTransaction(day(2024, 5, 31), 2000, 0, m_salary); // before: running total only
    addTransaction(day(2024, 6, 1), 3000, 0, m_salary);
    addTransaction(day(2024, 6, 1), 0, 1200, m_rent);
    addTransaction(day(2024, 6, 5), 0, 85.40, groceries);
    addTransaction(day(2024, 6, 5), 10.15, 0, groceries, ttRefund);
    addTransaction(day(2024, 6, 5), 0, 20, 0);             // no category
    addTransaction(day(2024, 6, 5), 5.25, 0, 0, ttIncome); // no category: a refund by day
    addTransaction(day(2024, 6, 10), 0, 1.11, 999);        // a category that is gone
    addTransaction(day(2024, 6, 30), 0, 50, m_salary);     // out on an income category
    addTransaction(day(2024, 7, 1), 0, 1200, m_rent);      // after: nowhere
    m_dm.categories().load();

    // The month, and any single day of it, show the whole month.
    for (const bool oneDay : {false, true}) {
        SCOPED_TRACE(oneDay ? "one day" : "month");
        // A point halfway through 17 June selects that day alone. fromDate and toDate become 17
        // and 18 June, while the totals stay those of the whole month.
        if (oneDay)
            m_dm.totals().selectDays(day(2024, 6, 17) + 0.5, 0);
        else
            m_dm.totals().selectMonth(day(2024, 6, 17));
        m_dm.totals().refreshActual();
        const PeriodTotals& t = m_dm.totals().period();
        EXPECT_EQ(t.fromDate, oneDay ? day(2024, 6, 17) : day(2024, 6, 1));
        EXPECT_EQ(t.toDate, oneDay ? day(2024, 6, 18) : day(2024, 7, 1));
        EXPECT_EQ(t.totalIn, 3015.40);
        EXPECT_EQ(t.totalOut, 1356.51);
        EXPECT_EQ(t.netIncome, 1658.89);
        EXPECT_EQ(t.runningTotal, 3658.89);
        // Days 1, 5, 10 and 30 have transactions, so the count is 4, although day 30's expense on
        // an income category appears in none of the three daily figures. Day 5's refund is 10.15 +
        // 5.25 = 15.40.
        EXPECT_EQ(t.dailyTotals.count(), 4);
        const std::tuple<int, double, double, double> days[] = {{1, 3000, 1200, 0},
                                                                {5, 0, 105.40, 15.40},
                                                                {10, 0, 1.11, 0},
                                                                {30, 0, 0, 0},
                                                                {2, 0, 0, 0}};
        for (const auto& [day, income, expense, refund] : days) {
            EXPECT_EQ(t.dailyTotals.totalIncome(day), income) << day;
            EXPECT_EQ(t.dailyTotals.totalExpense(day), expense) << day;
            EXPECT_EQ(t.dailyTotals.totalRefund(day), refund) << day;
        }
    }
    // The running total before a date sums everything strictly earlier: 2000 before 1 June,
    // nothing before 31 May.
    EXPECT_EQ(m_dm.totals().initialRunningTotal(day(2024, 6, 1)), 2000);
    EXPECT_EQ(m_dm.totals().initialRunningTotal(day(2024, 5, 31)), 0);

    // August has no transactions, yet its running total carries July's 1200 of rent: 3658.89 −
    // 1200 = 2458.89.
    m_dm.totals().selectMonth(day(2024, 8, 1));
    m_dm.totals().refreshActual();
    EXPECT_EQ(m_dm.totals().period().totalIn, 0);
    EXPECT_EQ(m_dm.totals().period().totalOut, 0);
    EXPECT_EQ(m_dm.totals().period().netIncome, 0);
    EXPECT_EQ(m_dm.totals().period().dailyTotals.count(), 0);
    EXPECT_EQ(m_dm.totals().period().runningTotal, 2458.89);
    EXPECT_EQ(rgb(getBalanceColor(m_dm.totals().period().totalIn, m_dm.totals().period().totalOut)),
              (Rgb{255, 255, 104}));
}

// A selection across two months widens to whole months [1 June, 1 August): 10 + 20 + 40 = 70.
// Daily totals are keyed by day of month, so day 1 sums June's 10 and July's 20.
TEST_F(Totals, ThePeriodSpanningMonthsCoversThemWhole) {
    addTransaction(day(2024, 6, 1), 10, 0, m_salary);
    addTransaction(day(2024, 7, 1), 20, 0, m_salary);
    addTransaction(day(2024, 7, 31), 40, 0, m_salary);
    addTransaction(day(2024, 8, 1), 80, 0, m_salary);
    m_dm.totals().selectDays(day(2024, 6, 28), day(2024, 7, 3));
    EXPECT_EQ(m_dm.totals().period().monthRange().from, day(2024, 6, 1));
    EXPECT_EQ(m_dm.totals().period().monthRange().to, day(2024, 8, 1));
    m_dm.totals().refreshActual();
    EXPECT_EQ(m_dm.totals().period().totalIn, 70);
    EXPECT_EQ(m_dm.totals().period().dailyTotals.totalIncome(1), 30) << "day 1 of both months";
}

TEST_F(Totals, ExpectedAmountsOfRecurringTransactions) {
    struct Case {
        const char* what;
        int stype;
        DayNumber next;
        DayNumber end;
        bool hold;
        DayNumber month;
        double in, out;
    };
    const double none = 0;
    const Case cases[] = {
        {"monthly, its month", stMonthly, day(2024, 6, 10), 0, false, day(2024, 6, 1), 0, 100},
        {"monthly, the month after", stMonthly, day(2024, 6, 10), 0, false, day(2024, 7, 1), 0,
         100},
        {"monthly, the month before", stMonthly, day(2024, 6, 10), 0, false, day(2024, 5, 1), 0,
         none},
        {"monthly, overdue since April", stMonthly, day(2024, 4, 10), 0, false, day(2024, 6, 1), 0,
         100},
        {"weekly from 3 June", stWeekly, day(2024, 6, 3), 0, false, day(2024, 6, 30), 0, 400},
        {"weekly ending 15 June", stWeekly, day(2024, 6, 1), day(2024, 6, 15), false,
         day(2024, 6, 1), 0, 300},
        {"ended in May", stWeekly, day(2024, 5, 27), day(2024, 5, 31), false, day(2024, 6, 1), 0,
         none},
        {"held, income", stMonthly, day(2024, 6, 10), 0, true, day(2024, 6, 1), 100, 0},
        {"random", stRandom, day(2024, 6, 10), 0, false, day(2024, 6, 1), 0, none},
        {"no rule, in the month", 15, day(2024, 6, 10), 0, false, day(2024, 6, 1), 0, 100},
        {"no rule, before", 15, day(2024, 5, 10), 0, false, day(2024, 6, 1), 0, none},
        {"daily from years ago", stDaily, day(2020, 1, 1), 0, false, day(2024, 2, 1), 0, 2900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each rule is 100 either in or out; it is removed after its case so the cases do not add
        // up. Weekly from 3 June counts 3, 10, 17 and 24 June (400), and ending on 15 June counts
        // 1, 8 and 15 (300). Daily in February 2024 counts 29 days (2900). An overdue monthly rule
        // counts once.
        const int atid =
            addRecurring(c.stype, c.next, c.end, c.hold, c.in > 0 ? 0 : 100, c.in > 0 ? 100 : 0);
        // The −1 starting values show that expected() writes both outputs.
        double in = -1, out = -1;
        m_dm.totals().expected(c.month, in, out);
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(out, c.out);
        m_dm.recurring().remove(atid);
    }
}

TEST_F(Totals, TheSideBarFiguresOfAMonthWorkedOutByHand) {
    addTransaction(day(2024, 5, 2), 1000, 0, m_salary);
    addTransaction(day(2024, 6, 1), 2500, 0, m_salary);
    addTransaction(day(2024, 6, 3), 0, 900.10, m_rent);
    // Expected out: 25.50 × 4 = 102 plus 10 × 3 = 30, giving 132. Expected in is the held 300.
    addRecurring(stWeekly, day(2024, 6, 3), 0, false, 25.50);             // 4 × 25.50
    addRecurring(stMonthly, day(2024, 6, 15), 0, true, 0, 300);           // held: counts
    addRecurring(stWeekly, day(2024, 6, 1), day(2024, 6, 15), false, 10); // 1, 8, 15 June
    addRecurring(stMonthly, day(2024, 7, 1), 0, false, 999);              // next month
    addRecurring(stRandom, day(2024, 6, 20), 0, false, 999);              // never expected
    m_dm.totals().selectMonth(day(2024, 6, 12));
    m_dm.totals().refreshActual();
    m_dm.totals().refreshExpected();
    const PeriodTotals& t = m_dm.totals().period();
    EXPECT_EQ(t.totalIn, 2500);
    EXPECT_EQ(t.totalOut, 900.10);
    EXPECT_EQ(t.netIncome, 1599.90);
    EXPECT_EQ(t.runningTotal, 2599.90);
    EXPECT_EQ(t.expectedIn, 300);
    EXPECT_EQ(t.expectedOut, 132);
    // 1599.90 + 300 − 132 = 1767.90, compared with a tolerance because the amounts are fractional
    // sums.
    EXPECT_DOUBLE_EQ(t.projectedNetIncome(), 1767.90);
    EXPECT_EQ(rgb(getBalanceColor(t.totalIn, t.totalOut)), (Rgb{102, 255, 104}));
    EXPECT_EQ(rgb(getBalanceColor(t.runningTotal, 0)), (Rgb{102, 255, 104}));
}

// Blue stays at 104. A surplus lowers red and a deficit lowers green, each down to 102 at most;
// equal amounts leave both at 255.
TEST(BalanceColor, TheRule) {
    const std::tuple<double, double, Rgb> cases[] = {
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
    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ(rgb(getBalanceColor(a, b)), expected) << a << " " << b;
}

// One recursive SQL statement inserts a million inflow rows inside a single transaction. Each raw
// inflow of 1000 reads back as 0.10, so the total is 100000.00. Rows go 33,334 per day from day 1,
// and day 30 holds the remaining 33,314 (3331.40).
TEST_F(Totals, AMillionTransactionsOfTenCentsAreExactToTheCent) {
    {
        SqliteTransaction transaction(m_dm.file().database());
        SqliteStatement insert = m_dm.file().database().prepare(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid) "
            "SELECT printf('2024-06-%02d', i / 33334 + 1), 1000, 0, ?1, 2 FROM n");
        insert.bind(1, m_salary).execute();
        transaction.commit();
    }
    m_dm.totals().selectMonth(day(2024, 6, 1));
    m_dm.totals().refreshActual();
    EXPECT_EQ(m_dm.totals().period().totalIn, 100000.00);
    EXPECT_EQ(m_dm.totals().period().runningTotal, 100000.00);
    EXPECT_EQ(QString::number(m_dm.totals().period().netIncome, 'f', 2), "100000.00");
    EXPECT_EQ(m_dm.totals().period().dailyTotals.totalIncome(1), 3333.40);  // 33,334 a day
    EXPECT_EQ(m_dm.totals().period().dailyTotals.totalIncome(30), 3331.40); // the rest
}

// The selection of June is made while the file is open. After close, selections are ignored, so
// fromDate stays 1 June; expected() leaves its outputs untouched at 7 and 8, and the running total
// is 0.
TEST_F(Totals, NothingWithoutAnOpenFile) {
    m_dm.totals().selectMonth(day(2024, 6, 1));
    m_dm.file().close();
    m_dm.totals().selectMonth(day(2024, 9, 1));
    m_dm.totals().selectDays(day(2024, 9, 1), 0);
    EXPECT_EQ(m_dm.totals().period().fromDate, day(2024, 6, 1));
    double in = 7, out = 8;
    m_dm.totals().expected(day(2024, 6, 1), in, out);
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(m_dm.totals().initialRunningTotal(day(2024, 6, 1)), 0);
}

} // namespace
} // namespace quillory::test
