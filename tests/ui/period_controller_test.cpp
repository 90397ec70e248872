// The period and the refresh cycle of the main window, without a window: a recorder stands in
// for the views and notes each call in order.

#include "ui/main_window/period_controller.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <utility>

namespace quillory::test {
namespace {

using Step = PeriodController::Step;

class RecordedViews final : public PeriodController::IViews {
public:
    bool open = true;
    // The DirtyView whose tab is shown.
    int shownTab = PeriodController::dvTransactions;
    QStringList calls;

    bool budgetFileOpen() const override { return open; }
    bool isShown(PeriodController::DirtyView view) const override { return view == shownTab; }
    void runStep(Step step) override {
        static const char* const names[] = {"ActualTotals",   "Transactions", "Recurring",
                                            "ExpectedTotals", "Categories",   "Overview",
                                            "DaySummary"};
        // A pass while the Transactions tab is shown: the category summary and the charts wait.
        const QStringList kTransactionsTabPass{"ActualTotals", "Transactions", "Recurring",
                                               "ExpectedTotals", "DaySummary"};
        calls.append(QString::fromLatin1(names[static_cast<int>(step)]));
    }
    void loadMonth(DayNumber day) override { calls.append("loadMonth " + text(day)); }
    void loadDay(DayNumber day) override { calls.append("loadDay " + text(day)); }
    void clearMultiSelection() override { calls.append("clearMultiSelection"); }
    void locateDay(DayNumber day) override { calls.append("locateDay " + text(day)); }

    // The calls since the last take.
    QStringList take() { return std::exchange(calls, {}); }

private:
    static QString text(DayNumber day) { return dayNumberToDate(day).toString(Qt::ISODate); }
};

DayNumber june(int day) {
    return dateToDayNumber(QDate(2024, 6, day));
}

const QStringList kFullPass{"ActualTotals", "Transactions", "Recurring", "ExpectedTotals",
                            "Categories",   "Overview",     "DaySummary"};
// A pass while the Transactions tab is shown: the category summary and the charts wait.
const QStringList kTransactionsTabPass{"ActualTotals", "Transactions", "Recurring",
                                       "ExpectedTotals", "DaySummary"};

TEST(PeriodController, APassRunsTheStaleViewsInOrderAndCleansThem) {
    RecordedViews views;
    PeriodController period(views);
    EXPECT_EQ(period.dirtyViews(), 0);
    // A pass with nothing stale does nothing, not even the day summary.
    period.refresh(true);
    period.markDirty(0, true);
    EXPECT_TRUE(views.take().isEmpty());

    period.markDirty(PeriodController::dvAll, true, true);
    EXPECT_EQ(views.take(), kFullPass);
    EXPECT_EQ(period.dirtyViews(), 0);
    EXPECT_EQ(period.transactionsReloads(), 1);
    period.refresh(true);
    EXPECT_TRUE(views.take().isEmpty());

    // Marking alone runs nothing; flags gather until a pass.
    period.markDirty(PeriodController::dvScheduleTotals, false);
    period.markDirty(PeriodController::dvActualTotals, false);
    EXPECT_TRUE(views.take().isEmpty());
    EXPECT_EQ(period.dirtyViews(),
              PeriodController::dvScheduleTotals | PeriodController::dvActualTotals);
    period.refresh(false);
    EXPECT_EQ(views.take(), (QStringList{"ActualTotals", "ExpectedTotals", "DaySummary"}));
}

TEST(PeriodController, ViewsOnHiddenTabsWaitForTheirTab) {
    RecordedViews views;
    PeriodController period(views);
    views.shownTab = PeriodController::dvOverview;
    period.markDirty(PeriodController::dvAll, true);
    EXPECT_EQ(views.take(), (QStringList{"ActualTotals", "Recurring", "ExpectedTotals", "Overview",
                                         "DaySummary"}));
    EXPECT_EQ(period.dirtyViews(),
              PeriodController::dvTransactions | PeriodController::dvCategories);
    EXPECT_EQ(period.transactionsReloads(), 0);

    // Showing a tab runs what waited for it, and only that.
    views.shownTab = PeriodController::dvCategories;
    period.refresh(false);
    EXPECT_EQ(views.take(), (QStringList{"Categories", "DaySummary"}));
    views.shownTab = PeriodController::dvTransactions;
    period.refresh(false);
    EXPECT_EQ(views.take(), (QStringList{"Transactions", "DaySummary"}));
    EXPECT_EQ(period.transactionsReloads(), 1);
    period.refresh(false);
    EXPECT_TRUE(views.take().isEmpty());
}

TEST(PeriodController, WithoutABudgetFileTotalsWaitAndTheRecurringFlagIsDropped) {
    RecordedViews views;
    PeriodController period(views);
    views.open = false;
    period.markDirty(PeriodController::dvAll, true, true);
    EXPECT_EQ(views.take(), (QStringList{"Transactions", "Categories", "Overview", "DaySummary"}));
    EXPECT_EQ(period.dirtyViews(),
              PeriodController::dvActualTotals | PeriodController::dvScheduleTotals);
    views.open = true;
    period.refresh(false);
    EXPECT_EQ(views.take(), (QStringList{"ActualTotals", "ExpectedTotals", "DaySummary"}));
}

TEST(PeriodController, ClicksChangeTheMonthOrMoveTheRow) {
    RecordedViews views;
    PeriodController period(views);
    period.setMonth(june(15));
    EXPECT_EQ(period.month(), 202406);
    EXPECT_EQ(period.firstDay(), june(1));
    EXPECT_EQ(period.lastDay(), june(30));
    EXPECT_TRUE(period.showsMonthOf(june(30)));
    EXPECT_FALSE(period.showsMonthOf(dateToDayNumber(QDate(2024, 7, 1))));
    EXPECT_TRUE(views.take().isEmpty());

    // Another day of the month loads nothing.
    period.dayClicked(june(3));
    EXPECT_EQ(views.take(), QStringList{"locateDay 2024-06-03"});

    // A day of another month loads that month, refreshes what is shown, then finds the day.
    period.dayClicked(dateToDayNumber(QDate(2024, 2, 29)));
    EXPECT_EQ(period.month(), 202402);
    EXPECT_EQ(period.firstDay(), dateToDayNumber(QDate(2024, 2, 1)));
    EXPECT_EQ(period.lastDay(), dateToDayNumber(QDate(2024, 2, 29)));
    EXPECT_EQ(views.take(), (QStringList{"loadMonth 2024-02-29"} + kTransactionsTabPass +
                             QStringList{"clearMultiSelection", "locateDay 2024-02-29"}));
    // The double-click that ends with that click does nothing.
    period.dayDoubleClicked(dateToDayNumber(QDate(2024, 2, 29)));
    EXPECT_TRUE(views.take().isEmpty());
    EXPECT_FALSE(period.dayNarrowed());
}

TEST(PeriodController, DoubleClickNarrowsToADayAndBack) {
    RecordedViews views;
    PeriodController period(views);
    period.setMonth(june(15));
    period.dayClicked(june(4));
    period.dayDoubleClicked(june(4));
    EXPECT_TRUE(period.dayNarrowed());
    EXPECT_EQ(period.narrowedDay(), june(4));
    EXPECT_EQ(views.take(), (QStringList{"locateDay 2024-06-04", "loadDay 2024-06-04",
                                         "Transactions", "DaySummary"}));

    // While narrowed, a click moves the one-day view and refreshes what is shown.
    period.dayClicked(june(3));
    EXPECT_TRUE(period.dayNarrowed());
    EXPECT_EQ(period.narrowedDay(), june(3));
    EXPECT_EQ(views.take(), (QStringList{"loadDay 2024-06-03"} + kTransactionsTabPass));

    // A double-click on the narrowed day returns to the month.
    period.dayDoubleClicked(june(3));
    EXPECT_FALSE(period.dayNarrowed());
    EXPECT_EQ(period.month(), 202406);
    EXPECT_EQ(views.take(), (QStringList{"loadMonth 2024-06-03", "Transactions", "DaySummary",
                                         "clearMultiSelection", "locateDay 2024-06-03"}));

    // Opening the file again leaves the narrowed day.
    period.dayClicked(june(9));
    period.dayDoubleClicked(june(9));
    ASSERT_TRUE(period.dayNarrowed());
    views.take();
    period.reopen(june(9));
    EXPECT_FALSE(period.dayNarrowed());
    EXPECT_EQ(views.take(), QStringList{"loadMonth 2024-06-09"});
}

} // namespace
} // namespace quillory::test
