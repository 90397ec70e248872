// The side bar's numbers for one month of a budget file holding 1,000,000 transactions over
// ten years, with a few dozen recurring transactions.

#include "budget/totals.h"
#include "db/application_schema.h"
#include "db/db_connection.h"
#include "db/db_schema.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

constexpr int kTransactions = 1000000;

// One file per order of entry: by date (as typed in) or scattered (old statements imported
// late), built once.
class TBenchFile {
public:
    explicit TBenchFile(bool scattered) {
        const QString fileName = FDir.filePath(QStringLiteral("bench.qlyf"));
        if (!CreateBudgetFile(fileName).Ok || !FConnection.Open(fileName, {}).Ok())
            throw std::runtime_error("no budget file");
        TSqliteDatabase& db = FConnection.Database();
        TSqliteDBSchema(db).PerformCheck(TApplicationSchema());
        db.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Salary', 2), "
                                  "('Rent', 1), ('Food', 1), ('Fun', 1)"));
        TSqliteTransaction transaction(db);
        // 3,653 days from 2015-01-01; about 274 transactions a day.
        const QString day = scattered ? QStringLiteral("(i * 7919) % 3653")
                                      : QStringLiteral("i * 3653 / %1").arg(kTransactions);
        TSqliteStatement insert = db.Prepare(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid) "
                "SELECT date('2015-01-01', '+' || (%1) || ' days'), "
                "CASE WHEN i % 10 = 0 THEN 1234500 ELSE 0 END, "
                "CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 + i % 997 END, "
                "1 + i % 4, CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END FROM n")
                .arg(day));
        insert.Bind(1, kTransactions - 1).Execute();
        TSqliteStatement schedule = db.Prepare(
            QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, "
                           "hold) VALUES (?1, ?2, 0, 500000, 2, 1, 0)"));
        for (int i = 0; i < 40; ++i) {
            schedule.Reset();
            schedule.Bind(1, QStringLiteral("2024-0%1-1%2").arg(1 + i % 6).arg(i % 10))
                .Bind(2, i % 15)
                .Execute();
        }
        transaction.Commit();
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
