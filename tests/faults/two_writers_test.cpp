// The window and quillory-cli writing one budget file at the same time: no write is lost, and
// a writer that has waited too long says the file is busy instead of failing obscurely.

#include "fault_fixture.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

class TwoWriters : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_home.path("shared.qlyf");
        makeRichBudgetFile(m_file);
        writeStatement(m_home.path("statement.qif"), 300);
    }

    int count(const QString& sql) {
        SqliteDatabase db;
        db.open(m_file, false);
        return static_cast<int>(db.queryInt(sql).value_or(-1));
    }

    TempHome m_home;
    QString m_file;
};

TEST_F(TwoWriters, WindowAndCommandLineLoseNoWrite) {
    const int before = count("SELECT count(*) FROM transactions");
    SilentPrompter silent;
    BudgetSession window(silent);
    window.file().setCurrent(BudgetFileEntry{m_file, "shared"});
    ASSERT_TRUE(window.file().open().ok());
    window.categories().load();

    QProcess cli;
    cli.start(cliProgram(), {"import", "--file", m_file, "--no-backup", "--date-order", "mdy",
                             m_home.path("statement.qif")});
    ASSERT_TRUE(cli.waitForStarted());
    int added = 0;
    while (cli.state() != QProcess::NotRunning || added < 50) {
        Transaction t;
        t.date = dateToDayNumber(QDate(2026, 12, 2));
        t.transactionType = ttExpense;
        t.category = window.categories().idAt(ttExpense, 0);
        assignAmount(t, ttExpense, 1.0 + added);
        t.notes = QStringLiteral("from the window %1").arg(added);
        const Result result = window.transactions().add(t);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        ++added;
        cli.waitForFinished(1);
    }
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    window.file().close();
    EXPECT_EQ(count("SELECT count(*) FROM transactions"), before + added + 300);
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE notes LIKE 'from the window %'"),
              added);
}

TEST_F(TwoWriters, AWriterThatWaitsTooLongIsToldTheFileIsBusy) {
    // Another program in the middle of a long change: it holds the write lock.
    SqliteDatabase other;
    other.open(m_file, false);
    other.execute("BEGIN IMMEDIATE");
    other.execute("UPDATE transactions SET notes = 'other program' WHERE tid = 1");

    // A short wait ends with the other program's commit, and the command goes on.
    QProcess waiting;
    waiting.start(cliProgram(), {"add", "--file", m_file, "--no-backup", "--date", "2026-12-03",
                                 "--type", "expense", "--category", "Misc", "--amount", "4.00"});
    ASSERT_TRUE(waiting.waitForStarted());
    QThread::msleep(1500);
    other.execute("COMMIT");
    ASSERT_TRUE(waiting.waitForFinished(20000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();

    // A lock held past the busy timeout: a clear message, and nothing stored.
    const int before = count("SELECT count(*) FROM transactions");
    other.execute("BEGIN IMMEDIATE");
    other.execute("UPDATE transactions SET notes = 'still busy' WHERE tid = 2");
    const ChildRun refused =
        runChild(cliProgram(), {"add", "--file", m_file, "--no-backup", "--date", "2026-12-03",
                                "--type", "expense", "--category", "Misc", "--amount", "5.00"});
    other.execute("COMMIT");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("is busy: another program is changing it"))
        << refused.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM transactions"), before);
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE notes IN ('other program', "
                    "'still busy')"),
              2);
}

} // namespace
} // namespace quillory::test
