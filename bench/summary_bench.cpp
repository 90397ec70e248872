// The Categories tab on a budget file of 1,000,000 transactions over ten years in 200
// categories: the month summary (the bare query), the transactions of one category, the trend,
// and the whole refresh the tab runs (summary into its table, the current category's
// transactions, the trend).

#include "app/prompter.h"
#include "app/settings_store.h"
#include "budget/category_summary.h"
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

constexpr int kCategories = 200;

// The large file, its transactions spread over 200 categories (one in five of them income).
void fillBudgetFile(const QString& fileName, bool scattered) {
    BudgetConnection connection;
    if (!createBudgetFile(fileName).ok || !connection.open(fileName, {}).ok())
        throw std::runtime_error("no budget file");
    SqliteDatabase& db = connection.database();
    bench::fillLargeBudgetFile(db, scattered, true);
    SqliteTransaction transaction(db);
    SqliteStatement insert = db.prepare(QStringLiteral(
        "INSERT INTO categories (name, typeid, backcolor, groupname) VALUES (?1, ?2, '', ?3)"));
    for (int i = 5; i <= kCategories; ++i) {
        insert.reset();
        insert.bind(1, QStringLiteral("Category %1").arg(i))
            .bind(2, i % 5 == 0 ? 2 : 1)
            .bind(3, QStringLiteral("Group %1").arg(i % 12))
            .execute();
    }
    db.execute(QStringLiteral("UPDATE transactions SET catid = 1 + (tid * 7919) % 200"));
    transaction.commit();
}

class BenchProgram {
public:
    explicit BenchProgram(bool scattered) {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (m_home.path() + "/Documents").toUtf8());
        const QString fileName = m_home.filePath(QStringLiteral("bench.qlyf"));
        fillBudgetFile(fileName, scattered);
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

// Rows in date order (arg 0) or scattered over the years (arg 1).
BenchProgram& program(int scattered) {
    static BenchProgram ordered(false);
    if (!scattered)
        return ordered;
    static BenchProgram spread(true);
    return spread;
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
