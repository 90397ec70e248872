// The side bar's numbers for one month of a budget file holding 1,000,000 transactions over
// ten years, with a few dozen recurring transactions.

#include "budget/period_totals.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "large_budget_file.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// One file per order of entry: by date (as typed in) or scattered (old statements imported
// late), built once.
class BenchFile {
public:
    explicit BenchFile(bool scattered) {
        const QString fileName = m_dir.filePath(QStringLiteral("bench.qlyf"));
        if (!createBudgetFile(fileName).ok || !m_connection.open(fileName, {}).ok())
            throw std::runtime_error("no budget file");
        bench::fillLargeBudgetFile(m_connection.database(), scattered, false);
    }
    SqliteDatabase& database() { return m_connection.database(); }

private:
    QTemporaryDir m_dir;
    BudgetConnection m_connection;
};

BenchFile& file(bool scattered) {
    static std::unique_ptr<BenchFile> files[2];
    auto& file = files[scattered ? 1 : 0];
    if (!file)
        file = std::make_unique<BenchFile>(scattered);
    return *file;
}

const CategoryLookup kNoCategories = [](int) -> const Category* { return nullptr; };

// The last month of the file: its running total covers every transaction.
void BM_MonthTotals(benchmark::State& state) {
    SqliteDatabase& db = file(state.range(0) != 0).database();
    PeriodTotals totals;
    totals.updateMonth(dateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state) {
        totals.refreshActualTotals(db, kNoCategories);
        totals.refreshExpectedTotals(db);
        benchmark::DoNotOptimize(totals.runningTotal);
    }
    state.SetLabel(state.range(0) ? "scattered entry" : "entered by date");
}
BENCHMARK(BM_MonthTotals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Its parts. The running total up to the end of the file, and up to half a year into it (the
// date index pays off there).
void BM_RunningTotal(benchmark::State& state) {
    SqliteDatabase& db = file(state.range(0) != 0).database();
    const DayNumber end = dateToDayNumber(state.range(1) ? QDate(2015, 7, 1) : QDate(2025, 1, 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(getInitialRunningTotal(db, end));
    state.SetLabel(state.range(1) ? "half a year" : "ten years");
}
BENCHMARK(BM_RunningTotal)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ExpectedTotals(benchmark::State& state) {
    SqliteDatabase& db = file(false).database();
    const DayNumber month = dateToDayNumber(QDate(2024, 12, 1));
    for (auto _ : state) {
        double in = 0, out = 0;
        getExpectedTotals(db, month, in, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ExpectedTotals)->Unit(benchmark::kMillisecond);

} // namespace
