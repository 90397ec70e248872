// The import dialog listing a 50,000-line statement: the file read, every line marked against
// the budget file (references, possible duplicates), the patterns applied and the list's model
// reset, as Load does. Arg 0: an empty budget file; 1: one that already holds the statement, so
// that every line is a possible duplicate.

#include "app/prompter.h"
#include "app/settings_store.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "session/budget_session.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/models/import_lines_model.h"
#include "ui/widgets/category_combo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace quillory;

namespace {

// Number of QIF records in the generated statement.
constexpr int kLines = 50000;

// Refuses new categories (-1), ignores combo refreshes and accepts every amount, so the dialog
// never waits on a user while it is timed.
class NoCategoryHost final : public ICategoryHost {
public:
    int addCategory(int) override { return -1; }
    void refreshAllCombos(QWidget*, int) override {}
    bool confirmAmount(double, const QString&) override { return true; }
};

// A budget file with three categories and three payee patterns in a temporary home, plus a QIF
// statement of kLines records beside it. With stored, the statement is already imported once.
class DialogBenchProgram {
public:
    explicit DialogBenchProgram(bool stored) {
        // HOME and the config folder point into the temporary directory, which is removed with the
        // object.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        const QString budget = m_home.filePath(QStringLiteral("bench.qlyf"));
        if (!createBudgetFile(budget).ok)
            throw std::runtime_error("no budget file");
        m_dm = std::make_unique<BudgetSession>(m_prompter, &m_storage);
        m_dm->file().setCurrent(BudgetFileEntry{budget, QStringLiteral("bench")});
        m_dm->load();
        SqliteDatabase& db = m_dm->file().database();
        db.execute(QStringLiteral("INSERT INTO categories (name, typeid, backcolor) VALUES "
                                  "('Groceries', 1, ''), ('Fuel', 1, ''), ('Salary', 2, '')"));
        // The patterns refer to categories by catid 1 to 3.
        db.execute(QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES "
                                  "(0, 'SHOP 7', 1), (0, 'SHOP 42', 2), (0, 'PAYROLL', 3)"));
        // The categories are reloaded so the session sees the rows that raw SQL inserted behind
        // its back.
        m_dm->categories().load();

        QByteArray qif = "!Type:Bank\n";
        // Record i is dated month i % 12 + 1, day i % 28 + 1, with an amount of -(i % 977).25,
        // payee SHOP i % 97 and a memo ending in i. For example, i = 100 gives D5/17/2024,
        // T-100.25, PSHOP 3, MPOS PURCHASE 100.
        for (int i = 0; i < kLines; ++i)
            qif += "D" + QByteArray::number(i % 12 + 1) + "/" + QByteArray::number(i % 28 + 1) +
                   "/2024\nT-" + QByteArray::number(i % 977) + ".25\nPSHOP " +
                   QByteArray::number(i % 97) + "\nMPOS PURCHASE " + QByteArray::number(i) +
                   "\n^\n";
        m_statement = m_home.filePath(QStringLiteral("stmt_50000.qif"));
        QFile file(m_statement);
        // A short write throws just as a failed open does, so no run lists a truncated statement.
        if (!file.open(QIODevice::WriteOnly) || file.write(qif) != qif.size())
            throw std::runtime_error("no statement");
        file.close();
        // Imports the statement through the dialog once, so later listings find each line already
        // in the budget file.
        if (stored) {
            ImportDialog dialog(*m_dm, m_host);
            dialog.showFile(m_statement);
            if (!dialog.session().addImportedTransactions().ok())
                throw std::runtime_error("not stored");
        }
    }
    BudgetSession& dm() { return *m_dm; }
    ICategoryHost& host() { return m_host; }
    const QString& statement() const { return m_statement; }

private:
    QTemporaryDir m_home;
    SilentPrompter m_prompter;
    SettingsStore m_storage;
    NoCategoryHost m_host;
    std::unique_ptr<BudgetSession> m_dm;
    QString m_statement;
};

// Each program is built on its first request only, so the costly import happens just when a stored
// run asks for it.
DialogBenchProgram& program(bool stored) {
    static DialogBenchProgram empty(false);
    if (!stored)
        return empty;
    static DialogBenchProgram full(true);
    return full;
}

void BM_ListStatementInImportDialog(benchmark::State& state) {
    DialogBenchProgram& p = program(state.range(0) != 0);
    // The dialog is made once; each iteration lists the same file in it again.
    ImportDialog dialog(p.dm(), p.host());
    for (auto _ : state) {
        if (!dialog.showFile(p.statement())) {
            state.SkipWithError("the statement was not listed");
            return;
        }
        benchmark::DoNotOptimize(dialog.model().rowCount());
    }
    // Read after the loop, from the last listing: the rows shown and how many lines ended up
    // PossibleDuplicate.
    state.counters["lines"] = dialog.model().rowCount();
    int duplicates = 0;
    for (const ImportLine& line : dialog.session().lines())
        duplicates += ImportSession::state(line) == ImportLineState::PossibleDuplicate;
    state.counters["duplicates"] = duplicates;
}
// Reports wall-clock time rather than the CPU time of the calling thread.
BENCHMARK(BM_ListStatementInImportDialog)
    ->ArgName("stored")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
