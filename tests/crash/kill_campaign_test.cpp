// A kill -9 at any moment of restore, compact, set password or backup leaves the budget file
// complete and openable, with the old content or the new, never neither. quillory-cli does the
// work in a child process that is killed after a growing delay, from before the work starts to
// after it ends.

#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "support/temp_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

constexpr int kRows = 8000;
constexpr int kKills = 10; // per operation
const QString kPassword = QStringLiteral("kill-9 secret");

// A budget file with enough rows that the operations take a while.
void makeBudgetFile(const QString& fileName) {
    ASSERT_TRUE(createBudgetFile(fileName).ok);
    SqliteDatabase db;
    db.open(fileName, false);
    db.execute("CREATE TABLE transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT, tdate DATETIME, "
               "inflow MONEY, outflow MONEY, catid INTEGER, typeid TINYINT, atid INTEGER, "
               "notes TEXT(200), reference TEXT(63), account TEXT(24), stamp DATETIME)");
    db.execute(QStringLiteral("INSERT INTO transactions (tdate, outflow, typeid, notes) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %1) SELECT '2026-01-01', i * 100, 1, "
                              "'groceries and more ' || i FROM n")
                   .arg(kRows));
    // Free pages, so that compacting has something to do.
    db.execute("DELETE FROM transactions WHERE tid % 3 = 0");
}

int expectedRows() {
    return kRows - kRows / 3;
}

// The password that opens fileName ("" or kPassword); nothing when neither does or the file is
// not whole.
std::optional<QString> openingPassword(const QString& fileName) {
    // A plain header opens without a key; anything else must be the protected file.
    const QString password = probeBudgetFile(fileName) == FileKind::Plain ? QString() : kPassword;
    {
        SqliteDatabase db;
        if (!openBudgetFile(db, fileName, password, OpenMode::Shared).ok())
            return std::nullopt;
        try {
            auto check = db.prepare("PRAGMA integrity_check");
            if (!check.step() || check.text(0) != u"ok")
                return std::nullopt;
            if (db.queryInt("SELECT count(*) FROM transactions") != expectedRows())
                return std::nullopt;
        } catch (const DatabaseError&) {
            return std::nullopt;
        }
        return password;
    }
    return std::nullopt;
}

struct Operation {
    const char* name;
    // The arguments and standard input for a file whose password is current.
    std::function<std::pair<QStringList, QString>(const QString& current)> command;
};

class KillCampaign : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_home.path("budget.qlyf");
        makeBudgetFile(m_file);
        m_backup = m_home.path("copy.qlyf");
        ASSERT_TRUE(QFile::copy(m_file, m_backup));
    }

    // Runs the command once to its end; its duration in microseconds.
    qint64 runWhole(const Operation& op) {
        QElapsedTimer timer;
        timer.start();
        const auto [args, input] = op.command(*openingPassword(m_file));
        QProcess child;
        child.start(QStringLiteral(QUILLORY_CLI), args);
        child.write(input.toUtf8());
        child.closeWriteChannel();
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0)
            << op.name << ": " << child.readAllStandardError().toStdString();
        return timer.nsecsElapsed() / 1000;
    }

    void killAtManyPoints(const Operation& op) {
        const qint64 whole = runWhole(op);
        ASSERT_TRUE(openingPassword(m_file)) << op.name;
        int killed = 0;
        for (int k = 0; k <= kKills; ++k) {
            const std::optional<QString> current = openingPassword(m_file);
            ASSERT_TRUE(current) << op.name << ": no whole file before kill " << k;
            const auto [args, input] = op.command(*current);
            QProcess child;
            child.start(QStringLiteral(QUILLORY_CLI), args);
            ASSERT_TRUE(child.waitForStarted());
            child.write(input.toUtf8());
            child.closeWriteChannel();
            QThread::usleep(static_cast<unsigned long>(whole * k / kKills));
            const bool running = child.state() == QProcess::Running;
            child.kill(); // SIGKILL
            child.waitForFinished();
            if (running && child.exitStatus() == QProcess::CrashExit)
                ++killed;
            EXPECT_TRUE(openingPassword(m_file))
                << op.name << ": the budget file is not whole after a kill at "
                << whole * k / kKills << " of " << whole << " us";
        }
        // The campaign means something only when most kills caught the child at work.
        EXPECT_GE(killed, kKills / 2) << op.name;
    }

    TempHome m_home;
    QString m_file;
    QString m_backup;
};

TEST_F(KillCampaign, RestoreCompactPasswordAndBackupLeaveAWholeFile) {
    const Operation operations[] = {
        {"restore",
         [this](const QString& current) {
             // The copy is plain: restoring a plain copy over a protected file asks nothing.
             return std::pair{
                 QStringList{"restore", "--file", m_file, "--from", m_backup, "--password-stdin"},
                 current + "\n"};
         }},
        {"compact",
         [this](const QString& current) {
             return std::pair{QStringList{"compact", "--file", m_file, "--password-stdin"},
                              current + "\n"};
         }},
        {"passwd",
         [this](const QString& current) {
             const QString next = current.isEmpty() ? kPassword : QString();
             return std::pair{QStringList{"passwd", "--file", m_file, "--password-stdin"},
                              current + "\n" + next + "\n"};
         }},
        {"backup",
         [this](const QString& current) {
             return std::pair{QStringList{"backup", "--file", m_file, "--password-stdin"},
                              current + "\n"};
         }},
    };
    for (const Operation& op : operations)
        killAtManyPoints(op);
    // Every backup copy that has its final name is whole.
    const QString folder = m_home.documentsFolder() + "/Quillory/Backup/";
    const QStringList copies = QDir(folder).entryList({"*.qlyf"}, QDir::Files);
    EXPECT_FALSE(copies.isEmpty());
    for (const QString& copy : copies)
        EXPECT_TRUE(openingPassword(folder + copy)) << copy.toStdString();
}

} // namespace
} // namespace quillory::test
