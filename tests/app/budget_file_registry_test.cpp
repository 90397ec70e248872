/*
 * Tests BudgetFileRegistry against a settings file in a temporary home. The Registry fixture
 * points a SettingsStore and a SettingsTree at the same file, so what one writes the other must
 * keep, and reloaded() reads the file back with fresh objects. ManagerPrompter answers every
 * question with no and counts how often the file manager is shown. The tests cover the stored
 * form, damaged input, generated aliases and file names, lookups, the default and current file,
 * and which file is chosen at start-up.
 */
#include "app/app_folders.h"
#include "app/budget_file_registry.h"
#include "app/settings_store.h"
#include "app/settings_tree.h"
#include "db/file_operations.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Plays the budget file manager: opens the entry at Choice, or closes without one (-1).
class ManagerPrompter final : public IPrompter {
public:
    // Messages are ignored and every question is answered no, so only chooseBudgetFile can steer a
    // test.
    void showMessage(const QString&, MessageKind) override {}
    bool askYesNo(const QString&, MessageKind) override { return false; }
    bool askPassword(const QString&, QString&) override { return false; }
    BudgetFileEntry* chooseBudgetFile(BudgetFileRegistry& registry, BudgetFileEntry*) override {
        ++shown;
        entriesShown = registry.budgetFileList().count();
        // A foreign entry wins over choice. With choice at -1, budgetFileByIndex gives nullptr,
        // which plays a dialog closed without a choice.
        return foreign ? foreign : registry.budgetFileByIndex(choice);
    }

    int choice = -1;
    BudgetFileEntry* foreign = nullptr; // an entry that is not in the registry
    int shown = 0;
    int entriesShown = 0;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // Both stores read the same file; ASSERT stops the test here if either cannot be assigned.
        ASSERT_TRUE(m_storage.assignFile(settingsFile()));
        ASSERT_TRUE(m_form.assignFile(settingsFile()));
    }
    QString settingsFile() const { return m_home.path("quillory.ini"); }
    QString dataFolder() const { return m_home.path("Documents/Quillory/"); }
    // Adds the pairs in the order given, duplicates included, as Lookups relies on.
    void register_KEYWORD(std::initializer_list<std::pair<QString, QString>> entries) {
        for (const auto& [fileName, alias] : entries)
            m_registry.addBudgetFile(fileName, alias);
    }
    QStringList aliases() {
        QStringList aliases;
        for (int i = 0; i < m_registry.budgetFileList().count(); ++i)
            aliases.append(m_registry.budgetFileByIndex(i)->alias);
        return aliases;
    }
    // The registry as the next run of the program reads it.
    QList<std::pair<QString, QString>> reloaded() {
        // Fresh objects read the file from disk, so the fixture's in-memory state cannot hide what
        // was actually written.
        SettingsStore storage;
        storage.assignFile(settingsFile());
        SettingsTree form;
        form.assignFile(settingsFile());
        BudgetFileRegistry registry(storage, form, m_prompter, dataFolder());
        registry.loadBudgetFiles();
        QList<std::pair<QString, QString>> entries;
        for (int i = 0; i < registry.budgetFileList().count(); ++i)
            entries.append(
                {registry.budgetFileByIndex(i)->fileName, registry.budgetFileByIndex(i)->alias});
        return entries;
    }

    TempDir m_home;
    SettingsStore m_storage;
    SettingsTree m_form;
    ManagerPrompter m_prompter;
    // Declared last because its initializer takes the stores and the prompter by reference, and
    // dataFolder() reads m_home; all of these are built earlier in declaration order.
    BudgetFileRegistry m_registry{m_storage, m_form, m_prompter, dataFolder()};
};

TEST_F(Registry, StoredFormRoundTrips) {
    // Non-Latin letters and a blank in the path check that names are written as raw UTF-8 and read
    // back unchanged.
    const QString family = QString::fromUtf8("/home/jürgen/Семья/бюджет 2024.qlyf");
    register_KEYWORD({{family, QString::fromUtf8("Семья")}, {"/b/work.qlyf", "Work"}});
    // Written by the key store after the structured store read its copy: must not be lost.
    ASSERT_TRUE(m_storage.writeInteger("launches", 5));
    ASSERT_TRUE(m_registry.saveBudgetFiles());

    // The key store's [main] section comes first and survives the registry's save, and section
    // names use a backslash.
    EXPECT_EQ(readBytes(settingsFile()), QString::fromUtf8("[main]\n"
                                                           "launches=5\n"
                                                           "\n"
                                                           "[DBFiles]\n"
                                                           "Count=2\n"
                                                           "\n"
                                                           "[BudgetFile\\0]\n"
                                                           "FileName=/home/jürgen/Семья/бюджет "
                                                           "2024.qlyf\n"
                                                           "Alias=Семья\n"
                                                           "\n"
                                                           "[BudgetFile\\1]\n"
                                                           "FileName=/b/work.qlyf\n"
                                                           "Alias=Work\n")
                                             .toUtf8());
    // The key store still reads its own value after the registry's save.
    EXPECT_EQ(m_storage.readInteger("launches", 0), 5);
    const QList<std::pair<QString, QString>> expected{{family, QString::fromUtf8("Семья")},
                                                      {"/b/work.qlyf", "Work"}};
    EXPECT_EQ(reloaded(), expected);
}

TEST_F(Registry, EmptyEntriesAreDroppedAndStaleOnesCleared) {
    // The input has CRLF endings, an empty file name in entry 1, a lower-case section name in
    // entry 2, and an entry 5 beyond Count=3.
    writeBytes(settingsFile(), "[DBFiles]\r\nCount=3\r\n"
                               "[BudgetFile\\0]\r\nFileName=/a.qlyf\r\nAlias=A\r\n"
                               "[BudgetFile\\1]\r\nFileName=\r\nAlias=Empty\r\n"
                               "[budgetfile\\2]\r\nFileName=/c.qlyf\r\n" // any letter case
                               "[BudgetFile\\5]\r\nFileName=/stale.qlyf\r\nAlias=Stale\r\n");
    m_registry.loadBudgetFiles();
    // Entry 1 is dropped, entry 2 is read despite its letter case and gets "File2" from its
    // section number, and entry 5 is never loaded.
    EXPECT_EQ(aliases(), QStringList({"A", "File2"}));

    ASSERT_TRUE(m_registry.saveBudgetFiles());
    // Saving renumbers the entries from 0, writes LF endings and leaves no BudgetFile\5 section
    // behind.
    EXPECT_EQ(readBytes(settingsFile()), "[DBFiles]\nCount=2\n\n"
                                         "[BudgetFile\\0]\nFileName=/a.qlyf\nAlias=A\n\n"
                                         "[BudgetFile\\1]\nFileName=/c.qlyf\nAlias=File2\n");
}

TEST_F(Registry, ADamagedCountDoesNotHang) {
    // A maximal Count must not make loading walk every index.
    writeBytes(settingsFile(), "[DBFiles]\nCount=2147483647\n[BudgetFile\\0]\nFileName=/a.qlyf\n");
    m_registry.loadBudgetFiles();
    EXPECT_EQ(aliases(), QStringList({"File0"}));
}

TEST_F(Registry, AnEntryThatCannotBeStoredLeavesTheFileAlone) {
    register_KEYWORD({{"/a.qlyf", "A"}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    const QByteArray before = readBytes(settingsFile());
    // Written as is, the newline in this alias would add a [main] section with a DB key. The save
    // is refused instead, and the file keeps the bytes of the earlier save.
    register_KEYWORD({{"/b.qlyf", "B\n[main]\nDB=/evil.qlyf"}});
    EXPECT_FALSE(m_registry.saveBudgetFiles());
    EXPECT_EQ(readBytes(settingsFile()), before);
}

TEST_F(Registry, LongAliasesAreCutButPathsKeptWhole) {
    const QString path =
        QString::fromUtf8("/home/u/").append(QString(300, QChar(0x0436))) + ".qlyf";
    // U+0436 takes two bytes in UTF-8, so the path is well over 600 bytes long.
    const QString alias = QString(200, QChar(0x0436)); // 400 bytes of UTF-8
    register_KEYWORD({{path, alias}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    const auto entries = reloaded();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, path);
    // The alias comes back cut to its first 127 characters, while the path is kept whole.
    EXPECT_EQ(entries[0].second, alias.first(127));
}

TEST_F(Registry, NewAliases) {
    const QString mf = "My Finances";
    // Each case gives the existing aliases and the expected new one. For the fourth, the candidate
    // "My Finances" passes "My Finances 2", then meets "My Finances" and becomes "My Finances 2";
    // the list has ended, so the earlier entry is not checked again.
    const std::pair<QStringList, QString> cases[] = {
        {{}, mf},
        {{mf}, "My Finances 2"},
        {{mf, "My Finances 2"}, "My Finances 3"},
        {{"My Finances 2", mf}, "My Finances 2"}, // one pass over the list
        {{"my finances"}, mf},                    // letter case counts
        {{"Work", mf, "Home", "My Finances 2"}, "My Finances 3"},
    };
    for (const auto& [aliases, expected] : cases) {
        // The list is cleared through the returned reference, so each case starts empty.
        m_registry.budgetFileList().clear();
        for (const QString& alias : aliases)
            m_registry.addBudgetFile("/x.qlyf", alias);
        EXPECT_EQ(m_registry.newBudgetAlias(), expected) << aliases.join('|').toStdString();
    }
}

TEST_F(Registry, Lookups) {
    // "/a.qlyf" with "Home" is registered twice so lookups that start after a given entry can find
    // the second copy.
    register_KEYWORD({{"/a.qlyf", "Home"}, {"/b.qlyf", "Work"}, {"/a.qlyf", "Home"}});
    BudgetFileEntry* first = m_registry.budgetFileByIndex(0);
    BudgetFileEntry* third = m_registry.budgetFileByIndex(2);
    EXPECT_EQ(m_registry.budgetFileByIndex(3), nullptr);
    EXPECT_EQ(m_registry.budgetFileByIndex(-1), nullptr);

    EXPECT_EQ(m_registry.budgetFileByAlias("Home"), first);
    // With first as the second argument the search continues after it and finds the third entry.
    EXPECT_EQ(m_registry.budgetFileByAlias("Home", first), third);
    // Alias and file name lookups are exact as to letter case.
    EXPECT_EQ(m_registry.budgetFileByAlias("home"), nullptr);
    EXPECT_EQ(m_registry.budgetFileByFileName("/a.qlyf", first), third);
    EXPECT_EQ(m_registry.budgetFileByFileName("/A.qlyf"), nullptr);

    const BudgetFileEntry* work = m_registry.budgetFileByIndex(1);
    // The entry passed in is left out of the search, so Work alone does not count; Home still
    // counts because the third entry has it too.
    EXPECT_FALSE(m_registry.isBudgetFileAliasExists("Work", work)); // itself does not count
    EXPECT_TRUE(m_registry.isBudgetFileAliasExists("Work", nullptr));
    EXPECT_TRUE(m_registry.isBudgetFileAliasExists("Home", first));
    EXPECT_FALSE(m_registry.isBudgetFileFileNameExists("/b.qlyf", work));
    EXPECT_TRUE(m_registry.isBudgetFileFileNameExists("/a.qlyf", third));
}

TEST_F(Registry, DefaultAndCurrent) {
    register_KEYWORD({{"/a.qlyf", "A"}, {"/b.qlyf", "B"}});
    BudgetFileEntry* a = m_registry.budgetFileByIndex(0);
    BudgetFileEntry* b = m_registry.budgetFileByIndex(1);

    EXPECT_EQ(m_registry.defaultBudgetFileName(), "");
    ASSERT_TRUE(m_registry.setDefaultBudgetFileName(b));
    // Only the default was written, so the file holds just [main] with DB.
    EXPECT_EQ(readBytes(settingsFile()), "[main]\nDB=/b.qlyf\n");
    EXPECT_EQ(m_registry.currentDefaultFileName(), "/b.qlyf");
    EXPECT_TRUE(m_registry.isBudgetFileDefault(b));
    EXPECT_FALSE(m_registry.isBudgetFileDefault(a));
    EXPECT_FALSE(m_registry.isBudgetFileDefault(nullptr));
    // Passing nullptr removes the DB key rather than storing an empty value.
    ASSERT_TRUE(m_registry.setDefaultBudgetFileName(nullptr));
    EXPECT_FALSE(m_storage.valueStored("DB"));
    EXPECT_FALSE(m_registry.isBudgetFileDefault(b));

    BudgetFileEntry outsider{"/c.qlyf", "C"};
    // An entry that is not in the registry cannot become the current file.
    EXPECT_FALSE(m_registry.setCurrentBudgetFile(&outsider));
    ASSERT_TRUE(m_registry.setCurrentBudgetFile(a));
    EXPECT_EQ(m_registry.currentBudgetFile(), a);
    ASSERT_TRUE(m_registry.removeBudgetFile(a));
    EXPECT_EQ(m_registry.currentBudgetFile(), nullptr) << "the open file was removed";
    EXPECT_EQ(m_registry.budgetFileByIndex(0), b);
}

TEST_F(Registry, NewFileNames) {
    // The first name is quillory.qlyf in the data folder, and the call creates that folder.
    EXPECT_EQ(m_registry.newBudgetFileName(false), dataFolder() + "quillory.qlyf");
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir()) << "the data folder is created";
    writeBytes(dataFolder() + "quillory.qlyf", "x");
    EXPECT_EQ(m_registry.newBudgetFileName(false), dataFolder() + "quillory2.qlyf");
    writeBytes(dataFolder() + "quillory2.mdb", "x"); // an older file's name counts as taken
    EXPECT_EQ(m_registry.newBudgetFileName(false), dataFolder() + "quillory3.qlyf");
    // With true the first name comes back even though quillory.qlyf exists.
    EXPECT_EQ(m_registry.newBudgetFileName(true), dataFolder() + "quillory.qlyf");
}

// --- the file opened at start-up ---

TEST(RegistryStartUp, FirstStartOnACleanHomeCreatesAndRegistersTheFirstFile) {
    TempDir home;
    // HOME and XDG_CONFIG_HOME are saved so they can be restored at the end. With XDG_CONFIG_HOME
    // unset, the settings file lands under HOME/.config.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");

    const QString settingsFile = openSettings("quillory");
    SettingsTree form;
    form.assignFile(settingsFile);
    ManagerPrompter prompter;
    BudgetFileRegistry registry(appStorage(), form, prompter, quillory::dataFolder());
    // The real creator is used here, so an actual database file is written.
    registry.setFileCreator([](const QString& fileName) { return createBudgetFile(fileName).ok; });
    const QString expectedFile = home.path("Documents/Quillory/quillory.qlyf");

    const BudgetFileEntry* file = registry.budgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, expectedFile);
    EXPECT_EQ(file->alias, "My Finances");
    // A first start opens its new file without showing the manager.
    EXPECT_EQ(prompter.shown, 0);
    // The new file must begin with the SQLite header bytes.
    EXPECT_TRUE(readBytes(expectedFile).startsWith(QByteArray("SQLite format 3\0", 16)));
    // The registry, with its one entry, and the default are saved in the one settings file.
    EXPECT_EQ(readBytes(home.path(".config/Vexmoor/quillory.ini")),
              QString("[DBFiles]\nCount=1\n\n"
                      "[BudgetFile\\0]\nFileName=%1\nAlias=My Finances\n\n"
                      "[main]\nDB=%1\n")
                  .arg(expectedFile)
                  .toUtf8());
    // Detaches the shared store from the settings file in the temporary home.
    appStorage().assignFile({});

    qputenv("HOME", savedHome);
    // A variable that was unset before the test stays unset.
    if (!savedConfig.isNull())
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(Registry, AnUnregisteredDefaultIsRegisteredAndOpened) {
    const QString elsewhere = m_home.path("elsewhere.qlyf");
    writeBytes(elsewhere, "budget");
    // "My Finances" is taken, so the registered default must get "My Finances 2".
    register_KEYWORD({{"/gone.qlyf", "My Finances"}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    ASSERT_TRUE(m_storage.writeString("DB", elsewhere));

    const BudgetFileEntry* file = m_registry.budgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, elsewhere);
    EXPECT_EQ(file->alias, "My Finances 2");
    EXPECT_EQ(reloaded().size(), 2);
    // Registering the file leaves its contents as they were.
    EXPECT_EQ(readBytes(elsewhere), "budget");
}

TEST_F(Registry, ARegisteredDefaultOpensAsItIs) {
    const QString existing = m_home.path("b.qlyf");
    writeBytes(existing, "budget");
    register_KEYWORD({{"/a.qlyf", "A"}, {existing, "B"}, {"/c.qlyf", "C"}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    ASSERT_TRUE(m_storage.writeString("DB", existing));

    const BudgetFileEntry* file = m_registry.budgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->alias, "B");
    // A default that is already registered opens without the manager being shown.
    EXPECT_EQ(m_prompter.shown, 0);
}

TEST_F(Registry, AMissingDefaultAmongSeveralFilesAsksTheManager) {
    register_KEYWORD({{"/a.qlyf", "A"}, {"/b.qlyf", "B"}, {"/c.qlyf", "C"}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    ASSERT_TRUE(m_storage.writeString("DB", m_home.path("missing.qlyf")));

    m_prompter.choice = 1;
    const BudgetFileEntry* chosen = m_registry.budgetFileToLoad();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->alias, "B");
    // The manager is shown every entry in the registry.
    EXPECT_EQ(m_prompter.entriesShown, 3);

    m_prompter.choice = -1; // closed without a choice
    EXPECT_EQ(m_registry.budgetFileToLoad(), nullptr);
    BudgetFileEntry outsider{"/x.qlyf", "X"};
    m_prompter.foreign = &outsider; // not an entry: no choice either
    EXPECT_EQ(m_registry.budgetFileToLoad(), nullptr);
    // Each of the three calls showed the manager once.
    EXPECT_EQ(m_prompter.shown, 3);
    EXPECT_EQ(reloaded().size(), 3) << "the registry is left as it was";
    // A closed manager creates no first file.
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + "quillory.qlyf"));
}

TEST_F(Registry, AMissingDefaultWithOneEntryAddsTheFirstFileAgain) {
    const QString first = dataFolder() + "quillory.qlyf";
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    writeBytes(first, "budget");
    register_KEYWORD({{first, "My Finances"}});
    ASSERT_TRUE(m_registry.saveBudgetFiles());
    ASSERT_TRUE(m_storage.writeString("DB", m_home.path("missing.qlyf")));
    int created = 0;
    // Counts calls and returns true through the comma operator.
    m_registry.setFileCreator([&](const QString&) { return ++created, true; });

    const BudgetFileEntry* file = m_registry.budgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, first);
    // The same path is added again as a second entry with the next free alias, and it becomes the
    // default.
    EXPECT_EQ(file->alias, "My Finances 2");
    // The creator is never called, and the existing file keeps its contents.
    EXPECT_EQ(created, 0) << "an existing file is not created again";
    EXPECT_EQ(readBytes(first), "budget");
    EXPECT_EQ(m_registry.defaultBudgetFileName(), first);
    const QList<std::pair<QString, QString>> expected{{first, "My Finances"},
                                                      {first, "My Finances 2"}};
    EXPECT_EQ(reloaded(), expected);
}

} // namespace
} // namespace quillory
