// The Overview tab on a budget file of 1,000,000 transactions over ten years in 200 categories:
// each series beside the bare SQL it is built on, and the whole tab drawn and painted.

#include "app/prompter.h"
#include "app/settings_store.h"
#include "budget/overview_series.h"
#include "category_bench_program.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "session/budget_session.h"
#include "ui/main_window/overview_tab.h"

#include <QApplication>
#include <QChartView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// Rows in date order (arg 0) or scattered over the years (arg 1).
bench::CategoryBenchProgram& program(int scattered) {
    return bench::categoryProgram(scattered, false);
}

const DayNumber kDate = dateToDayNumber(QDate(2024, 6, 15));

int rowsOf(SqliteDatabase& db, const QString& sql, const char* from, const char* to) {
    SqliteStatement st = db.prepare(sql);
    st.bind(1, QString::fromLatin1(from)).bind(2, QString::fromLatin1(to));
    int rows = 0;
    while (st.step())
        ++rows;
    return rows;
}

// The bare query of the totals overview: 12 months of sums.
void BM_TotalsOverviewBareSql(benchmark::State& state) {
    SqliteDatabase& db = program(static_cast<int>(state.range(0))).dm().file().database();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rowsOf(db,
                   QStringLiteral("SELECT CAST(substr(tdate, 1, 4) AS INTEGER) * 12 + "
                                  "CAST(substr(tdate, 6, 2) AS INTEGER) - 1 AS ym, sum(inflow), "
                                  "sum(outflow) FROM transactions WHERE tdate >= ?1 AND tdate < ?2 "
                                  "GROUP BY ym"),
                   "2023-07-01", "2024-07-01"));
}
BENCHMARK(BM_TotalsOverviewBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole series: the sums, the balance before the window, 12 months of expected amounts.
void BM_TotalsOverview(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.overview().totals(kDate));
}
BENCHMARK(BM_TotalsOverview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bare query of the pie over the last 12 months, by category.
void BM_ExpensesPieBareSql(benchmark::State& state) {
    SqliteDatabase& db = program(static_cast<int>(state.range(0))).dm().file().database();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rowsOf(db,
                   QStringLiteral("SELECT t.catid, sum(CASE WHEN t.typeid = 2 THEN 0 ELSE "
                                  "t.inflow - t.outflow END) FROM transactions t WHERE t.tdate "
                                  ">= ?1 AND t.tdate < ?2 GROUP BY t.catid ORDER BY 2"),
                   "2023-07-01", "2024-07-01"));
}
BENCHMARK(BM_ExpensesPieBareSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pie: period 0 the month, 2 the last 12 months; grouping 0 categories, 1 groups.
void BM_ExpensesPie(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    const auto period = static_cast<PiePeriod>(state.range(1));
    const auto grouping = static_cast<PieGrouping>(state.range(2));
    std::size_t slices = 0;
    for (auto _ : state)
        slices = dm.overview().expenses(kDate, period, grouping, false).slices.size();
    state.counters["slices"] = static_cast<double>(slices);
}
BENCHMARK(BM_ExpensesPie)->ArgsProduct({{0, 1}, {0, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// What the refresh pass costs when the Overview tab is shown: both charts computed, rebuilt
// and the page shown painted (the pie over the last 12 months, all 200 categories).
void BM_DrawOverviewTab(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    OverviewTab tab(dm, [] { return kDate; });
    tab.resize(960, 640);
    tab.show();
    tab.pcCharts->setCurrentIndex(static_cast<int>(state.range(1)));
    tab.rbLast12Months->setChecked(true);
    tab.rbAllSlices->setChecked(true);
    QChartView* shown = state.range(1) == 0 ? tab.chTotals : tab.chExpenses;
    for (auto _ : state) {
        tab.refresh();
        benchmark::DoNotOptimize(shown->grab());
    }
    state.counters["slices"] = static_cast<double>(tab.expenses().slices.size());
}
BENCHMARK(BM_DrawOverviewTab)
    ->ArgNames({"scattered", "page"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
