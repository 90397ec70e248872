// The Overview tab's series on a real budget file, with figures worked out by hand.

#include "budget/category_summary.h"
#include "budget/overview_series.h"
#include "budget_fixture.h"
#include "model/chart_palette.h"

namespace quillory::test {
namespace {

class OverviewSeriesTest : public BudgetFile {
protected:
    ExpensesPie pie(DayNumber date, PieGrouping grouping = PieGrouping::Categories,
                    bool all = false, PiePeriod period = PiePeriod::Month) {
        return m_dm.overview().expenses(date, period, grouping, all);
    }
    // Expense categories "C1".."Cn", each spending its amount on 3 May 2024.
    std::vector<int> spend(const std::vector<double>& amounts) {
        std::vector<int> ids;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            ids.push_back(addCategory(QStringLiteral("C%1").arg(i + 1), ctExpense));
            addTransaction(day(2024, 5, 3), 0, amounts[i], ids.back(), ttExpense);
        }
        return ids;
    }
    static QStringList names(const std::vector<PieSlice>& slices) {
        QStringList list;
        for (const PieSlice& s : slices)
            list << QStringLiteral("%1=%2").arg(s.name).arg(s.value);
        return list;
    }
};

TEST_F(OverviewSeriesTest, TwelveMonthsOfActualPlusExpectedAndTheirRunningTotal) {
    // Before the window (August 2023 to July 2024): a balance of 750.
    addTransaction(day(2023, 7, 20), 1000, 0, m_salary, ttIncome);
    addTransaction(day(2023, 7, 31), 0, 250, m_rent, ttExpense);
    // August 2023 to May 2024, except November: salary 2000, rent 1200.
    for (QDate m(2023, 8, 1); m <= QDate(2024, 5, 1); m = m.addMonths(1)) {
        if (m.month() == 11)
            continue;
        addTransaction(dateToDayNumber(m), 2000, 0, m_salary, ttIncome);
        addTransaction(dateToDayNumber(m.addDays(4)), 0, 1200, m_rent, ttExpense);
    }
    addTransaction(day(2024, 1, 10), 50, 0, m_rent, ttRefund); // a refund is inflow
    addTransaction(day(2024, 8, 1), 0, 9999, m_rent);          // after the window
    // Expected: salary 1500 monthly from 25 May; rent 100 weekly on 3, 10 and 17 June; a
    // "Random" one never counts.
    addRecurring(stMonthly, day(2024, 5, 25), 0, false, 0, 1500);
    addRecurring(stWeekly, day(2024, 6, 3), day(2024, 6, 17), false, 100);
    addRecurring(stRandom, day(2024, 6, 10), 0, false, 999);

    // The calendar on July 2024, two months after today: June and July project.
    const std::vector<OverviewMonth> months = m_dm.overview().totals(day(2024, 7, 9));
    ASSERT_EQ(months.size(), 12u);
    struct Expected {
        int year, month;
        double income, expenses, net, running;
    };
    const Expected expected[] = {
        {2023, 8, 2000, 1200, 800, 1550},  {2023, 9, 2000, 1200, 800, 2350},
        {2023, 10, 2000, 1200, 800, 3150}, {2023, 11, 0, 0, 0, 3150}, // nothing: level
        {2023, 12, 2000, 1200, 800, 3950}, {2024, 1, 2050, 1200, 850, 4800},
        {2024, 2, 2000, 1200, 800, 5600},  {2024, 3, 2000, 1200, 800, 6400},
        {2024, 4, 2000, 1200, 800, 7200},  {2024, 5, 3500, 1200, 2300, 9500},
        {2024, 6, 1500, 300, 1200, 10700}, {2024, 7, 1500, 0, 1500, 12200},
    };
    for (std::size_t i = 0; i < months.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_EQ(months[i].monthIndex, 12 * e.year + e.month - 1);
        EXPECT_EQ(months[i].income, e.income);
        EXPECT_EQ(months[i].expenses, e.expenses);
        EXPECT_EQ(months[i].net, e.net);
        EXPECT_EQ(months[i].running, e.running);
    }
}

TEST_F(OverviewSeriesTest, NoFileOpenGivesEmptySeries) {
    m_dm.file().close();
    EXPECT_TRUE(m_dm.overview().totals(day(2024, 5, 1)).empty());
    EXPECT_TRUE(pie(day(2024, 5, 1)).slices.empty());
}

TEST_F(OverviewSeriesTest, IncomeAboveSpendingNineSlicesOtherAndNetIncome) {
    // Income 1000, spending 600 in eleven categories; a twelfth was refunded more than it spent.
    addTransaction(day(2024, 5, 1), 1000, 0, m_salary, ttIncome);
    spend({100, 90, 80, 70, 60, 50, 40, 30, 30, 25, 25});
    const int refunded = addCategory("Refunded", ctExpense);
    addTransaction(day(2024, 5, 2), 0, 50, refunded, ttExpense);
    addTransaction(day(2024, 5, 9), 80, 0, refunded, ttRefund);
    addTransaction(day(2024, 5, 9), 0, 30, refunded, ttExpense); // net refund 0 -> no slice
    addTransaction(day(2024, 4, 30), 0, 500, m_rent);            // another month

    ExpensesPie p = pie(day(2024, 5, 20));
    EXPECT_EQ(p.income, 1000);
    EXPECT_EQ(p.spending, 600);
    EXPECT_EQ(names(p.slices),
              QStringList({"C1=100", "C2=90", "C3=80", "C4=70", "C5=60", "C6=50", "C7=40", "C8=30",
                           "C9=30", "Other=50", "Net Income=400"}));
    EXPECT_TRUE(p.incomeSlices.empty());
    // Palette colours in order; "Other" takes the next without keeping the counter there.
    EXPECT_EQ(p.slices[0].color, getColor(0));
    EXPECT_EQ(p.slices[8].color, getColor(8));
    EXPECT_EQ(p.slices[9].color, getColor(11)); // C10 and C11 took 9 and 10
    EXPECT_EQ(p.slices[10].color, clWindow);
    EXPECT_EQ(m_dm.overview().colorCounter(), 10);

    // "All": every category, no "Other"; the categories keep the colours they got.
    p = pie(day(2024, 5, 20), PieGrouping::Categories, true);
    ASSERT_EQ(p.slices.size(), 12u);
    EXPECT_EQ(p.slices[10].name, "C11");
    EXPECT_EQ(p.slices[10].color, getColor(10));
    EXPECT_EQ(p.slices[11].name, "Net Income");
    EXPECT_EQ(m_dm.overview().colorCounter(), 10);
}

TEST_F(OverviewSeriesTest, SpendingAboveIncomeTenSlicesAndTheIncomePie) {
    addTransaction(day(2024, 5, 1), 500, 0, m_salary, ttIncome);
    spend({70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 50, 50});
    const ExpensesPie p = pie(day(2024, 5, 20));
    EXPECT_EQ(p.spending, 800);
    ASSERT_EQ(p.slices.size(), 11u);
    EXPECT_EQ(p.slices[9].name, "C10");
    EXPECT_EQ(names({p.slices.back()}), QStringList({"Other=100"}));
    EXPECT_EQ(names(p.incomeSlices), QStringList({"Income=500", "Overspent=300"}));
    EXPECT_EQ(p.incomeSlices[0].color, getColor(13)); // after "Other" (12)
    EXPECT_EQ(p.incomeSlices[1].color, getColor(14));
}

TEST_F(OverviewSeriesTest, EqualIncomeAndSpendingNeitherNetIncomeNorSecondPie) {
    addTransaction(day(2024, 5, 1), 600, 0, m_salary, ttIncome);
    spend({400, 200});
    const ExpensesPie p = pie(day(2024, 5, 20));
    EXPECT_EQ(names(p.slices), QStringList({"C1=400", "C2=200"}));
    EXPECT_TRUE(p.incomeSlices.empty());
}

TEST_F(OverviewSeriesTest, OwnColoursStayAndDefaultsLastUntilTheCategoriesReload) {
    Category red;
    red.name = QStringLiteral("Red");
    red.categoryType = ctExpense;
    red.backColor = 0x0000FF;
    ASSERT_TRUE(m_dm.categories().add(red).ok);
    addTransaction(day(2024, 5, 3), 0, 10, red.id);
    addTransaction(day(2024, 5, 3), 0, 20, m_rent);
    ExpensesPie p = pie(day(2024, 5, 20));
    ASSERT_EQ(p.slices.size(), 2u);
    EXPECT_EQ(p.slices[0].color, getColor(0)); // Rent: the first palette colour
    EXPECT_EQ(p.slices[1].color, 0x0000FFu);   // Red: its own, no palette colour taken
    EXPECT_EQ(m_dm.overview().colorCounter(), 0);
    EXPECT_EQ(m_dm.categories().byId(clsAll, m_rent)->backColorDefault, getColor(0));
    // Reloading the categories forgets it: Rent takes the next colour.
    m_dm.categories().load();
    p = pie(day(2024, 5, 20));
    EXPECT_EQ(p.slices[0].color, getColor(1));
}

TEST_F(OverviewSeriesTest, MissingCategoriesAndGroups) {
    Category food;
    food.name = QStringLiteral("Food");
    food.categoryType = ctExpense;
    food.backColor = clWindow;
    food.groupName = QStringLiteral("Home");
    ASSERT_TRUE(m_dm.categories().add(food).ok);
    addTransaction(day(2024, 5, 3), 0, 40, food.id);
    addTransaction(day(2024, 5, 3), 0, 30, m_rent); // no group: "Unassigned"
    addTransaction(day(2024, 5, 3), 0, 20, 999);    // a category that does not exist
    addTransaction(day(2024, 5, 3), 0, 10, 0);      // none

    ExpensesPie p = pie(day(2024, 5, 20));
    EXPECT_EQ(names(p.slices),
              QStringList({"Food=40", "Rent=30", "Category # \u00A3999=20", "Unknown=10"}));
    p = pie(day(2024, 5, 20), PieGrouping::Groups);
    EXPECT_EQ(names(p.slices), QStringList({"Home=40", "Unknown=30", "Unassigned=30"}));
    // Groups always take palette colours, in order after the four the categories took.
    EXPECT_EQ(p.slices[0].color, getColor(4));
    EXPECT_EQ(p.slices[2].color, getColor(6));
}

TEST_F(OverviewSeriesTest, PeriodsAroundTheCalendarsDate) {
    struct Case {
        PiePeriod period;
        const char* from;
    };
    for (const Case& c :
         {Case{PiePeriod::Month, "2024-03-01"}, Case{PiePeriod::YearToDate, "2024-01-01"},
          Case{PiePeriod::Last12Months, "2023-04-01"}}) {
        DayNumber from = 0;
        DayNumber to = 0;
        piePeriodRange(c.period, day(2024, 3, 17), from, to);
        EXPECT_EQ(text(from), c.from);
        EXPECT_EQ(text(to), "2024-04-01");
    }
    // The 12 months of March 2024: 1 April 2023 to 31 March 2024.
    addTransaction(day(2023, 3, 31), 0, 1000, m_rent);
    addTransaction(day(2023, 4, 1), 0, 10, m_rent);
    addTransaction(day(2024, 3, 31), 0, 5, m_rent);
    addTransaction(day(2024, 4, 1), 0, 1000, m_rent);
    const ExpensesPie p =
        pie(day(2024, 3, 17), PieGrouping::Categories, false, PiePeriod::Last12Months);
    EXPECT_EQ(p.spending, 15);
    EXPECT_EQ(expensesPieTitle(day(2024, 3, 17), PiePeriod::Last12Months, PieGrouping::Groups),
              "Expenses for March, 2024, Last 12 Months, by groups");
    EXPECT_EQ(expensesPieTitle(day(2024, 3, 17), PiePeriod::Month, PieGrouping::Categories),
              "Expenses for March, 2024, by categories");
}

} // namespace
} // namespace quillory::test
