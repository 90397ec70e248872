// Recurring transactions in the window: opening the Recurring tab over many recurring
// transactions, and the approval of the engine's cap of 1,000 due occurrences: the engine
// delivering them, the approval list filling (and painting) them, the one-transaction store.

#include "app/clock.h"
#include "app/prompter.h"
#include "app/settings_store.h"
#include "budget/recurrence.h"
#include "budget/recurring_processor.h"
#include "db/file_operations.h"
#include "session/budget_session.h"
#include "ui/dialogs/approval_dialog.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// The category host of the dialogs: nothing is added or asked while measuring.
class NoHost final : public ICategoryHost {
public:
    int addCategory(int) override { return -1; }
    void refreshAllCombos(QWidget*, int) override {}
    bool confirmAmount(double, const QString&) override { return true; }
};

// A budget file in a home of its own with recurring transactions of every kind, one of them
// daily and overdue for 1,500 days.
class BenchProgram {
public:
    static constexpr int kRecurring = 1000;

    BenchProgram() {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (m_home.path() + "/Documents").toUtf8());
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        const QString fileName = m_home.filePath(QStringLiteral("bench.qlyf"));
        if (!createBudgetFile(fileName).ok)
            throw std::runtime_error("no budget file");
        m_dm = std::make_unique<BudgetSession>(m_prompter, &m_storage);
        m_dm->file().setCurrent(BudgetFileEntry{fileName, QStringLiteral("bench")});
        m_dm->load();
        if (!m_dm->file().isOpen())
            throw std::runtime_error("budget file not open");
        for (const char* name : {"Rent", "Utilities", "Sport", "Insurance"}) {
            Category c;
            c.name = QString::fromLatin1(name);
            c.categoryType = ctExpense;
            m_dm->categories().add(c, true);
        }
        // One transaction for all of them, as a file that grew over years would hold them.
        SqliteDatabase& db = m_dm->file().database();
        db.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
            "INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, hold, notes) "
            "SELECT date('2024-06-01', '+' || (i % 60) || ' days'), i % 15, 0, 10000 + i * 97, "
            "1 + i % 4, 1, i % 7 = 0, 'Recurring payment number ' || i FROM n"));
        RecurringTransaction daily;
        daily.date = dateToDayNumber(QDate(2020, 5, 1));
        daily.recurrenceType = stDaily;
        daily.transactionType = ttExpense;
        daily.category = 2;
        daily.amountOut = 3.2;
        daily.notes = QStringLiteral("Coffee on the way to work");
        m_dm->recurring().add(daily);
        m_dailyId = daily.id;
        m_dm->categories().load();
    }
    BudgetSession& dm() { return *m_dm; }
    ICategoryHost& host() { return m_host; }
    int dailyId() const { return m_dailyId; }

    std::vector<Transaction> dueOccurrences() {
        std::vector<Transaction> due;
        m_dm->recurring().tryProcess([&due](Transaction& t) { due.push_back(t); }, m_dailyId);
        return due;
    }

private:
    QTemporaryDir m_home;
    SilentPrompter m_prompter;
    SettingsStore m_storage;
    NoHost m_host;
    std::unique_ptr<BudgetSession> m_dm;
    int m_dailyId = 0;
};

BenchProgram& program() {
    static BenchProgram program;
    return program;
}

// What showing the tab costs: the list read again, the grid reset and fitted, one paint.
void BM_OpenRecurringTab(benchmark::State& state) {
    BudgetSession& dm = program().dm();
    RecurringTab tab(dm);
    tab.resize(900, 600);
    const DayNumber first = dateToDayNumber(QDate(2024, 6, 1));
    const DayNumber last = dateToDayNumber(QDate(2024, 6, 30));
    for (auto _ : state) {
        dm.recurring().refresh();
        tab.refresh(first, last);
        benchmark::DoNotOptimize(tab.grSchedule->grab());
    }
    state.counters["rows"] = dm.recurring().table().recordCount();
}
BENCHMARK(BM_OpenRecurringTab)->Unit(benchmark::kMillisecond);

// The engine's part of the approval: 1,000 due occurrences of one recurring transaction.
void BM_DueOccurrences(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<Transaction> due = program().dueOccurrences();
        if (due.size() != static_cast<std::size_t>(kMaxOccurrences))
            state.SkipWithError("not the engine's cap");
    }
}
BENCHMARK(BM_DueOccurrences)->Unit(benchmark::kMillisecond);

// The approval list taking 1,000 lines: sorted, ticked, columns sized to their contents.
void BM_ApprovalDialogFill(benchmark::State& state) {
    const std::vector<Transaction> due = program().dueOccurrences();
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        ApprovalDialog dialog(program().dm(), program().host());
        dialog.setOccurrences(due);
        if (paint)
            benchmark::DoNotOptimize(dialog.grab());
    }
    state.counters["lines"] = static_cast<double>(due.size());
}
BENCHMARK(BM_ApprovalDialogFill)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "Proceed" with all 1,000: one transaction of 1,000 inserts and next-date moves.
void BM_StoreApproved(benchmark::State& state) {
    std::vector<Transaction> due = program().dueOccurrences();
    for (auto _ : state)
        benchmark::DoNotOptimize(program().dm().recurring().storeOccurrences(due));
}
BENCHMARK(BM_StoreApproved)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
