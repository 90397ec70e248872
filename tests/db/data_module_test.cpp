/*
 * Tests the data module Tdm the way the program drives it: startup through DataModuleCreate,
 * single-instance hand-over, backups and their bounded history, restore and save-copy, switching
 * budget files with their passwords, first-run category setup, and the setup command line. TRun
 * ties a scripted prompter and a TStorage settings store to one Tdm. Each test ends the module
 * with DataModuleDestroy before it checks the settings file or the shutdown backup. Backup names
 * carry the clock, so the Backups fixture fixes TClock to a known second.
 */
#include "app/clock.h"
#include "app/settings_helper.h"
#include "db/data_module.h"
#include "support/temp_home.h"
#include "update/self_updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

// The settings file the tests inspect, inside the temporary home's config folder.
QString SettingsFile(const TTempHome& home) {
    return home.ConfigFolder() + "/Vexmoor/quillory.ini";
}

// One complete run of the data module, as the program makes it.
struct TRun {
    TScriptedPrompter Prompter;
    TStorage Storage;
    // Declared after Prompter and Storage, so both exist before Dm is built with references to
    // them.
    Tdm Dm{Prompter, &Storage};
    // The instance name carries the process id, so test processes running in parallel do not take
    // each other for a running instance.
    Tdm::TStartResult Start(const QString& instance = "quillory-test") {
        return Dm.DataModuleCreate(
            {{}, true, instance + QString::number(QCoreApplication::applicationPid())});
    }
};

// The first start creates the documents folder and the default file aliased "My Finances",
// registers it, and counts one launch. The second start finds that same single file and counts
// two.
TEST(Startup, FirstStartCreatesTheDefaultBudgetFileAndASecondFindsIt) {
    TTempHome home;
    const QString budget = home.DocumentsFolder() + "/Quillory/quillory.qlyf";
    {
        TRun run;
        ASSERT_EQ(run.Start(), Tdm::TStartResult::Ready);
        EXPECT_TRUE(QFileInfo(home.DocumentsFolder() + "/Quillory").isDir());
        EXPECT_TRUE(QFileInfo::exists(budget));
        EXPECT_TRUE(run.Dm.CheckConnection());
        EXPECT_EQ(run.Dm.CurrentBudgetFile()->Alias, "My Finances");
        EXPECT_EQ(run.Dm.Registry().GetDefaultBudgetFileName(), budget);
        EXPECT_EQ(run.Dm.LaunchCounter, 1);
        EXPECT_EQ(run.Dm.ScheduleTypes().ScheduleTypes().size(), 15);
        run.Dm.DataModuleDestroy();
    }
    const QByteArray settings = ReadBytes(SettingsFile(home));
    EXPECT_TRUE(settings.contains("launches=1")) << settings.toStdString();
    EXPECT_TRUE(settings.contains(("DB=" + budget).toUtf8()));
    EXPECT_TRUE(settings.contains("Alias=My Finances"));
    {
        TRun run;
        ASSERT_EQ(run.Start(), Tdm::TStartResult::Ready);
        EXPECT_EQ(run.Dm.GetDBFileName(), budget);
        EXPECT_EQ(run.Dm.Registry().GetBudgetFileList().Count(), 1);
        EXPECT_EQ(run.Dm.LaunchCounter, 2);
        run.Dm.DataModuleDestroy();
    }
    EXPECT_TRUE(ReadBytes(SettingsFile(home)).contains("launches=2"));
    EXPECT_EQ(QDir(home.DocumentsFolder() + "/Quillory").entryList(QDir::Files),
              QStringList{"quillory.qlyf"}); // reading only: no backup copy
}

// The second Tdm uses the first one's instance name, so it returns AnotherInstance and passes its
// arguments on. The loop pumps events for up to 5000 ms until ActivationRequested delivers them.
// The settings file must stay byte-for-byte the same.
TEST(Startup, ASecondInstanceHandsOverAndLeavesNoTrace) {
    TTempHome home;
    TRun first;
    ASSERT_EQ(first.Start(), Tdm::TStartResult::Ready);
    QStringList received;
    QObject::connect(first.Dm.SingleInstance(), &TSingleInstance::ActivationRequested,
                     [&](const QStringList& args) { received = args; });
    const QByteArray settings = ReadBytes(SettingsFile(home));

    TScriptedPrompter prompter;
    TStorage storage;
    Tdm second(prompter, &storage);
    const Tdm::TStartResult result = second.DataModuleCreate(
        {{"some", "args"},
         true,
         "quillory-test" + QString::number(QCoreApplication::applicationPid())});
    EXPECT_EQ(result, Tdm::TStartResult::AnotherInstance);
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, (QStringList{"some", "args"}));
    EXPECT_EQ(ReadBytes(SettingsFile(home)), settings);
    first.Dm.DataModuleDestroy();
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes backup names predictable. TearDown hands the real clock back by
        // setting nullopt.
        TClock::Set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        ASSERT_EQ(FRun.Start(), Tdm::TStartResult::Ready);
        ASSERT_TRUE(FRun.Dm.CheckConnection());
    }
    void TearDown() override {
        FRun.Dm.DataModuleDestroy();
        TClock::Set(std::nullopt);
    }
    QStringList History() {
        QStringList history;
        // The backup history is kept per budget alias under this key.
        FRun.Storage.ReadStringList("Backup\\HistoryList\\My Finances", history);
        return history;
    }
    // Adding a category is the change that makes DoBackup(false) produce a copy.
    void Change() {
        TCategory c;
        c.Name = "Food";
        c.CategoryType = 1;
        FRun.Dm.AddCategory(c, true);
    }

    TTempHome FHome;
    TRun FRun;
};

// DoBackup(false) copies only after a change and clears Dirty, while DoBackup(true) copies
// regardless. Copies made within the same second get _1 and _2 after the time-stamped name.
TEST_F(Backups, NamesWithinOneSecondAndTheBoundedHistory) {
    Tdm& dm = FRun.Dm;
    EXPECT_FALSE(dm.DoBackup(false)); // nothing changed
    EXPECT_TRUE(History().isEmpty());

    const QString folder = FHome.DocumentsFolder() + "/Quillory/Backup/";
    Change();
    EXPECT_TRUE(dm.DoBackup(false));
    EXPECT_FALSE(dm.Dirty);
    EXPECT_TRUE(dm.DoBackup(true));
    EXPECT_TRUE(dm.DoBackup(true));
    EXPECT_EQ(History(), (QStringList{folder + "quillory_backup_20240305_140709.qlyf",
                                      folder + "quillory_backup_20240305_140709_1.qlyf",
                                      folder + "quillory_backup_20240305_140709_2.qlyf"}));
    // The copy is the budget file itself: it opens and holds the change.
    TDBConnection copy;
    ASSERT_TRUE(copy.Open(History().first(), "").Ok());
    EXPECT_EQ(copy.Database().QueryInt("SELECT count(*) FROM categories"), 1);
    copy.Close();

    // Five copies leave four in the history. With Histories set to 1 and reread, the next copy
    // keeps only the previous newest beside it and deletes the three older files from disk.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(dm.DoBackup(true));
    const QStringList five = History();
    ASSERT_EQ(five.size(), 4); // three older copies besides the newest
    TClock::Set(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    FRun.Storage.WriteInteger("Backup\\Histories", 1);
    dm.ReadBackupSettings(true);
    EXPECT_TRUE(dm.DoBackup(true));
    EXPECT_EQ(History(),
              (QStringList{five.last(), folder + "quillory_backup_20240305_140800.qlyf"}));
    for (const QString& gone : five.mid(0, 3))
        EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(five.last()));
}

TEST_F(Backups, AnEmptyStoredLocationAsksAgainButCopiesIntoTheDefaultFolder) {
    Tdm& dm = FRun.Dm;
    // An empty stored Location leaves BackupSettingsSet false, so the user will be asked again,
    // but the copy still goes to the default Backup folder.
    FRun.Storage.WriteString("Backup\\Location", "");
    dm.ReadBackupSettings(true);
    EXPECT_FALSE(dm.BackupSettingsSet);
    Change();
    ASSERT_TRUE(dm.DoBackup(false));
    EXPECT_TRUE(dm.LastBackupFileName.startsWith(FHome.DocumentsFolder() + "/Quillory/Backup/"))
        << dm.LastBackupFileName.toStdString();
}

TEST_F(Backups, AFailedCopyChangesNothing) {
    Tdm& dm = FRun.Dm;
    Change();
    EXPECT_TRUE(dm.DoBackup(true));
    const QStringList before = History();
    const QByteArray budget = ReadBytes(dm.GetDBFileName());
    WriteBytes(FHome.Path("not-a-folder"), "x");
    // A location under a plain file makes the copy fail. DoBackup returns false, Dirty stays set,
    // the history and the earlier copy stay as they were, and the budget file keeps both
    // categories.
    dm.BackupSettings.Location = FHome.Path("not-a-folder") + "/";
    Change();
    EXPECT_FALSE(dm.DoBackup(false));
    EXPECT_TRUE(dm.Dirty); // the change still wants its copy
    EXPECT_EQ(History(), before);
    EXPECT_TRUE(QFileInfo::exists(before.first()));
    dm.InitData();
    EXPECT_EQ(dm.Categories().Count(), 2);
}

// Restoring puts the backup in place of the budget file and sends the replaced file to the trash
// under its temporary name, leaving no "~" file. A missing source fails and leaves the budget file
// where it is.
TEST_F(Backups, RestoreTrashesThePreviousFileAndSaveCopyWritesElsewhere) {
    Tdm& dm = FRun.Dm;
    Change();
    ASSERT_TRUE(dm.DoBackup(true));
    const QString backup = dm.LastBackupFileName;
    Change(); // a second category after the backup
    const QString budget = dm.GetDBFileName();

    ASSERT_TRUE(dm.RestoreDatabase(backup, budget));
    dm.InitData();
    EXPECT_EQ(dm.Categories().Count(), 1);
    // The trash follows the freedesktop layout under the temporary home.
    const QStringList trashed = QDir(FHome.Path(".local/share/Trash/files")).entryList(QDir::Files);
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_TRUE(trashed.first().startsWith("quillory.~qlyf"));
    EXPECT_FALSE(QFileInfo::exists(budget + "~"));

    EXPECT_FALSE(dm.RestoreDatabase(FHome.Path("missing.qlyf"), budget));
    EXPECT_TRUE(QFileInfo::exists(budget));

    const QString copy = FHome.Path("elsewhere.qlyf");
    WriteBytes(copy, "an older file there");
    // SaveDatabaseCopyTo overwrites an unrelated file with the budget's bytes but refuses the
    // budget file itself.
    EXPECT_TRUE(dm.SaveDatabaseCopyTo(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(budget));
    EXPECT_FALSE(dm.SaveDatabaseCopyTo(budget));
    EXPECT_TRUE(QFileInfo::exists(budget));
}

// The stored id 999 does not exist, so RestoreLastTransactionId falls back to the month around the
// latest-dated transaction. Saving afterwards stores the id of that row, 2, the second one
// inserted.
TEST_F(Backups, RestoreLastTransactionFallsBackToTheLatestDay) {
    Tdm& dm = FRun.Dm;
    for (const QDate& date : {QDate(2023, 11, 2), QDate(2024, 1, 20), QDate(2023, 12, 24)}) {
        TTransaction t;
        t.Date = DateToDayNumber(date);
        t.TransactionType = ttExpense;
        dm.AddTransactionToDB(t);
    }
    TDateTime shown = 0;
    // Loads the rows from 19 days before to 11 days after the given day into tmTransactions, and
    // remembers which day was shown.
    auto showMonth = [&](TDateTime day) {
        shown = day;
        std::vector<TMemTable::TRow> rows;
        for (const auto& row : dm.GetTransactions(day - 19, day + 11))
            rows.push_back(Tdm::TransactionToRow(row));
        dm.tmTransactions().Load(rows);
    };
    FRun.Storage.WriteInteger("My Finances_LastTransaction", 999);
    dm.RestoreLastTransactionId(showMonth);
    EXPECT_EQ(shown, DateToDayNumber(QDate(2024, 1, 20)));
    EXPECT_EQ(dm.tmTransactions().Value(u"tdate").toDouble(), shown);

    dm.SaveCurrentTransactionId();
    EXPECT_EQ(FRun.Storage.ReadInteger("My Finances_LastTransaction", 0), 2);
}

// Adding a category makes the first run leave one backup at shutdown. Setting a password on the
// second file needs no prompt. Switching to the first file clears the password, and switching back
// prompts once. The stored DB setting still names the first file.
TEST(Startup, ShutdownBacksUpOnlyAfterAChangeAndSwitchingFilesForgetsThePassword) {
    TTempHome home;
    const QString backups = home.DocumentsFolder() + "/Quillory/Backup";
    {
        TRun run;
        ASSERT_EQ(run.Start(), Tdm::TStartResult::Ready);
        EXPECT_TRUE(run.Dm.GetCategoryList(0)->empty());
        TCategory food;
        food.Name = "Food";
        food.CategoryType = ctExpense;
        run.Dm.AddCategory(food, true);
        run.Dm.DataModuleDestroy();
    }
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);

    TRun run;
    ASSERT_EQ(run.Start(), Tdm::TStartResult::Ready);
    TBudgetFileRegistry& registry = run.Dm.Registry();
    const QString second = home.DocumentsFolder() + "/Quillory/second.qlyf";
    ASSERT_TRUE(run.Dm.CreateDataBaseFile(second));
    TBudgetFile* other = registry.AddBudgetFile(second, "Second");
    TBudgetFile* first = registry.CurrentBudgetFile();
    ASSERT_TRUE(first);
    EXPECT_FALSE(run.Dm.ChangeDatabaseTo(other));
    run.Dm.InitData();
    ASSERT_TRUE(run.Dm.SetDBPassword("pw"));
    run.Dm.InitData(); // the full reload uses the new password
    EXPECT_TRUE(run.Dm.CheckConnection());
    EXPECT_EQ(run.Prompter.PasswordPrompts, 0);

    run.Dm.ChangeDatabaseTo(first);
    run.Dm.InitData();
    EXPECT_TRUE(run.Dm.CheckConnection());
    EXPECT_EQ(run.Dm.password, "");
    run.Dm.ChangeDatabaseTo(other);
    run.Prompter.PasswordAnswers = {"pw"};
    const int promptsBefore = run.Prompter.PasswordPrompts;
    run.Dm.InitData();
    EXPECT_TRUE(run.Dm.CheckConnection());
    EXPECT_EQ(run.Prompter.PasswordPrompts, promptsBefore + 1); // asked again after the switch
    EXPECT_EQ(run.Storage.ReadString("DB", ""), home.DocumentsFolder() + "/Quillory/quillory.qlyf");
    run.Dm.DataModuleDestroy();
    // A successful password change clears Dirty: no copy with the new password at shutdown.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);
}

// Stands in for the setup dialog and adds Food, food and Rent unless exists reports them. The
// case-only duplicate shows what exists can see.
struct TSetupPrompter final : TScriptedPrompter {
    bool InitialCategorySetup(const std::function<bool(const QString&)>& exists,
                              const std::function<int(TCategory&)>& add) override {
        for (const char* name : {"Food", "food", "Rent"}) {
            if (exists(name))
                continue;
            TCategory c;
            c.Name = name;
            c.CategoryType = ctExpense;
            add(c);
        }
        return true;
    }
};

TEST(Startup, InitialCategorySetupStoresTheChosenCategories) {
    TTempHome home;
    TSetupPrompter prompter;
    TStorage storage;
    Tdm dm(prompter, &storage);
    // Before DataModuleCreate no budget file is open, so setup returns false.
    EXPECT_FALSE(dm.CategoriesInitialSetup()); // no budget file open
    ASSERT_EQ(dm.DataModuleCreate({{}, false, {}}), Tdm::TStartResult::Ready);
    EXPECT_TRUE(dm.CategoriesInitialSetup());
    EXPECT_EQ(dm.Categories().Count(), 3); // the dialog's own check sees only the stored ones
    dm.DataModuleDestroy();
}

struct TRecordingUpdater final : IUpdater {
    // Records each call in order instead of copying or starting anything.
    bool CopyMe(const QString& path) override {
        Calls.append("copy " + path);
        return true;
    }
    bool StartMe(const QString& path) override {
        Calls.append("start " + path);
        return true;
    }
    QStringList Calls;
};

// Only lowercase "setup" followed by exactly one path runs the update, which makes two calls:
// copy, then start. TNoUpdater makes even that exact command line return false.
TEST(Startup, OnlyTheExactSetupCommandLineRunsTheUpdate) {
    const std::pair<QStringList, bool> cases[] = {
        {{"setup", "/opt/q"}, true},
        {{"Setup", "/opt/q"}, false},
        {{"setup"}, false},
        {{"setup", "/a", "/b"}, false},
        {{}, false},
        {{"SETUP", "/opt/q"}, false},
    };
    for (const auto& [args, runs] : cases) {
        TRecordingUpdater updater;
        EXPECT_EQ(HandleSetupCommandLine(args, updater), runs) << args.join(' ').toStdString();
        EXPECT_EQ(updater.Calls.size(), runs ? 2 : 0);
    }
    TNoUpdater none;
    EXPECT_FALSE(HandleSetupCommandLine({"setup", "/opt/q"}, none));
}

} // namespace
