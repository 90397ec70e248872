// The main window's refresh pass after a change of month, in a budget file of 1,000,000
// transactions over ten years: the period, the actual and running totals, the month's
// transactions into tmTransactions, the recurring list and the expected totals.

#include "app/prompter.h"
#include "app/settings_helper.h"
#include "db/application_schema.h"
#include "db/data_module.h"
#include "db/db_connection.h"
#include "db/db_schema.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

constexpr int kTransactions = 1000000;

// Rows in date order, about 274 a day from 2015-01-01, a few dozen recurring transactions.
void FillBudgetFile(const QString& fileName) {
    TDBConnection connection;
    if (!CreateBudgetFile(fileName).Ok || !connection.Open(fileName, {}).Ok())
        throw std::runtime_error("no budget file");
    TSqliteDatabase& db = connection.Database();
    TSqliteDBSchema(db).PerformCheck(TApplicationSchema());
    db.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Salary', 2), "
                              "('Rent', 1), ('Food', 1), ('Fun', 1)"));
    TSqliteTransaction transaction(db);
    TSqliteStatement insert = db.Prepare(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?1) INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                       "notes) SELECT date('2015-01-01', '+' || (i * 3653 / ?2) || ' days'), "
                       "CASE WHEN i % 10 = 0 THEN 1234500 ELSE 0 END, "
                       "CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 + i % 997 END, 1 + i % 4, "
                       "CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END, 'note ' || i FROM n"));
    insert.Bind(1, kTransactions - 1).Bind(2, kTransactions).Execute();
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

// The data module on that file, as the program holds it, in a home of its own.
class TBenchProgram {
public:
    TBenchProgram() {
        qputenv("HOME", FHome.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + "/.config").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (FHome.path() + "/Documents").toUtf8());
        const QString fileName = FHome.filePath(QStringLiteral("bench.qlyf"));
        FillBudgetFile(fileName);
        FDm = std::make_unique<Tdm>(FPrompter, &FStorage);
        FDm->SetCurrentBudgetFile(TBudgetFile{fileName, QStringLiteral("bench")});
        FDm->InitData();
        if (!FDm->CheckConnection())
            throw std::runtime_error("budget file not open");
    }
    Tdm& Dm() { return *FDm; }

private:
    QTemporaryDir FHome;
    TSilentPrompter FPrompter;
    TStorage FStorage;
    std::unique_ptr<Tdm> FDm;
};

TBenchProgram& Program() {
    static TBenchProgram program;
    return program;
}

// What TfmMain::ChangeMonth runs: every flag raised, one forced pass.
void RefreshPass(Tdm& dm, TDateTime day) {
    dm.UpdateMonth(day);
    dm.RefreshActualTotals();
    dm.RefreshTransactions(dm.Totals.FromDate, dm.Totals.ToDate - 1);
    dm.RefreshRecurring();
    dm.getDueScheduleCount();
    dm.RefreshExpectedTotals();
}

// Switching back and forth between two months: the first, one in the middle, the last.
void BM_RefreshPassMonth(benchmark::State& state) {
    Tdm& dm = Program().Dm();
    const QDate months[] = {{2015, 1, 15}, {2019, 6, 15}, {2024, 12, 15}};
    const QDate month = months[state.range(0)];
    int i = 0;
    for (auto _ : state) {
        // Alternate with the month before, so that no pass finds its own result cached.
        RefreshPass(dm, DateToDayNumber(i++ % 2 ? month : month.addMonths(-1)));
        benchmark::DoNotOptimize(dm.tmTransactions().RecordCount());
    }
    RefreshPass(dm, DateToDayNumber(month));
    state.counters["rows"] = dm.tmTransactions().RecordCount();
}
BENCHMARK(BM_RefreshPassMonth)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The parts of the pass on their own, for the last month.
void BM_RefreshTransactionsOnly(benchmark::State& state) {
    Tdm& dm = Program().Dm();
    dm.UpdateMonth(DateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state)
        dm.RefreshTransactions(dm.Totals.FromDate, dm.Totals.ToDate - 1);
}
BENCHMARK(BM_RefreshTransactionsOnly)->Unit(benchmark::kMillisecond);

void BM_ActualTotalsOnly(benchmark::State& state) {
    Tdm& dm = Program().Dm();
    dm.UpdateMonth(DateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state)
        dm.RefreshActualTotals();
}
BENCHMARK(BM_ActualTotalsOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
