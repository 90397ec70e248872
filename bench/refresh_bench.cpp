// The main window's refresh pass after a change of month, in a budget file of 1,000,000
// transactions over ten years: the period, the actual and running totals, the month's
// transactions into tmTransactions, the recurring list and the expected totals.

#include "app/prompter.h"
#include "app/settings_helper.h"
#include "db/data_module.h"
#include "db/db_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "large_budget_file.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// Rows in date order, with notes, as the grid shows them.
void FillBudgetFile(const QString& fileName) {
    TDBConnection connection;
    if (!CreateBudgetFile(fileName).Ok || !connection.Open(fileName, {}).Ok())
        throw std::runtime_error("no budget file");
    bench::FillLargeBudgetFile(connection.Database(), false, true);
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
