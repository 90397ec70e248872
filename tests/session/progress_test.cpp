// Long file work reports progress, and a stop leaves every file as it was.

#include "db/file_operations.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

// A budget file of some megabytes, so that copies report in several steps.
void fillBudgetFile(BudgetSession& dm) {
    SqliteDatabase& db = dm.file().database();
    // All 8000 inserts share one transaction and commit together at the end.
    SqliteTransaction tx(db);
    auto st = db.prepare("INSERT INTO transactions (tdate, outflow, notes) VALUES "
                         "('2026-03-02', ?1, ?2)");
    // Each note is "groceries <i> " repeated 30 times; for i = 1234 that is 15 characters × 30 =
    // 450, so the rows add up to a few megabytes.
    for (int i = 0; i < 8000; ++i) {
        // The statement is reset before it is bound again, so the same prepared insert can run
        // once per row.
        st.reset();
        st.bind(1, i * 10000).bind(2, QString("groceries %1 ").arg(i).repeated(30)).execute();
    }
    tx.commit();
    // Every row whose tid is a multiple of 3 goes, which leaves free space for compact to reclaim.
    db.execute("DELETE FROM transactions WHERE tid % 3 = 0"); // room for compaction
}

// Every report; a stop at the first report for which stopAt says so.
struct Recorder {
    // Takes the zero-based index of the report and its total; an empty stopAt never stops.
    std::function<bool(int index, qint64 total)> stopAt;
    std::vector<std::pair<qint64, qint64>> reports;
    bool stopped = false;
    ProgressCallback callback() {
        return [this](qint64 done, qint64 total) {
            reports.emplace_back(done, total);
            // Once stopped, it stays stopped, so every later report also asks to stop; the
            // stopping report itself is still recorded.
            stopped = stopped || (stopAt && stopAt(static_cast<int>(reports.size()) - 1, total));
            return !stopped;
        };
    }
};

// The names and bytes of every file below folder.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // Only files directly in folder are listed, hidden ones included; subfolders are not entered.
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(info.fileName(), readBytes(info.filePath()));
    return files;
}

// The constructor makes and fills the budget file, saves a copy of it into Backups while it is
// closed, then reopens it, so each test starts with an open file and an existing copy.
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        EXPECT_TRUE(createBudgetFile(m_budget).ok);
        m_dm.file().setCurrent(BudgetFileEntry{m_budget, "b"});
        EXPECT_TRUE(m_dm.file().open().ok());
        fillBudgetFile(m_dm);
        m_dm.file().close();
        m_backups = m_home.path("Backups/");
        QDir().mkpath(m_backups);
        m_dm.backup().setSettings({m_backups, "_backup", 3});
        m_copy = m_backups + "copy.qlyf";
        EXPECT_TRUE(m_dm.backup().saveCopyTo(m_copy).ok);
        EXPECT_TRUE(m_dm.file().open().ok());
    }

    // Declared first, because m_budget's initializer calls m_home.path and members are built in
    // declaration order.
    TempHome m_home;
    ScriptedPrompter m_prompter;
    BudgetSession m_dm{m_prompter};
    QString m_budget = m_home.path("budget.qlyf");
    QString m_backups;
    QString m_copy;
};

struct Operation {
    const char* name;
    // copy is the source file for restore and the base name for save copy; backup and compact
    // ignore it.
    std::function<bool(BudgetSession&, const QString& copy, const ProgressCallback&)> run;
};

// backup's make already returns a bool; the other three return a result whose ok field is taken.
const Operation kOperations[] = {
    {"backup", [](BudgetSession& dm, const QString&,
                  const ProgressCallback& progress) { return dm.backup().make(true, progress); }},
    {"restore",
     [](BudgetSession& dm, const QString& copy, const ProgressCallback& progress) {
         return dm.backup().restore(copy, dm.file().fileName(), progress).ok;
     }},
    {"compact", [](BudgetSession& dm, const QString&,
                   const ProgressCallback& progress) { return dm.file().compact(progress).ok; }},
    {"save copy",
     [](BudgetSession& dm, const QString& copy, const ProgressCallback& progress) {
         return dm.backup().saveCopyTo(copy + ".second.qlyf", progress).ok;
     }},
};

TEST_F(ProgressTest, WorkReportsItsProgressToTheEnd) {
    // Owner and User bits both, since the permission checks at the end compare for equality.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(m_budget, ownerOnly));
    // The copy is made private too, as it is the file that restore reads from and that save copy
    // is named after.
    ASSERT_TRUE(QFile::setPermissions(m_copy, ownerOnly));
    for (const Operation& operation : kOperations) {
        Recorder recorder;
        ASSERT_TRUE(operation.run(m_dm, m_copy, recorder.callback())) << operation.name;
        // At least three reports per operation, which the multi-megabyte file makes possible.
        ASSERT_GE(recorder.reports.size(), 3u) << operation.name;
        // The byte copy counts up to its total; an engine pass counts steps of unknown total.
        qint64 lastDone = -1;
        bool reachedTotal = false;
        for (const auto& [done, total] : recorder.reports) {
            // A positive total marks a byte copy, checked against its bound; a total of 0 marks an
            // engine pass, whose count has no bound. For example, (4096, 3000000) is checked, (12,
            // 0) is not.
            if (total > 0) {
                EXPECT_LE(done, total) << operation.name;
                reachedTotal = reachedTotal || done == total;
            }
            lastDone = done;
        }
        // Some report with a known total must have reached it, so the byte copy counted to the
        // end.
        EXPECT_TRUE(reachedTotal) << operation.name;
        EXPECT_GE(lastDone, 0);
        (void)m_dm.file().open();
    }
    // A private budget file's copies stay private.
    EXPECT_EQ(QFile::permissions(m_dm.backup().lastCopy()), ownerOnly);
    EXPECT_EQ(QFile::permissions(m_copy + ".second.qlyf"), ownerOnly);
}

TEST_F(ProgressTest, AStopLeavesEveryFileAsItWas) {
    // Three places to stop: the very first report, the third or any later report that has a known
    // total, and the first report with a total of 0.
    const std::pair<const char*, std::function<bool(int, qint64)>> stops[] = {
        {"at the first report", [](int index, qint64) { return index == 0; }},
        {"inside the byte copy", [](int index, qint64 total) { return index >= 2 && total > 0; }},
        {"inside the engine's pass", [](int, qint64 total) { return total == 0; }},
    };
    for (const Operation& operation : kOperations) {
        for (const auto& [where, stopAt] : stops) {
            // Closed for each snapshot, so that before and after are compared in the same closed
            // state.
            m_dm.file().close();
            const auto homeFolder = snapshot(m_home.path());
            const auto backupFolder = snapshot(m_backups);
            (void)m_dm.file().open();
            // A fresh Recorder for each round, so an earlier stop does not carry over.
            Recorder recorder{stopAt, {}, false};
            const bool ran = operation.run(m_dm, m_copy, recorder.callback());
            // Only restore and compact are required to stop under every rule; backup and save copy
            // may never report a total of 0, and then they must simply succeed.
            const bool hasEnginePass = std::string(operation.name) != "backup" &&
                                       std::string(operation.name) != "save copy";
            EXPECT_TRUE(recorder.stopped || !hasEnginePass) << operation.name << " " << where;
            if (!recorder.stopped) {
                EXPECT_TRUE(ran) << operation.name << " has no report " << where;
                continue;
            }
            // A stopped operation fails and leaves the home folder and Backups with the same file
            // names and bytes.
            EXPECT_FALSE(ran) << operation.name << " stopped " << where;
            m_dm.file().close();
            EXPECT_EQ(snapshot(m_home.path()), homeFolder) << operation.name << " " << where;
            EXPECT_EQ(snapshot(m_backups), backupFolder) << operation.name << " " << where;
        }
    }
    // The stop is told as such, and a stopped backup is still due.
    (void)m_dm.file().open();
    // Marked dirty so that a backup is due.
    m_dm.file().setDirty(true);
    // Stops at the second report.
    Recorder stop{[](int index, qint64) { return index == 1; }, {}, false};
    EXPECT_FALSE(m_dm.backup().make(false, stop.callback()));
    EXPECT_EQ(m_dm.backup().lastError(), "The work was cancelled; nothing was changed.");
    // The file is still dirty after the stop, so the next make runs a full backup, and without a
    // callback it succeeds.
    EXPECT_TRUE(m_dm.file().isDirty());
    EXPECT_TRUE(m_dm.backup().make(false));
}

} // namespace
