// The category summaries on a real budget file, with figures worked out by hand.

#include "budget/category_summary.h"
#include "budget_fixture.h"
#include "db/search_filter.h"

#include <QLocale>

namespace quillory::test {
namespace {

// Fixture on the shared budget file (m_dm, with the Salary and Rent categories in m_salary and
// m_rent) that adds two helpers: month() runs a summary for a whole calendar month, and row()
// picks one category's row out of the result.
class CategorySummaryTest : public BudgetFile {
protected:
    // The month summary of the month of date.
    std::vector<CategorySummaryRow> month(DayNumber date, SummaryKind kind = SummaryKind::Month) {
        // Any day of the month is accepted; it is reduced to the first of that month, and the end
        // is the first of the next month, which is excluded. For example 20 May 2024 gives 1 May
        // to 1 June.
        const QDate d = dayNumberToDate(date);
        const DayNumber first = dateToDayNumber(QDate(d.year(), d.month(), 1));
        // SummaryDates::of derives the year start and the 12-month window from these two bounds,
        // so the same month serves every SummaryKind.
        return categorySummary(
            m_dm.file().database(), kind,
            SummaryDates::of(first, dateToDayNumber(dayNumberToDate(first).addMonths(1))));
    }
    // Linear search by category id. The pointer points into rows, so it is valid only while that
    // vector lives.
    static const CategorySummaryRow* row(const std::vector<CategorySummaryRow>& rows, int catid) {
        for (const CategorySummaryRow& r : rows)
            if (r.catid == catid)
                return &r;
        // Returns nullptr for a category with no row; the tests ASSERT_TRUE on it before
        // dereferencing.
        return nullptr;
    }
};

// The month end is exclusive, and the 12-month window starts twelve months before that end: from 1
// June 2024 back to 1 June 2023.
TEST(SummaryDates, MonthYearAndTwelveMonthWindow) {
    // May 2024.
    SummaryDates d = SummaryDates::of(day(2024, 5, 1), day(2024, 6, 1));
    EXPECT_EQ(text(d.monthStart), "2024-05-01");
    EXPECT_EQ(text(d.monthEnd), "2024-06-01");
    EXPECT_EQ(text(d.yearStart), "2024-01-01");
    EXPECT_EQ(text(d.windowStart), "2023-06-01");
    // December: the year start is 1 January of that year; the month ends with the year.
    d = SummaryDates::of(day(2024, 12, 1), day(2025, 1, 1));
    EXPECT_EQ(text(d.monthEnd), "2025-01-01");
    EXPECT_EQ(text(d.yearStart), "2024-01-01");
    // For December the window start and the year start coincide, because the month end is 1
    // January of the next year.
    EXPECT_EQ(text(d.windowStart), "2024-01-01");
    // March 2024 (a leap year between): the 12 months start on 1 April 2023.
    d = SummaryDates::of(day(2024, 3, 1), day(2024, 4, 1));
    EXPECT_EQ(text(d.windowStart), "2023-04-01");
    // A single selected day takes its whole month.
    d = SummaryDates::of(day(2024, 3, 17), day(2024, 3, 18));
    EXPECT_EQ(text(d.monthStart), "2024-03-01");
    EXPECT_EQ(text(d.monthEnd), "2024-04-01");
}

// For the four kinds listed, the three month-start parameters and toDate are the same; only
// fromDate changes, taking the window start for the last-12-months kind and the year start
// otherwise.
TEST(SummaryDates, TheFiveParameters) {
    const SummaryDates d = SummaryDates::of(day(2024, 3, 1), day(2024, 4, 1));
    for (SummaryKind kind : {SummaryKind::Month, SummaryKind::ByColor,
                             SummaryKind::ByGroupYearToDate, SummaryKind::ByGroupLast12Months}) {
        const SummaryParameters p = summaryParameters(kind, d);
        EXPECT_EQ(text(p.fromDate1), "2024-03-01");
        EXPECT_EQ(text(p.fromDate2), "2024-03-01");
        EXPECT_EQ(text(p.fromDate3), "2024-03-01");
        EXPECT_EQ(text(p.toDate), "2024-04-01");
        EXPECT_EQ(text(p.fromDate),
                  kind == SummaryKind::ByGroupLast12Months ? "2023-04-01" : "2024-01-01");
    }
}

// Salary has no May transactions, so its month count is 0 while its year figures are still filled
// in. Income nets in minus out (500 − 20 = 480). Rent nets out minus in: 200 + 100 out and 50
// refunded gives 250. Its May figures are the 100 spent and the 50 refunded, so its count is 2.
TEST_F(CategorySummaryTest, IncomeAndExpenseCategoriesNetTheirYear) {
    // Salary: 500 in (January), 20 out (February): YTD net 480.
    addTransaction(day(2024, 1, 25), 500, 0, m_salary, ttIncome);
    addTransaction(day(2024, 2, 3), 0, 20, m_salary, ttExpense);
    // Rent: 300 spent, 50 refunded: YTD net 250. Some of it in May, the summary's month.
    addTransaction(day(2024, 4, 1), 0, 200, m_rent);
    addTransaction(day(2024, 5, 2), 0, 100, m_rent);
    addTransaction(day(2024, 5, 9), 50, 0, m_rent, ttRefund);
    // Outside the year and outside the month: not counted.
    addTransaction(day(2023, 12, 31), 0, 1000, m_rent);
    // 1 June is the exclusive month end, so this 1000 falls outside both the month and the
    // year-to-date.
    addTransaction(day(2024, 6, 1), 0, 1000, m_rent);
    const int unused = addCategory("Unused", ctExpense);

    const auto rows = month(day(2024, 5, 20));
    // The three rows are Rent, Salary and the new Unused.
    ASSERT_EQ(rows.size(), 3u); // no missing-category row without such transactions
    const CategorySummaryRow* salary = row(rows, m_salary);
    ASSERT_TRUE(salary);
    EXPECT_EQ(salary->ctypeid, ctIncome);
    EXPECT_EQ(salary->count, 0);
    EXPECT_EQ(salary->inflowYTD, 500);
    EXPECT_EQ(salary->outflowYTD, 20);
    EXPECT_EQ(salary->ytdNet, 480);
    const CategorySummaryRow* rent = row(rows, m_rent);
    ASSERT_TRUE(rent);
    EXPECT_EQ(rent->ctypeid, ctExpense);
    EXPECT_EQ(rent->count, 2);
    EXPECT_EQ(rent->inflow, 50);
    EXPECT_EQ(rent->outflow, 100);
    EXPECT_EQ(rent->inflowYTD, 50);
    EXPECT_EQ(rent->outflowYTD, 300);
    EXPECT_EQ(rent->ytdNet, 250);
    // A category without transactions: a zero row.
    const CategorySummaryRow* none = row(rows, unused);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->name, "Unused");
    EXPECT_EQ(none->count, 0);
    // One check covers all three year figures of the empty category.
    EXPECT_EQ(none->inflowYTD + none->outflowYTD + none->ytdNet, 0);
    // Ordered by name.
    EXPECT_EQ(rows[0].name, "Rent");
    EXPECT_EQ(rows[1].name, "Salary");
    EXPECT_EQ(rows[2].name, "Unused");
}

// A thousand outflows of 0.10 on days 1 to 28 must sum to exactly 100.0. EXPECT_EQ allows no
// tolerance, so binary rounding errors must not build up in the sum.
TEST_F(CategorySummaryTest, SumsAreExactOverManyCents) {
    for (int i = 0; i < 1000; ++i)
        addTransaction(day(2024, 5, 1 + i % 28), 0, 0.10, m_rent);
    const auto rows = month(day(2024, 5, 1));
    EXPECT_EQ(row(rows, m_rent)->outflow, 100.0);
    EXPECT_EQ(row(rows, m_rent)->count, 1000);
}

// Category id 0 and the unknown id 999 both fold into one row with catid 0. In May it holds 10 + 5
// out and 2 refunded (count 3). The March 7 adds to the year only: 15 + 7 = 22 out, and 22 − 2 =
// 20 net.
TEST_F(CategorySummaryTest, TransactionsWithoutAValidCategoryGatherInOneRow) {
    addTransaction(day(2024, 5, 3), 0, 10, 0);
    addTransaction(day(2024, 5, 4), 0, 5, 999); // a category that does not exist
    addTransaction(day(2024, 5, 5), 2, 0, 0, ttRefund);
    addTransaction(day(2024, 3, 5), 0, 7, 0); // the year only
    const auto rows = month(day(2024, 5, 1));
    ASSERT_EQ(rows.size(), 3u);
    const CategorySummaryRow* missing = row(rows, 0);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name, "");
    EXPECT_EQ(missing->ctypeid, 0);
    EXPECT_EQ(missing->count, 3);
    EXPECT_EQ(missing->outflow, 15);
    EXPECT_EQ(missing->inflow, 2);
    EXPECT_EQ(missing->outflowYTD, 22);
    EXPECT_EQ(missing->ytdNet, 20); // not income: out minus in
    // In the group reports it has the type key 2.
    const auto groups = month(day(2024, 5, 1), SummaryKind::ByGroupYearToDate);
    // In the group kinds, ctypeid carries a report key instead of the category type, so the
    // missing-category row sorts under its own key.
    EXPECT_EQ(row(groups, 0)->ctypeid, kReportMissingKey);
    EXPECT_EQ(row(groups, m_rent)->ctypeid, kReportExpenseKey);
    EXPECT_EQ(row(groups, m_salary)->ctypeid, kReportIncomeKey);
    // Its transactions list: those of no category and of the missing one.
    EXPECT_EQ(m_dm.summaries().transactions(0, day(2024, 5, 1), day(2024, 5, 31)).size(), 3u);
}

// December's year runs from 1 January 2024, so 2023-12-31 is left out, and 2025-01-01 lies past
// the exclusive month end. That leaves 4 for the month and 2 + 4 = 6 for the year.
TEST_F(CategorySummaryTest, DecemberCountsFromTheFirstOfJanuary) {
    addTransaction(day(2023, 12, 31), 0, 1, m_rent);
    addTransaction(day(2024, 1, 1), 0, 2, m_rent);
    addTransaction(day(2024, 12, 31), 0, 4, m_rent);
    addTransaction(day(2025, 1, 1), 0, 8, m_rent);
    const auto rows = month(day(2024, 12, 10));
    EXPECT_EQ(row(rows, m_rent)->outflow, 4);
    EXPECT_EQ(row(rows, m_rent)->outflowYTD, 6);
}

// For this kind the YTD fields carry the 12-month window [1 April 2023, 1 April 2024): 2 + 4 = 6,
// with both edge days outside excluded. The year-to-date kind for the same month counts only the 4
// from March 2024.
TEST_F(CategorySummaryTest, TheLast12MonthsOfMarch2024StartOnTheFirstOfApril2023) {
    addTransaction(day(2023, 3, 31), 0, 1, m_rent);
    addTransaction(day(2023, 4, 1), 0, 2, m_rent);
    addTransaction(day(2024, 3, 31), 0, 4, m_rent);
    addTransaction(day(2024, 4, 1), 0, 8, m_rent);
    const auto rows = month(day(2024, 3, 1), SummaryKind::ByGroupLast12Months);
    EXPECT_EQ(row(rows, m_rent)->outflowYTD, 6);
    EXPECT_EQ(row(rows, m_rent)->outflow, 4);
    // The year to date of the same month starts in January.
    EXPECT_EQ(row(month(day(2024, 3, 1), SummaryKind::ByGroupYearToDate), m_rent)->outflowYTD, 4);
}

TEST_F(CategorySummaryTest, ColourAndGroupSummariesOrderTheirRows) {
    Category food;
    food.name = "Food";
    food.categoryType = ctExpense;
    // The colour is given as a number, but the summary returns it as the stored text: "$00CCFFFF"
    // here and "clWindow" for the fixture's categories.
    food.backColor = 0x00CCFFFF;
    food.groupName = "Home";
    ASSERT_TRUE(m_dm.categories().add(food).ok);
    Category car;
    car.name = "Car";
    car.categoryType = ctExpense;
    car.backColor = 0x00CCFFFF;
    car.groupName = "Transport";
    ASSERT_TRUE(m_dm.categories().add(car).ok);
    // The colour summary sorts by that text, and '$' comes before 'c'. Car and Food therefore
    // precede Rent and Salary, and ties are broken by name.
    const auto colours = month(day(2024, 5, 1), SummaryKind::ByColor);
    ASSERT_EQ(colours.size(), 4u);
    // By the colour text as stored ("$00CCFFFF" before "clWindow"), then by name.
    EXPECT_EQ(colours[0].name, "Car");
    EXPECT_EQ(colours[1].name, "Food");
    EXPECT_EQ(colours[2].name, "Rent");
    EXPECT_EQ(colours[3].name, "Salary");
    EXPECT_EQ(colours[0].backColor, colours[1].backColor);
    EXPECT_EQ(colours[0].backColor, "$00CCFFFF");
    EXPECT_EQ(colours[2].backColor, "clWindow");
    // The colour kind leaves groupName empty, even though Food has the group "Home".
    EXPECT_TRUE(colours[1].groupName.isEmpty());
    // Group reports: income (10) before expense (20); within a type by group, then name.
    const auto groups = month(day(2024, 5, 1), SummaryKind::ByGroupYearToDate);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].name, "Salary");
    // Rent has no group, and the empty group sorts before "Home" and "Transport".
    EXPECT_EQ(groups[1].name, "Rent"); // no group
    EXPECT_EQ(groups[2].name, "Food");
    EXPECT_EQ(groups[2].groupName, "Home");
    EXPECT_EQ(groups[3].name, "Car");
}

// The trend is six monthly values ending with the month of the given date, here January to June
// 2024. Rent's March value is 30 − 10 = 20, so spending is out minus in and plots as a positive
// number. Salary's 800 lands in February, at index 1.
TEST_F(CategorySummaryTest, TheTrendCoversSixMonthsAndPlotsSpendingUpwards) {
    addTransaction(day(2023, 12, 31), 0, 99, m_rent); // before the window
    addTransaction(day(2024, 1, 5), 0, 100, m_rent);
    addTransaction(day(2024, 3, 5), 0, 30, m_rent);
    addTransaction(day(2024, 3, 6), 10, 0, m_rent, ttRefund);
    addTransaction(day(2024, 6, 30), 0, 7, m_rent);
    addTransaction(day(2024, 7, 1), 0, 99, m_rent); // after it
    addTransaction(day(2024, 2, 1), 800, 0, m_salary);
    SqliteDatabase& db = m_dm.file().database();
    EXPECT_EQ(categoryTrend(db, m_rent, ctExpense, day(2024, 6, 15)),
              (std::vector<double>{100, 0, 20, 0, 0, 7}));
    EXPECT_EQ(categoryTrend(db, m_salary, ctIncome, day(2024, 6, 15)),
              (std::vector<double>{0, 800, 0, 0, 0, 0}));
    // A month index is 12 × year + month − 1, so March is +2. monthIndexStart turns an index back
    // into the first day of that month.
    EXPECT_EQ(monthIndexOf(day(2024, 3, 31)), 12 * 2024 + 2);
    EXPECT_EQ(text(monthIndexStart(12 * 2024 + 11)), "2024-12-01");
}

TEST(CategorySearch, MatchesNamesAndTheBeginningOfAmounts) {
    // The default locale is saved and set to US English so the amount text uses '.' as the decimal
    // separator. It is put back at the end so later tests see the original locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The spaces around " 12.5 " do not stop the matches below.
    const QString s = normalizeSearch(" 12.5 ");
    EXPECT_TRUE(testCategoryFilter(s, "Food", 12.50, 0));
    EXPECT_TRUE(testCategoryFilter(s, "Food", 0, 12.59));
    // Amounts must begin with the search text: "12.5" matches 12.50 and 12.59 but not 112.50.
    EXPECT_FALSE(testCategoryFilter(s, "Food", 112.50, 0));
    EXPECT_FALSE(testCategoryFilter(s, "Food", 0, 0)); // an empty amount never matches
    // Names match a substring regardless of case, and an empty search matches everything.
    EXPECT_TRUE(testCategoryFilter(normalizeSearch("FOO"), "Seafood", 0, 0));
    EXPECT_FALSE(testCategoryFilter(normalizeSearch("bar"), "Seafood", 0, 0));
    EXPECT_TRUE(testCategoryFilter(QString(), "Anything", 0, 0));
    QLocale::setDefault(before);
}

// With May selected, the categories table holds Rent and Salary. refresh() makes the given id
// current and loads its transactions (Salary has one in May). After moving to Rent, its list holds
// the two May rows, since April's 112.5 is outside the period, and its outflow is 12.5 + 3 = 15.5.
TEST_F(CategorySummaryTest, TheSessionsSummaryFollowsThePeriodSearchAndCategory) {
    addTransaction(day(2024, 5, 2), 0, 12.5, m_rent);
    addTransaction(day(2024, 5, 3), 0, 3, m_rent);
    addTransaction(day(2024, 4, 3), 0, 112.5, m_rent);
    addTransaction(day(2024, 5, 7), 1000, 0, m_salary);
    m_dm.totals().selectMonth(day(2024, 5, 1));
    SessionSummaries& summaries = m_dm.summaries();
    summaries.refresh(m_salary);
    RecordTable& table = summaries.categoriesTable();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(summaries.currentCategoryId(), m_salary);
    EXPECT_EQ(summaries.categoryTransactionsTable().recordCount(), 1);
    ASSERT_TRUE(summaries.locateCategory(m_rent));
    summaries.refreshCategoryTransactions(0);
    EXPECT_EQ(summaries.categoryTransactionsTable().recordCount(), 2);
    EXPECT_EQ(table.value(u"typename").toString(), "Expense");
    EXPECT_EQ(table.value(u"outflow").toDouble(), 15.5);
    // A refresh keeps the current category.
    summaries.refresh(-1);
    EXPECT_EQ(summaries.currentCategoryId(), m_rent);
    // Searching hides the others.
    summaries.setSearch("sal");
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(summaries.currentCategoryId(), m_salary);
    summaries.setSearch("");
    EXPECT_EQ(table.recordCount(), 2);
    // The list window's ranges.
    DayNumber first = 0, last = 0;
    SessionSummaries::viewRange(1, day(2024, 6, 10), first, last);
    EXPECT_EQ(text(first), "2024-06-01");
    EXPECT_EQ(text(last), "2024-06-30");
    SessionSummaries::viewRange(2, day(2024, 6, 10), first, last);
    EXPECT_EQ(text(first), "2024-01-01");
    SessionSummaries::viewRange(3, day(2024, 3, 10), first, last);
    EXPECT_EQ(text(first), "2023-04-01");
    EXPECT_EQ(text(last), "2024-03-31");
}

// Names are trimmed before they are checked. A blank name and one of 32 characters are refused,
// and " rent " clashes with "Rent" despite the different case. None of these writes a row, so the
// count stays at the fixture's two.
TEST_F(CategorySummaryTest, BadNamesAreRefusedAndNothingIsWritten) {
    // Returns the count as text, which is why it is compared with "2".
    const auto count = [this] { return column("SELECT count(*) FROM categories").value(0); };
    Category c;
    c.categoryType = ctExpense;
    c.name = "   ";
    Result r = m_dm.categories().add(c);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Category name should not be empty.");
    c.name = QString(32, 'x');
    r = m_dm.categories().add(c);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "A category name has at most 31 characters.");
    c.name = " rent ";
    r = m_dm.categories().add(c);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Category \"rent\" already exists.");
    EXPECT_EQ(count(), "2");
    // Renaming a category to another's name is refused; keeping its own name is not.
    Category rent = *m_dm.categories().byId(0, m_rent);
    rent.name = "SALARY";
    // Updates use the same case-insensitive clash check as adds, but a category may keep its own
    // name.
    EXPECT_FALSE(m_dm.categories().update(rent).ok);
    rent.name = "Rent";
    rent.groupName = "Home";
    EXPECT_TRUE(m_dm.categories().update(rent).ok);
    EXPECT_EQ(m_dm.categories().byId(0, m_rent)->groupName, "Home");
}

// A range whose end is before its start fails with a message, sets deleted to 0 (it started at −1)
// and leaves the row in place. A one-day range includes that day, so the row on 2 May is deleted.
TEST_F(CategorySummaryTest, ABulkDeleteRangeEndingBeforeItStartsDeletesNothing) {
    addTransaction(day(2024, 5, 2), 0, 1, m_rent);
    int deleted = -1;
    const Result r = m_dm.transactions().removeInRange(day(2024, 5, 10), day(2024, 5, 1), deleted);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(column("SELECT count(*) FROM transactions").value(0), "1");
    EXPECT_TRUE(m_dm.transactions().removeInRange(day(2024, 5, 2), day(2024, 5, 2), deleted).ok);
    EXPECT_EQ(deleted, 1);
}

} // namespace
} // namespace quillory::test
