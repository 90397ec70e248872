// The main window's refresh pass after a change of month, in a budget file of 1,000,000
// transactions over ten years: the period, the actual and running totals, the month's
// transactions into transactionsTable, the recurring list and the expected totals.

#include "app/prompter.h"
#include "app/settings_store.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "large_budget_file.h"
#include "session/budget_session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// Rows in date order, with notes, as the grid shows them.
void fillBudgetFile(const QString& fileName) {
    BudgetConnection connection;
    if (!createBudgetFile(fileName).ok || !connection.open(fileName, {}).ok())
        throw std::runtime_error("no budget file");
    bench::fillLargeBudgetFile(connection.database(), false, true);
}

// The data module on that file, as the program holds it, in a home of its own.
class BenchProgram {
public:
    BenchProgram() {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (m_home.path() + "/Documents").toUtf8());
        const QString fileName = m_home.filePath(QStringLiteral("bench.qlyf"));
        fillBudgetFile(fileName);
        m_dm = std::make_unique<BudgetSession>(m_prompter, &m_storage);
        m_dm->file().setCurrent(BudgetFileEntry{fileName, QStringLiteral("bench")});
        m_dm->load();
        if (!m_dm->file().isOpen())
            throw std::runtime_error("budget file not open");
    }
    BudgetSession& dm() { return *m_dm; }

private:
    QTemporaryDir m_home;
    SilentPrompter m_prompter;
    SettingsStore m_storage;
    std::unique_ptr<BudgetSession> m_dm;
};

BenchProgram& program() {
    static BenchProgram program;
    return program;
}

// What MainWindow::changeMonth runs: every flag raised, one forced pass.
void refreshPass(BudgetSession& dm, DayNumber day) {
    dm.totals().selectMonth(day);
    dm.totals().refreshActual();
    dm.transactions().refresh(dm.totals().period().fromDate, dm.totals().period().toDate - 1);
    dm.recurring().refresh();
    dm.recurring().dueCount();
    dm.totals().refreshExpected();
}

// Switching back and forth between two months: the first, one in the middle, the last.
void BM_RefreshPassMonth(benchmark::State& state) {
    BudgetSession& dm = program().dm();
    const QDate months[] = {{2015, 1, 15}, {2019, 6, 15}, {2024, 12, 15}};
    const QDate month = months[state.range(0)];
    int i = 0;
    for (auto _ : state) {
        // Alternate with the month before, so that no pass finds its own result cached.
        refreshPass(dm, dateToDayNumber(i++ % 2 ? month : month.addMonths(-1)));
        benchmark::DoNotOptimize(dm.transactions().table().recordCount());
    }
    refreshPass(dm, dateToDayNumber(month));
    state.counters["rows"] = dm.transactions().table().recordCount();
}
BENCHMARK(BM_RefreshPassMonth)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The parts of the pass on their own, for the last month.
void BM_RefreshTransactionsOnly(benchmark::State& state) {
    BudgetSession& dm = program().dm();
    dm.totals().selectMonth(dateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state)
        dm.transactions().refresh(dm.totals().period().fromDate, dm.totals().period().toDate - 1);
}
BENCHMARK(BM_RefreshTransactionsOnly)->Unit(benchmark::kMillisecond);

// The bare SQL of the month the pass shows: its rows, stepped.
void BM_MonthBareSql(benchmark::State& state) {
    SqliteDatabase& db = program().dm().file().database();
    int rows = 0;
    for (auto _ : state) {
        SqliteStatement st = db.prepare(QStringLiteral(
            "SELECT tid, tdate, inflow, outflow, catid, typeid, notes FROM transactions "
            "WHERE tdate >= '2024-12-01' AND tdate < '2025-01-01'"));
        rows = 0;
        while (st.step())
            ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_MonthBareSql)->Unit(benchmark::kMillisecond);

void BM_ActualTotalsOnly(benchmark::State& state) {
    BudgetSession& dm = program().dm();
    dm.totals().selectMonth(dateToDayNumber(QDate(2024, 12, 15)));
    for (auto _ : state)
        dm.totals().refreshActual();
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
