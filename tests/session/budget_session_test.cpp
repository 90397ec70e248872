/*
 * Drives whole runs of the program against a temporary home folder and then checks what they left
 * on disk and in the settings file. SessionRun builds the prompter, settings store, BudgetSession
 * and Application in the order a real start needs, and each test ends a run with shutdown so that
 * settings are written and shutdown backups are made. The Backups fixture pins Clock to one
 * second, so backup file names and trash names can be compared exactly. Other tests cover start-up
 * file choice, hand-over to a running instance, backup history, restore, password handling across
 * file switches, initial category setup and the setup command line.
 */
#include "app/clock.h"
#include "app/settings_store.h"
#include "db/file_operations.h"
#include "session/application.h"
#include "session/budget_session.h"
#include "support/temp_home.h"
#include "update/setup_mode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

// Tests read this file's raw bytes after shutdown to see which keys the run wrote.
QString settingsFile(const TempHome& home) {
    return home.configFolder() + "/Vexmoor/quillory.ini";
}

// One complete run of the data module, as the program makes it.
struct SessionRun {
    // Members are built in declaration order, so the prompter and storage must come before dm, and
    // dm before app. Moving a line would hand unbuilt objects to the constructors.
    ScriptedPrompter prompter;
    SettingsStore storage;
    BudgetSession dm{prompter, &storage};
    Application app{dm};
    // The process id is added to the instance name, so separate test processes use different
    // names. Two runs in one process with the same name meet each other, as the hand-over test
    // needs.
    Application::StartResult start(const QString& instance = "quillory-test") {
        return app.start(
            {{}, true, instance + QString::number(QCoreApplication::applicationPid())});
    }
};

TEST(Startup, FirstStartCreatesTheDefaultBudgetFileAndASecondFindsIt) {
    TempHome home;
    const QString budget = home.documentsFolder() + "/Quillory/quillory.qlyf";
    {
        SessionRun run;
        // The first start has no budget file, so it creates the Quillory folder in Documents and a
        // file with the alias "My Finances" there, and registers that file as the default.
        ASSERT_EQ(run.start(), Application::StartResult::Ready);
        EXPECT_TRUE(QFileInfo(home.documentsFolder() + "/Quillory").isDir());
        EXPECT_TRUE(QFileInfo::exists(budget));
        EXPECT_TRUE(run.dm.file().isOpen());
        EXPECT_EQ(run.dm.file().current()->alias, "My Finances");
        EXPECT_EQ(run.app.registry().defaultBudgetFileName(), budget);
        EXPECT_EQ(run.app.launchCount(), 1);
        // The loaded recurrence types count 15 on a fresh file.
        EXPECT_EQ(run.dm.recurring().recurrenceTypes().recurrenceTypes().size(), 15);
        run.app.shutdown();
    }
    // The first run's scope has ended and shutdown has run by this point, so the settings hold its
    // launch count, the default file path and its alias.
    const QByteArray settings = readBytes(settingsFile(home));
    EXPECT_TRUE(settings.contains("launches=1")) << settings.toStdString();
    EXPECT_TRUE(settings.contains(("DB=" + budget).toUtf8()));
    EXPECT_TRUE(settings.contains("Alias=My Finances"));
    {
        SessionRun run;
        ASSERT_EQ(run.start(), Application::StartResult::Ready);
        EXPECT_EQ(run.dm.file().fileName(), budget);
        EXPECT_EQ(run.app.registry().budgetFileList().count(), 1);
        // launchCount is read back from the settings and raised by one on each start.
        EXPECT_EQ(run.app.launchCount(), 2);
        run.app.shutdown();
    }
    EXPECT_TRUE(readBytes(settingsFile(home)).contains("launches=2"));
    EXPECT_EQ(QDir(home.documentsFolder() + "/Quillory").entryList(QDir::Files),
              QStringList{"quillory.qlyf"}); // reading only: no backup copy
}

TEST(Startup, ABudgetFileOnTheCommandLineOpensInsteadOfTheDefault) {
    TempHome home;
    const QString defaultFile = home.documentsFolder() + "/Quillory/quillory.qlyf";
    {
        SessionRun run;
        ASSERT_EQ(run.start(), Application::StartResult::Ready);
        run.app.shutdown();
    }
    const QString family = home.path("Family.qlyf");
    ASSERT_TRUE(createBudgetFile(family).ok);
    // The same command-line file is opened twice. The registry still lists two files, so a path
    // already registered is not added again, and the default stays the file from the first start.
    for (int start = 0; start < 2; ++start) {
        SessionRun run;
        ASSERT_EQ(run.app.start({{family}, false, {}}), Application::StartResult::Ready);
        EXPECT_EQ(run.dm.file().fileName(), family);
        EXPECT_TRUE(run.dm.file().isOpen());
        EXPECT_EQ(run.dm.file().current()->alias, "Family");
        EXPECT_EQ(run.app.registry().budgetFileList().count(), 2) << "registered once";
        EXPECT_EQ(run.app.registry().defaultBudgetFileName(), defaultFile);
        run.app.shutdown();
    }
    // Not a budget file that exists: the default opens.
    SessionRun run;
    // One argument is a file with other content and the other does not exist. Neither is opened,
    // so start falls back to the default file.
    writeBytes(home.path("june.ofx"), "OFXHEADER:100");
    ASSERT_EQ(run.app.start({{home.path("june.ofx"), home.path("missing.qlyf")}, false, {}}),
              Application::StartResult::Ready);
    EXPECT_EQ(run.dm.file().fileName(), defaultFile);
    run.app.shutdown();
}

TEST(Startup, ASecondInstanceHandsOverAndLeavesNoTrace) {
    TempHome home;
    SessionRun first;
    ASSERT_EQ(first.start(), Application::StartResult::Ready);
    QStringList received;
    // The lambda captures received by reference. The connection has to exist before the second
    // start sends its arguments.
    QObject::connect(first.app.singleInstance(), &SingleInstance::activationRequested,
                     [&](const QStringList& args) { received = args; });
    const QByteArray settings = readBytes(settingsFile(home));

    ScriptedPrompter prompter;
    SettingsStore storage;
    BudgetSession second(prompter, &storage);
    Application secondApp(second);
    const Application::StartResult result =
        secondApp.start({{"some", "args"},
                         true,
                         "quillory-test" + QString::number(QCoreApplication::applicationPid())});
    EXPECT_EQ(result, Application::StartResult::AnotherInstance);
    QElapsedTimer timer;
    timer.start();
    // The hand-over reaches the first instance through the event loop, so events are pumped in 50
    // ms slices for up to 5 seconds until the arguments arrive.
    while (received.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, (QStringList{"some", "args"}));
    // The settings bytes are unchanged: a start that ends in AnotherInstance writes no settings.
    EXPECT_EQ(readBytes(settingsFile(home)), settings);
    first.app.shutdown();
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixing the time at 2024-03-05 14:07:09 gives the stamp 20240305_140709 in every backup
        // name made during a test.
        Clock::set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        ASSERT_EQ(m_run.start(), Application::StartResult::Ready);
        ASSERT_TRUE(m_run.dm.file().isOpen());
    }
    void TearDown() override {
        // Shutdown runs while the clock is still pinned, so any backup it makes still gets the
        // fixed stamp. Only then is the real time restored.
        m_run.app.shutdown();
        Clock::set(std::nullopt);
    }
    QStringList history() {
        QStringList history;
        // The backup history is stored per alias under this key, here for the default file's
        // alias.
        m_run.storage.readStringList("Backup\\HistoryList\\My Finances", history);
        return history;
    }
    void change() {
        // The counter gives each call a new category name, so every call is a real change that
        // marks the file dirty.
        Category c;
        c.name = QStringLiteral("Food %1").arg(++m_changes);
        c.categoryType = 1;
        m_run.dm.categories().add(c, true);
    }

    TempHome m_home;
    SessionRun m_run;
    int m_changes = 0;
};

TEST_F(Backups, NamesWithinOneSecondAndTheBoundedHistory) {
    BudgetSession& dm = m_run.dm;
    // make(false) makes no copy while nothing has changed. make(true), used further down, makes
    // one anyway.
    EXPECT_FALSE(dm.backup().make(false)); // nothing changed
    EXPECT_TRUE(history().isEmpty());

    const QString folder = m_home.documentsFolder() + "/Quillory/Backup/";
    change();
    EXPECT_TRUE(dm.backup().make(false));
    EXPECT_FALSE(dm.file().isDirty());
    EXPECT_TRUE(dm.backup().make(true));
    EXPECT_TRUE(dm.backup().make(true));
    // All three copies fall in the same second. The first gets the bare stamp, and later ones get
    // _1 and _2 appended.
    EXPECT_EQ(history(), (QStringList{folder + "quillory_backup_20240305_140709.qlyf",
                                      folder + "quillory_backup_20240305_140709_1.qlyf",
                                      folder + "quillory_backup_20240305_140709_2.qlyf"}));
    // The copy is the budget file itself: it opens and holds the change.
    BudgetConnection copy;
    ASSERT_TRUE(copy.open(history().first(), "").ok());
    EXPECT_EQ(copy.database().queryInt("SELECT count(*) FROM categories"), 1);
    copy.close();

    // Two more copies make five in all, but the history keeps four, so the oldest has already been
    // dropped from the list.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(dm.backup().make(true));
    const QStringList five = history();
    ASSERT_EQ(five.size(), 4); // three older copies besides the newest
    Clock::set(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    // The bound is lowered to 1. After readSettings and one more copy, the list holds the newest
    // old entry and the copy stamped 14:08:00, and the three entries before it are deleted from
    // disk.
    m_run.storage.writeInteger("Backup\\Histories", 1);
    dm.backup().readSettings(true);
    EXPECT_TRUE(dm.backup().make(true));
    EXPECT_EQ(history(),
              (QStringList{five.last(), folder + "quillory_backup_20240305_140800.qlyf"}));
    for (const QString& gone : five.mid(0, 3))
        EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(five.last()));
}

TEST_F(Backups, AnEmptyStoredLocationAsksAgainButCopiesIntoTheDefaultFolder) {
    BudgetSession& dm = m_run.dm;
    // An empty stored location counts as not configured.
    m_run.storage.writeString("Backup\\Location", "");
    dm.backup().readSettings(true);
    EXPECT_FALSE(dm.backup().isConfigured());
    change();
    ASSERT_TRUE(dm.backup().make(false));
    EXPECT_TRUE(dm.backup().lastCopy().startsWith(m_home.documentsFolder() + "/Quillory/Backup/"))
        << dm.backup().lastCopy().toStdString();
}

TEST_F(Backups, AFailedCopyChangesNothing) {
    BudgetSession& dm = m_run.dm;
    change();
    EXPECT_TRUE(dm.backup().make(true));
    const QStringList before = history();
    const QByteArray budget = readBytes(dm.file().fileName());
    // A regular file takes the place the backup folder would need, so the copy into it must fail.
    writeBytes(m_home.path("not-a-folder"), "x");
    BackupSettings settings = dm.backup().settings();
    settings.location = m_home.path("not-a-folder") + "/";
    dm.backup().setSettings(settings);
    change();
    EXPECT_FALSE(dm.backup().make(false));
    EXPECT_TRUE(dm.file().isDirty()); // the change still wants its copy
    EXPECT_EQ(history(), before);
    EXPECT_TRUE(QFileInfo::exists(before.first()));
    // After the reload both categories are there: the second change reached the budget file even
    // though its backup failed.
    dm.load();
    EXPECT_EQ(dm.categories().cache().count(), 2);
}

TEST_F(Backups, RestoreTrashesThePreviousFileAndSaveCopyWritesElsewhere) {
    BudgetSession& dm = m_run.dm;
    change();
    ASSERT_TRUE(dm.backup().make(true));
    const QString backup = dm.backup().lastCopy();
    change(); // a second category after the backup
    const QString budget = dm.file().fileName();

    // The backup holds one category and the budget file holds two. After restore and reload only
    // the backup's category remains.
    ASSERT_TRUE(dm.backup().restore(backup, budget));
    dm.load();
    EXPECT_EQ(dm.categories().cache().count(), 1);
    const QStringList trashed =
        QDir(m_home.path(".local/share/Trash/files")).entryList(QDir::Files);
    // The previous file keeps its own name in the trash; a second one there gets a time stamp.
    EXPECT_EQ(trashed, QStringList{"quillory.qlyf"});
    EXPECT_FALSE(QFileInfo::exists(budget + "~"));
    // A second restore puts another file named quillory.qlyf into the trash. That name is taken,
    // so the file gets the pinned clock's stamp.
    ASSERT_TRUE(dm.backup().restore(backup, budget));
    EXPECT_EQ(QDir(m_home.path(".local/share/Trash/files")).entryList(QDir::Files),
              (QStringList{"quillory.qlyf", "quillory_20240305_140709.qlyf"}));
    // Nothing of the swap is left beside the budget file.
    EXPECT_EQ(QDir(QFileInfo(budget).path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Backup", "quillory.qlyf"}));

    // A missing source is refused, and the budget file stays in place.
    EXPECT_FALSE(dm.backup().restore(m_home.path("missing.qlyf"), budget));
    EXPECT_TRUE(QFileInfo::exists(budget));

    const QString copy = m_home.path("elsewhere.qlyf");
    writeBytes(copy, "an older file there");
    // saveCopyTo overwrites a file already at the target, and its bytes become equal to the budget
    // file's.
    EXPECT_TRUE(dm.backup().saveCopyTo(copy));
    EXPECT_EQ(readBytes(copy), readBytes(budget));
    // Saving a copy onto the budget file itself is refused.
    EXPECT_FALSE(dm.backup().saveCopyTo(budget));
    EXPECT_TRUE(QFileInfo::exists(budget));
}

TEST_F(Backups, RestoreRefusesAnythingButASoundCopyAndLeavesTheFileAsItWas) {
    BudgetSession& dm = m_run.dm;
    change();
    const QString budget = dm.file().fileName();
    // The session closes the file first, so the byte snapshot below is the settled file.
    dm.file().close();
    const QByteArray before = readBytes(budget);

    // A damaged copy: a budget file whose pages after the header were overwritten.
    QByteArray damaged = before;
    // From offset 100 on, every byte is replaced with a pattern computed from its index, and the
    // bytes before it are kept.
    for (qsizetype i = 100; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(i * 7);
    const QString protectedCopy = m_home.path("protected.qlyf");
    ASSERT_TRUE(QFile::copy(budget, protectedCopy));
    {
        BudgetConnection c;
        ASSERT_TRUE(c.open(protectedCopy, "").ok());
        // rekey protects the copy with a password, so restoring it has to ask for one.
        c.database().rekey("secret");
    }
    struct Case {
        const char* name;
        QByteArray bytes; // empty: the protected copy
        std::deque<QString> passwords;
    };
    const Case cases[] = {
        {"text", "hello\n", {}},
        {"empty", "", {}},
        {"damaged", damaged, {}},
        {"wrong password, then cancel", {}, {"guess", "another"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString copy = protectedCopy;
        // isNull separates the cases. "" gives an empty but non-null array, so the "empty" case
        // writes a zero-length file, and only {} stands for the protected copy.
        if (!c.bytes.isNull()) {
            copy = m_home.path("copy.qlyf");
            writeBytes(copy, c.bytes);
        }
        m_run.prompter.passwordAnswers = c.passwords;
        const int promptsBefore = m_run.prompter.passwordPrompts;
        const Result restored = dm.backup().restore(copy, budget);
        EXPECT_FALSE(restored.ok);
        EXPECT_FALSE(restored.message.isEmpty());
        EXPECT_EQ(readBytes(budget), before);
        // A protected copy asks once per scripted answer plus once more. For two wrong answers
        // that is 3 prompts, and the last one finds no answer left. Plain files never ask.
        EXPECT_EQ(m_run.prompter.passwordPrompts - promptsBefore,
                  c.bytes.isNull() ? int(c.passwords.size()) + 1 : 0);
        // No refused restore moves the budget file into the trash.
        EXPECT_FALSE(QFileInfo::exists(m_home.path(".local/share/Trash/files/quillory.qlyf")));
    }
    EXPECT_FALSE(dm.backup().restore(m_home.path("missing.qlyf"), budget).ok);
    EXPECT_EQ(readBytes(budget), before);

    // The right password of a protected copy is asked before anything is replaced, and opens
    // the restored file afterwards.
    m_run.prompter.passwordAnswers = {"secret"};
    ASSERT_TRUE(dm.backup().restore(protectedCopy, budget).ok);
    EXPECT_EQ(readBytes(budget), readBytes(protectedCopy));
    // The password given for the copy stays on the session, so the following load opens the
    // restored file without asking.
    EXPECT_EQ(dm.file().password(), "secret");
    dm.load();
    EXPECT_TRUE(dm.file().isOpen());
    EXPECT_EQ(dm.categories().cache().count(), 1);
}

TEST_F(Backups, AFailedBackupSaysWhyAndShutdownTellsTheUser) {
    BudgetSession& dm = m_run.dm;
    dm.backup().readSettings(false);
    BackupSettings settings = dm.backup().settings();
    // This folder does not exist under the temporary home, so writing the copy fails.
    settings.location = m_home.path("gone/folder");
    dm.backup().setSettings(settings);
    change();
    EXPECT_FALSE(dm.backup().make(true));
    // The error names the target path, including the start of the backup file name.
    EXPECT_TRUE(dm.backup().lastError().contains(m_home.path("gone/folder/quillory_backup_")))
        << dm.backup().lastError().toStdString();
    m_run.prompter.messages.clear();
    m_run.app.shutdown();
    ASSERT_EQ(m_run.prompter.messages.size(), 1);
    // Shutdown shows the failed backup's error to the user as its only message.
    EXPECT_EQ(m_run.prompter.messages.first(), dm.backup().lastError());
}

TEST_F(Backups, RestoreLastTransactionFallsBackToTheLatestDay) {
    BudgetSession& dm = m_run.dm;
    // The transactions are added out of date order, so the latest day, 2024-01-20, belongs to the
    // second one added.
    for (const QDate& date : {QDate(2023, 11, 2), QDate(2024, 1, 20), QDate(2023, 12, 24)}) {
        Transaction t;
        t.date = dateToDayNumber(date);
        t.transactionType = ttExpense;
        dm.transactions().add(t);
    }
    DayNumber shown = 0;
    auto showMonth = [&](DayNumber day) {
        shown = day;
        std::vector<RecordTable::Row> rows;
        for (const auto& row : dm.transactions().list(day - 19, day + 11))
            rows.push_back(SessionTransactions::toRow(row));
        dm.transactions().table().load(rows);
    };
    // No transaction has id 999, so restoreLastId has to fall back to the latest day.
    m_run.storage.writeInteger("My Finances_LastTransaction", 999);
    dm.transactions().restoreLastId(showMonth);
    EXPECT_EQ(shown, dateToDayNumber(QDate(2024, 1, 20)));
    EXPECT_EQ(dm.transactions().table().value(u"tdate").toDouble(), shown);

    dm.transactions().saveCurrentId();
    // The current row is the 2024-01-20 transaction, which the fresh file numbered 2 as the second
    // insert.
    EXPECT_EQ(m_run.storage.readInteger("My Finances_LastTransaction", 0), 2);
}

TEST(Startup, ShutdownBacksUpOnlyAfterAChangeAndSwitchingFilesForgetsThePassword) {
    TempHome home;
    const QString backups = home.documentsFolder() + "/Quillory/Backup";
    {
        SessionRun run;
        ASSERT_EQ(run.start(), Application::StartResult::Ready);
        EXPECT_TRUE(run.dm.categories().list(0)->empty());
        Category food;
        food.name = "Food";
        food.categoryType = ctExpense;
        run.dm.categories().add(food, true);
        run.app.shutdown();
    }
    // The first run changed a category, so its shutdown made exactly one backup.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);

    SessionRun run;
    ASSERT_EQ(run.start(), Application::StartResult::Ready);
    BudgetFileRegistry& registry = run.app.registry();
    const QString second = home.documentsFolder() + "/Quillory/second.qlyf";
    ASSERT_TRUE(run.dm.file().create(second));
    BudgetFileEntry* other = registry.addBudgetFile(second, "Second");
    BudgetFileEntry* first = registry.currentBudgetFile();
    ASSERT_TRUE(first);
    EXPECT_FALSE(run.app.openBudgetFile(other));
    run.dm.load();
    ASSERT_TRUE(run.dm.file().changePassword("pw"));
    // The reload after changePassword uses the new password without prompting.
    run.dm.load(); // the full reload uses the new password
    EXPECT_TRUE(run.dm.file().isOpen());
    EXPECT_EQ(run.prompter.passwordPrompts, 0);

    run.app.openBudgetFile(first);
    run.dm.load();
    EXPECT_TRUE(run.dm.file().isOpen());
    // Switching back to the first file drops the second file's password.
    EXPECT_EQ(run.dm.file().password(), "");
    run.app.openBudgetFile(other);
    run.prompter.passwordAnswers = {"pw"};
    const int promptsBefore = run.prompter.passwordPrompts;
    run.dm.load();
    EXPECT_TRUE(run.dm.file().isOpen());
    // Going back to the protected file asks again: after the switch no password is kept for it.
    EXPECT_EQ(run.prompter.passwordPrompts, promptsBefore + 1); // asked again after the switch
    // Switching files leaves the stored default untouched.
    EXPECT_EQ(run.storage.readString("DB", ""), home.documentsFolder() + "/Quillory/quillory.qlyf");
    run.app.shutdown();
    // A successful password change clears Dirty: no copy with the new password at shutdown.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);
}

// Adds three names and skips any name that exists reports as already stored.
struct SetupPrompter final : ScriptedPrompter {
    bool initialCategorySetup(const std::function<bool(const QString&)>& exists,
                              const std::function<int(Category&)>& add) override {
        for (const char* name : {"Food", "food", "Rent"}) {
            if (exists(name))
                continue;
            Category c;
            c.name = name;
            c.categoryType = ctExpense;
            add(c);
        }
        return true;
    }
};

TEST(Startup, InitialCategorySetupStoresTheChosenCategories) {
    TempHome home;
    SetupPrompter prompter;
    SettingsStore storage;
    BudgetSession dm(prompter, &storage);
    Application app(dm);
    EXPECT_FALSE(dm.categories().initialSetup()); // no budget file open
    ASSERT_EQ(app.start({{}, false, {}}), Application::StartResult::Ready);
    EXPECT_TRUE(dm.categories().initialSetup());
    // The count of 3 shows that "food" was added next to "Food".
    EXPECT_EQ(dm.categories().cache().count(),
              3); // the dialog's own check sees only the stored ones
    app.shutdown();
}

// Records each call instead of copying or starting anything, and reports success.
struct RecordingUpdater final : IUpdater {
    bool copyMe(const QString& path) override {
        calls.append("copy " + path);
        return true;
    }
    bool startMe(const QString& path) override {
        calls.append("start " + path);
        return true;
    }
    QStringList calls;
};

TEST(Startup, OnlyTheExactSetupCommandLineRunsTheUpdate) {
    // Each case pairs a command line with whether it must run the update. Only lowercase "setup"
    // followed by exactly one path qualifies.
    const std::pair<QStringList, bool> cases[] = {
        {{"setup", "/opt/q"}, true},
        {{"Setup", "/opt/q"}, false},
        {{"setup"}, false},
        {{"setup", "/a", "/b"}, false},
        {{}, false},
        {{"SETUP", "/opt/q"}, false},
    };
    for (const auto& [args, runs] : cases) {
        RecordingUpdater updater;
        EXPECT_EQ(handleSetupCommandLine(args, updater), runs) << args.join(' ').toStdString();
        // A run makes exactly two calls, a copy and a start, and a refused line makes none.
        EXPECT_EQ(updater.calls.size(), runs ? 2 : 0);
    }
    // A copy that cannot be made starts nothing: start-up goes on.
    ProgramInstaller installer("/nonexistent/quillory",
                               {std::chrono::milliseconds(0), 1, std::chrono::milliseconds(0)},
                               [](const QString&, const QStringList&) {
                                   // Reaching the launcher would mean something was started after
                                   // a failed copy, so this fails the test.
                                   ADD_FAILURE() << "started";
                                   return true;
                               });
    EXPECT_FALSE(handleSetupCommandLine({"setup", "/nonexistent/folder/q"}, installer));
}

} // namespace
