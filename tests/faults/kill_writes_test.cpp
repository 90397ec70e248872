// quillory-cli killed (SIGKILL) right after each write, truncation, sync or delete that the
// engine asks of the disk, for every command that writes: the file always opens afterwards and
// holds either all of the command or none of it.

#include "fault_fixture.h"
#include "support/temp_home.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

// Beyond this many points a command is killed at a spread of them, the last ones included.
constexpr int kMostPoints = 40;

struct WriteCommand {
    const char* name;
    QStringList args;   // after --file and --no-backup
    QString input = {}; // standard input
    // Compacting and setting a password keep the content: only whether the file opens and
    // passes the integrity check says anything about them.
    bool changesContent = true;
};

class KillAtEveryWrite : public ::testing::Test {
protected:
    void SetUp() override {
        m_pristine = m_home.path("pristine.qlyf");
        makeRichBudgetFile(m_pristine);
        writeStatement(m_home.path("statement.qif"), 300);
    }

    // A fresh copy of the pristine file to work on.
    QString freshCopy() {
        const QString work = m_home.path("work.qlyf");
        QFile::remove(work);
        QFile::remove(work + "-journal");
        EXPECT_TRUE(QFile::copy(m_pristine, work));
        return work;
    }

    ChildRun run(const WriteCommand& command, const QString& program, int killAt) {
        QProcessEnvironment env;
        env.insert("QUILLORY_FAULT_KILL_AT", QString::number(killAt));
        return runChild(
            program,
            QStringList{command.args.first(), "--file", m_home.path("work.qlyf"), "--no-backup"} +
                command.args.mid(1),
            command.input, env);
    }

    // Where to kill a command that reaches `points` points.
    static std::vector<int> killPoints(int points) {
        std::vector<int> at;
        for (int i = 1; i <= points; ++i)
            if (points <= kMostPoints || i % (points / (kMostPoints / 2) + 1) == 0 ||
                i > points - kMostPoints / 2)
                at.push_back(i);
        return at;
    }

    TempHome m_home;
    QString m_pristine;
};

TEST_F(KillAtEveryWrite, EveryWritingCommandLandsWholeOrNotAtAll) {
    const WriteCommand commands[] = {
        {"add",
         {"add", "--date", "2026-12-01", "--type", "expense", "--category", "Groceries", "--amount",
          "12.50", "--notes", "killed while adding"}},
        {"edit", {"edit", "--tid", "10", "--amount", "99.99", "--category", "Misc"}},
        {"delete", {"delete", "--tid", "11"}},
        {"bulk delete", {"delete", "--from", "2026-03-01", "--to", "2026-06-30"}},
        {"approve", {"approve", "--all"}},
        {"import", {"import", m_home.path("statement.qif"), "--date-order", "mdy"}},
        {"replace category", {"replace-category", "Misc", "--with", "Groceries"}},
        {"compact", {"compact"}, {}, false},
        {"set password", {"passwd", "--password-stdin"}, "\n" + kFaultPassword + "\n", false},
    };
    const std::optional<QString> before = contentOf(m_pristine);
    ASSERT_TRUE(before);
    for (const WriteCommand& command : commands) {
        SCOPED_TRACE(command.name);
        // The whole command once, through the counting layer: its result and its points.
        freshCopy();
        const ChildRun whole = run(command, faultyCliProgram(), 0);
        ASSERT_EQ(whole.code, 0) << whole.err.toStdString();
        const auto match = QRegularExpression("fault-points (\\d+)").match(whole.err);
        ASSERT_TRUE(match.hasMatch());
        const int points = match.captured(1).toInt();
        const std::optional<QString> after = contentOf(m_home.path("work.qlyf"));
        ASSERT_TRUE(after);
        if (command.changesContent) {
            ASSERT_TRUE(*after != *before) << "the command changed nothing";
        }

        int landed = 0;
        for (const int at : killPoints(points)) {
            freshCopy();
            const ChildRun killed = run(command, faultyCliProgram(), at);
            ASSERT_TRUE(killed.killed) << "not killed at point " << at << " of " << points;
            const std::optional<QString> now = contentOf(m_home.path("work.qlyf"));
            ASSERT_TRUE(now) << "the file does not open after a kill at point " << at;
            EXPECT_TRUE(*now == *before || *now == *after)
                << "half of the command is in the file after a kill at point " << at << " of "
                << points;
            landed += *now == *after ? 1 : 0;
        }
        // A kill right after the journal went is after the commit: both outcomes were seen.
        if (command.changesContent) {
            EXPECT_GT(landed, 0);
        }
    }
}

} // namespace
} // namespace quillory::test
