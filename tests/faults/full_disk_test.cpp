// Every writing command on a full disk (a small tmpfs the test mounts): a clear message,
// nothing half-written, and once space is freed the same commands work.

#include "fault_fixture.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quillory::test {
namespace {

// args[0] is the subcommand and the rest are its options; run() inserts --file and the budget file
// between them. input is fed to standard input.
struct Command {
    const char* name;
    QStringList args; // the command, then its options after --file
    QString input = {};
};

class FullDisk : public ::testing::Test {
protected:
    // Skips unless run as root. Builds the budget file off the disk, copies it onto a 3 MB tmpfs
    // and also to copy.qlyf for the restore command. Points HOME and the XDG folders at the disk,
    // so settings the child writes also meet the full disk.
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a file system needs root";
        m_disk = m_home.path("disk");
        QDir().mkpath(m_disk);
        // QProcess::execute gives mount's exit code, or a negative value when mount cannot start;
        // anything but 0 skips the test.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=3m", "tmpfs", m_disk}) != 0)
            GTEST_SKIP() << "tmpfs could not be mounted here";
        m_mounted = true;
        m_file = m_disk + "/budget.qlyf";
        makeRichBudgetFile(m_home.path("pristine.qlyf"));
        ASSERT_TRUE(QFile::copy(m_home.path("pristine.qlyf"), m_file));
        ASSERT_TRUE(QFile::copy(m_home.path("pristine.qlyf"), m_home.path("copy.qlyf")));
        writeStatement(m_home.path("statement.qif"), 300);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
            m_env.insert(name, m_disk);
    }

    void TearDown() override {
        // Only a mount made by SetUp is undone, so skipped tests do not run umount.
        if (m_mounted)
            QProcess::execute("umount", {m_disk});
    }

    // Fills the disk to the last byte.
    void fill() {
        QFile filler(m_disk + "/filler");
        // Appends 4096-byte blocks until a write or flush falls short, then single bytes to use
        // the last part of a block. The flush after each write pushes QFile's buffer to the
        // system, so a lack of space shows at that step.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }
    void freeSpace() { QFile::remove(m_disk + "/filler"); }

    ChildRun run(const Command& command, bool keepBackup = false) {
        // For {"delete", "--tid", "11"} this gives delete --file <budget> --no-backup --tid 11.
        QStringList args{command.args.first(), "--file", m_file};
        if (!keepBackup)
            args << "--no-backup";
        return runChild(cliProgram(), args + command.args.mid(1), command.input, m_env);
    }

    // The files besides the budget file, the filler and the settings.
    QStringList strayFiles() const {
        // Paths are relative to the disk. Anything under .config/ is left out as settings, so only
        // files a command leaves behind count.
        QStringList files;
        QDirIterator it(m_disk, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QDir(m_disk).relativeFilePath(it.next());
            if (name != u"budget.qlyf" && name != u"filler" && !name.startsWith(".config/"))
                files << name;
        }
        return files;
    }

    TempHome m_home;
    QString m_disk;
    QString m_file;
    QProcessEnvironment m_env;
    bool m_mounted = false;
};

TEST_F(FullDisk, EveryCommandFailsCleanlyAndWorksOnceThereIsSpace) {
    const Command commands[] = {
        {"add",
         {"add", "--date", "2026-12-01", "--type", "expense", "--category", "Groceries", "--amount",
          "12.50"}},
        {"edit", {"edit", "--tid", "10", "--amount", "99.99", "--notes", "edited"}},
        {"delete", {"delete", "--tid", "11"}},
        {"bulk delete", {"delete", "--from", "2026-03-01", "--to", "2026-06-30"}},
        {"approve", {"approve", "--all"}},
        {"import", {"import", m_home.path("statement.qif"), "--date-order", "mdy"}},
        {"replace category", {"replace-category", "Misc", "--with", "Groceries"}},
        {"compact", {"compact"}},
        {"set password", {"passwd", "--password-stdin"}, "\n" + kFaultPassword + "\n"},
        {"backup", {"backup", "--password-stdin"}, kFaultPassword + "\n"},
        {"restore",
         {"restore", "--from", m_home.path("copy.qlyf"), "--password-stdin"},
         kFaultPassword + "\n"},
    };
    // Matches "full" or "no space left" in any case.
    const QRegularExpression diskFull("full|no space left",
                                      QRegularExpression::CaseInsensitiveOption);
    // m_file is not reset between commands, so each command starts from what the previous one
    // left. That is why before and others are read again on each pass.
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // The backup command runs without --no-backup, since that would turn off the very thing it
        // tests.
        const bool isBackup = std::string(command.name) == "backup";
        const std::optional<QString> before = contentOf(m_file);
        ASSERT_TRUE(before);
        const QStringList others = strayFiles();
        fill();
        const ChildRun refused = run(command, isBackup);
        EXPECT_EQ(refused.code, 1) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(diskFull)) << "the message: " << refused.err.toStdString();
        // contentOf compares every row, so a partial write with an unchanged size still shows up.
        EXPECT_EQ(contentOf(m_file), before) << "the file changed on a full disk";
        EXPECT_EQ(strayFiles(), others) << "half-written files are left";
        freeSpace();

        // The same command once the filler is gone must now succeed on the same file.
        const ChildRun done = run(command, isBackup);
        EXPECT_EQ(done.code, 0) << done.err.toStdString();
        EXPECT_TRUE(contentOf(m_file));
    }
}

TEST_F(FullDisk, AnOpenSessionGoesOnOnceSpaceIsFreed) {
    SilentPrompter silent;
    BudgetSession dm(silent);
    dm.file().setCurrent(BudgetFileEntry{m_file, "budget"});
    // The session opens the file before the disk is filled, so only the add meets the lack of
    // space.
    ASSERT_TRUE(dm.file().open().ok());
    dm.categories().load();
    Transaction t;
    t.date = dateToDayNumber(QDate(2026, 12, 4));
    t.transactionType = ttExpense;
    // The first expense category of the loaded list.
    t.category = dm.categories().idAt(ttExpense, 0);
    assignAmount(t, ttExpense, 7.0);
    fill();
    const Result refused = dm.transactions().add(t);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains("is full. Nothing was changed"))
        << refused.message.toStdString();
    freeSpace();
    // The same session and the same transaction, with nothing reopened, once space is back; it is
    // then looked up by t.id.
    const Result added = dm.transactions().add(t);
    EXPECT_TRUE(added.ok) << added.message.toStdString();
    Transaction stored;
    EXPECT_TRUE(dm.transactions().find(t.id, stored));
}

} // namespace
} // namespace quillory::test
