// The side bar's numbers for one month of a budget file holding 1,000,000 transactions over
// ten years, with a few dozen recurring transactions.

#include "budget/totals.h"
#include "db/db_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "large_budget_file.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// One file per order of entry: by date (as typed in) or scattered (old statements imported
// late), built once.
class TBenchFile {
public:
    explicit TBenchFile(bool scattered) {
        const QString fileName = FDir.filePath(QStringLiteral("bench.qlyf"));
        if (!CreateBudgetFile(fileName).Ok || !FConnection.Open(fileName, {}).Ok())
            throw std::runtime_error("no budget file");
        bench::FillLargeBudgetFile(FConnection.Database(), scattered, false);
    }
    TSqliteDatabase& Database() { return FConnection.Database(); }

private:
    QTemporaryDir FDir;
    TDBConnection FConnection;
};

TBenchFile& File(bool scattered) {
    static std::unique_ptr<TBenchFile> files[2];
    auto& file = files[scattered ? 1 : 0];
    if (!file)
        file = std::make_unique<TBenchFile>(scattered);
    return *file;
}

const TCategoryLookup kNoCategories = [](int) -> const TCategory* { return nullptr; };

// The last month of the file: its running total covers every transaction.
void BM_MonthTotals(benchmark::State& state) {
    TSqliteDatabase& db = File(state.range(0) != 0).Database();
    TBudgetTotals totals;
    totals.UpdateMonth(DateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state) {
        totals.RefreshActualTotals(db, kNoCategories);
        totals.RefreshExpectedTotals(db);
        benchmark::DoNotOptimize(totals.RunningTotal);
    }
    state.SetLabel(state.range(0) ? "scattered entry" : "entered by date");
}
BENCHMARK(BM_MonthTotals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Its parts. The running total up to the end of the file, and up to half a year into it (the
// date index pays off there).
void BM_RunningTotal(benchmark::State& state) {
    TSqliteDatabase& db = File(state.range(0) != 0).Database();
    const TDateTime end = DateToDayNumber(state.range(1) ? QDate(2015, 7, 1) : QDate(2025, 1, 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetInitialRunningTotal(db, end));
    state.SetLabel(state.range(1) ? "half a year" : "ten years");
}
BENCHMARK(BM_RunningTotal)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ExpectedTotals(benchmark::State& state) {
    TSqliteDatabase& db = File(false).Database();
    const TDateTime month = DateToDayNumber(QDate(2024, 12, 1));
    for (auto _ : state) {
        double in = 0, out = 0;
        GetExpectedTotals(db, month, in, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ExpectedTotals)->Unit(benchmark::kMillisecond);

} // namespace
