// The Categories tab on a budget file of 1,000,000 transactions over ten years in 200
// categories: the month summary (the bare query), the transactions of one category, the trend,
// and the whole refresh the tab runs (summary into its table, the current category's
// transactions, the trend).

#include "app/prompter.h"
#include "app/settings_store.h"
#include "budget/category_summary.h"
#include "category_bench_program.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "session/budget_session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// Rows in date order (arg 0) or scattered over the years (arg 1).
bench::CategoryBenchProgram& program(int scattered) {
    return bench::categoryProgram(scattered, true);
}

// June and December of the last year: half a year and a whole year to date.
const QDate kMonths[] = {{2024, 6, 15}, {2024, 12, 15}};

SummaryDates datesOf(const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    return SummaryDates::of(dateToDayNumber(first), dateToDayNumber(first.addMonths(1)));
}

void BM_MonthSummaryQuery(benchmark::State& state) {
    SqliteDatabase& db = program(static_cast<int>(state.range(0))).dm().file().database();
    const SummaryDates dates = datesOf(kMonths[state.range(1)]);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = categorySummary(db, SummaryKind::Month, dates).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_MonthSummaryQuery)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Last12MonthsQuery(benchmark::State& state) {
    SqliteDatabase& db = program(static_cast<int>(state.range(0))).dm().file().database();
    const SummaryDates dates = datesOf(kMonths[1]);
    for (auto _ : state)
        benchmark::DoNotOptimize(categorySummary(db, SummaryKind::ByGroupLast12Months, dates));
}
BENCHMARK(BM_Last12MonthsQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CategoryTransactions(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    const SummaryDates dates = datesOf(kMonths[1]);
    std::size_t rows = 0;
    for (auto _ : state)
        rows = dm.summaries().transactions(3, dates.monthStart, dates.monthEnd - 1).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CategoryTransactions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CategoryTrend(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.summaries().trend(3, ctExpense, dateToDayNumber(kMonths[1])));
}
BENCHMARK(BM_CategoryTrend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the Categories tab runs when it is shown after a change: the summary into its table,
// the current category's transactions, the trend.
void BM_CategoriesTabRefresh(benchmark::State& state) {
    BudgetSession& dm = program(static_cast<int>(state.range(0))).dm();
    const QDate month = kMonths[state.range(1)];
    int i = 0;
    for (auto _ : state) {
        // Alternate with the month before, so that no pass finds its own result cached.
        const QDate day = i++ % 2 ? month : month.addMonths(-1);
        dm.totals().selectMonth(dateToDayNumber(day));
        dm.summaries().refresh(3);
        benchmark::DoNotOptimize(dm.summaries().trend(3, ctExpense, dateToDayNumber(day)));
    }
    state.counters["rows"] = dm.summaries().categoriesTable().recordCount();
    state.counters["transactions"] = dm.summaries().categoryTransactionsTable().recordCount();
}
BENCHMARK(BM_CategoriesTabRefresh)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
