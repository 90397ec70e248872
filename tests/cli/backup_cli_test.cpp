#include "app/settings_store.h"
#include "cli/cli_runner.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

QStringList backupCopies() {
    return QDir(cliHome().documentsFolder() + "/Quillory/Backup").entryList(QDir::Files);
}

const QStringList kAddFood{"add",        "--date", "2026-12-03", "--type", "expense",
                           "--category", "Food",   "--amount",   "4.20"};

// create registers the file and makes it the default, so the next command needs no --file; a
// command that changed the file leaves the same backup copy the window makes when it closes.
TEST(CliBackups, CreateRegistersAndChangesLeaveABackupCopy) {
    TempDir dir;
    const QString file = dir.path("household.qlyf");
    const CliRun created = cli({"create", file});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_EQ(cli({"files"}).out, "*\thousehold\t" + file + "\n");
    // A second file of the same name gets its own alias and leaves the default alone.
    TempDir other;
    ASSERT_EQ(cli({"create", other.path("household.qlyf")}).code, 0);
    EXPECT_EQ(cli({"files"}).out, "*\thousehold\t" + file + "\n" + "\thousehold 2\t" +
                                      other.path("household.qlyf") + "\n");
    ASSERT_EQ(cli({"create", "--no-register", dir.path("script.qlyf")}).code, 0);
    EXPECT_FALSE(cli({"files"}).out.contains("script"));

    ASSERT_EQ(cli({"categories", "--add", "Food", "--type", "expense"}).code, 0);
    const QStringList afterCategory = backupCopies();
    ASSERT_EQ(afterCategory.size(), 1);
    EXPECT_TRUE(afterCategory.first().startsWith("household_backup_"));
    ASSERT_EQ(cli(kAddFood).code, 0);
    EXPECT_EQ(backupCopies().size(), 2);
    // Reading changes nothing and copies nothing; --no-backup skips the copy.
    ASSERT_EQ(cli({"list", "--month", "2026-12"}).code, 0);
    ASSERT_EQ(cli(QStringList(kAddFood) << "--no-backup").code, 0);
    EXPECT_EQ(backupCopies().size(), 2);

    // The history is the window's: trimmed to the stored number of older copies.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(cli(kAddFood).code, 0);
    EXPECT_EQ(backupCopies().size(), 4); // the newest and three older ones
}

TEST(CliBackups, ABackupThatCannotBeWrittenSaysSo) {
    TempDir dir;
    const QString file = dir.path("budget.qlyf");
    ASSERT_EQ(cli({"create", "--no-register", file}).code, 0);
    // The chosen backup folder is a plain file: no copy can go there.
    writeBytes(dir.path("not-a-folder"), "");
    QDir().mkpath(cliHome().configFolder() + "/Vexmoor");
    quillory::SettingsStore settings;
    ASSERT_TRUE(settings.assignFile(cliHome().configFolder() + "/Vexmoor/quillory.ini"));
    ASSERT_TRUE(settings.writeString("Backup\\Location", dir.path("not-a-folder") + "/"));
    const CliRun added = cli({"categories", "--file", file, "--add", "Rent", "--type", "expense"});
    EXPECT_EQ(added.code, 0);
    EXPECT_TRUE(added.err.contains("could not be written to")) << added.err.toStdString();
}

// A restore refuses anything but a sound budget file, never reports success for a failure and
// leaves the budget file byte for byte as it was.
TEST(CliBackups, RestoreRefusesWhatIsNotASoundBudgetFile) {
    TempDir dir;
    const QString file = dir.path("budget.qlyf");
    ASSERT_EQ(cli({"create", "--no-register", file}).code, 0);
    ASSERT_EQ(cli({"categories", "--file", file, "--add", "Food", "--type", "expense"}).code, 0);
    const QByteArray before = readBytes(file);
    writeBytes(dir.path("notes.qlyf"), "not a budget\n");
    for (const QString& from : {dir.path("notes.qlyf"), dir.path("missing.qlyf")}) {
        const CliRun run = cli({"restore", "--file", file, "--from", from});
        EXPECT_EQ(run.code, 1);
        EXPECT_FALSE(run.err.contains("restored from selected source")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("The database was not restored.")) << run.err.toStdString();
        EXPECT_EQ(readBytes(file), before);
    }
}

} // namespace
