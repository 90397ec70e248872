#include "app/app_folders.h"
#include "app/budget_file_registry.h"
#include "app/form_storage.h"
#include "app/settings_helper.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// Plays the budget file manager: opens the entry at Choice, or closes without one (-1).
class TManagerPrompter final : public IPrompter {
public:
    void ShowMessage(const QString&, TMessageKind) override {}
    bool AskYesNo(const QString&, TMessageKind) override { return false; }
    bool AskPassword(const QString&, QString&) override { return false; }
    TBudgetFile* ChooseBudgetFile(TBudgetFileRegistry& registry, TBudgetFile*) override {
        ++Shown;
        EntriesShown = registry.GetBudgetFileList().Count();
        return Foreign ? Foreign : registry.GetBudgetFileByIndex(Choice);
    }

    int Choice = -1;
    TBudgetFile* Foreign = nullptr; // an entry that is not in the registry
    int Shown = 0;
    int EntriesShown = 0;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FStorage.AssignFile(SettingsFile()));
        ASSERT_TRUE(FForm.AssignFile(SettingsFile()));
    }
    QString SettingsFile() const { return FHome.Path("quillory.ini"); }
    QString DataFolder() const { return FHome.Path("Documents/Quillory/"); }
    void Register(std::initializer_list<std::pair<QString, QString>> entries) {
        for (const auto& [fileName, alias] : entries)
            FRegistry.AddBudgetFile(fileName, alias);
    }
    QStringList Aliases() {
        QStringList aliases;
        for (int i = 0; i < FRegistry.GetBudgetFileList().Count(); ++i)
            aliases.append(FRegistry.GetBudgetFileByIndex(i)->Alias);
        return aliases;
    }
    // The registry as the next run of the program reads it.
    QList<std::pair<QString, QString>> Reloaded() {
        TStorage storage;
        storage.AssignFile(SettingsFile());
        TFormStorage form;
        form.AssignFile(SettingsFile());
        TBudgetFileRegistry registry(storage, form, FPrompter, DataFolder());
        registry.LoadBudgetFiles();
        QList<std::pair<QString, QString>> entries;
        for (int i = 0; i < registry.GetBudgetFileList().Count(); ++i)
            entries.append({registry.GetBudgetFileByIndex(i)->FileName,
                            registry.GetBudgetFileByIndex(i)->Alias});
        return entries;
    }

    TTempDir FHome;
    TStorage FStorage;
    TFormStorage FForm;
    TManagerPrompter FPrompter;
    TBudgetFileRegistry FRegistry{FStorage, FForm, FPrompter, DataFolder()};
};

TEST_F(Registry, StoredFormRoundTrips) {
    const QString family = QString::fromUtf8("/home/jürgen/Семья/бюджет 2024.qlyf");
    Register({{family, QString::fromUtf8("Семья")}, {"/b/work.qlyf", "Work"}});
    // Written by the key store after the structured store read its copy: must not be lost.
    ASSERT_TRUE(FStorage.WriteInteger("launches", 5));
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());

    EXPECT_EQ(ReadBytes(SettingsFile()), QString::fromUtf8("[main]\n"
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
    EXPECT_EQ(FStorage.ReadInteger("launches", 0), 5);
    const QList<std::pair<QString, QString>> expected{{family, QString::fromUtf8("Семья")},
                                                      {"/b/work.qlyf", "Work"}};
    EXPECT_EQ(Reloaded(), expected);
}

TEST_F(Registry, EmptyEntriesAreDroppedAndStaleOnesCleared) {
    WriteBytes(SettingsFile(), "[DBFiles]\r\nCount=3\r\n"
                               "[BudgetFile\\0]\r\nFileName=/a.qlyf\r\nAlias=A\r\n"
                               "[BudgetFile\\1]\r\nFileName=\r\nAlias=Empty\r\n"
                               "[BudgetFile\\2]\r\nFileName=/c.qlyf\r\n"
                               "[BudgetFile\\5]\r\nFileName=/stale.qlyf\r\nAlias=Stale\r\n");
    FRegistry.LoadBudgetFiles();
    EXPECT_EQ(Aliases(), QStringList({"A", "File2"}));

    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    EXPECT_EQ(ReadBytes(SettingsFile()), "[DBFiles]\nCount=2\n\n"
                                         "[BudgetFile\\0]\nFileName=/a.qlyf\nAlias=A\n\n"
                                         "[BudgetFile\\1]\nFileName=/c.qlyf\nAlias=File2\n");
}

TEST_F(Registry, ADamagedCountDoesNotHang) {
    WriteBytes(SettingsFile(), "[DBFiles]\nCount=2147483647\n[BudgetFile\\0]\nFileName=/a.qlyf\n");
    FRegistry.LoadBudgetFiles();
    EXPECT_EQ(Aliases(), QStringList({"File0"}));
}

TEST_F(Registry, AnEntryThatCannotBeStoredLeavesTheFileAlone) {
    Register({{"/a.qlyf", "A"}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    const QByteArray before = ReadBytes(SettingsFile());
    Register({{"/b.qlyf", "B\n[main]\nDB=/evil.qlyf"}});
    EXPECT_FALSE(FRegistry.SaveBudgetFiles());
    EXPECT_EQ(ReadBytes(SettingsFile()), before);
}

TEST_F(Registry, LongAliasesAreCutButPathsKeptWhole) {
    const QString path =
        QString::fromUtf8("/home/u/").append(QString(300, QChar(0x0436))) + ".qlyf";
    const QString alias = QString(200, QChar(0x0436)); // 400 bytes of UTF-8
    Register({{path, alias}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    const auto entries = Reloaded();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, path);
    EXPECT_EQ(entries[0].second, alias.first(127));
}

TEST_F(Registry, NewAliases) {
    const QString mf = "My Finances";
    const std::pair<QStringList, QString> cases[] = {
        {{}, mf},
        {{mf}, "My Finances 2"},
        {{mf, "My Finances 2"}, "My Finances 3"},
        {{"My Finances 2", mf}, "My Finances 2"}, // one pass over the list
        {{"my finances"}, mf},                    // letter case counts
        {{"Work", mf, "Home", "My Finances 2"}, "My Finances 3"},
    };
    for (const auto& [aliases, expected] : cases) {
        FRegistry.GetBudgetFileList().Clear();
        for (const QString& alias : aliases)
            FRegistry.AddBudgetFile("/x.qlyf", alias);
        EXPECT_EQ(FRegistry.GetNewBudgetAlias(), expected) << aliases.join('|').toStdString();
    }
}

TEST_F(Registry, Lookups) {
    Register({{"/a.qlyf", "Home"}, {"/b.qlyf", "Work"}, {"/a.qlyf", "Home"}});
    TBudgetFile* first = FRegistry.GetBudgetFileByIndex(0);
    TBudgetFile* third = FRegistry.GetBudgetFileByIndex(2);
    EXPECT_EQ(FRegistry.GetBudgetFileByIndex(3), nullptr);
    EXPECT_EQ(FRegistry.GetBudgetFileByIndex(-1), nullptr);

    EXPECT_EQ(FRegistry.GetBudgetFileByAlias("Home"), first);
    EXPECT_EQ(FRegistry.GetBudgetFileByAlias("Home", first), third);
    EXPECT_EQ(FRegistry.GetBudgetFileByAlias("home"), nullptr);
    EXPECT_EQ(FRegistry.GetBudgetFileByFileName("/a.qlyf", first), third);
    EXPECT_EQ(FRegistry.GetBudgetFileByFileName("/A.qlyf"), nullptr);

    const TBudgetFile* work = FRegistry.GetBudgetFileByIndex(1);
    EXPECT_FALSE(FRegistry.IsBudgetFileAliasExists("Work", work)); // itself does not count
    EXPECT_TRUE(FRegistry.IsBudgetFileAliasExists("Work", nullptr));
    EXPECT_TRUE(FRegistry.IsBudgetFileAliasExists("Home", first));
    EXPECT_FALSE(FRegistry.IsBudgetFileFileNameExists("/b.qlyf", work));
    EXPECT_TRUE(FRegistry.IsBudgetFileFileNameExists("/a.qlyf", third));
}

TEST_F(Registry, DefaultAndCurrent) {
    Register({{"/a.qlyf", "A"}, {"/b.qlyf", "B"}});
    TBudgetFile* a = FRegistry.GetBudgetFileByIndex(0);
    TBudgetFile* b = FRegistry.GetBudgetFileByIndex(1);

    EXPECT_EQ(FRegistry.GetDefaultBudgetFileName(), "");
    ASSERT_TRUE(FRegistry.SetDefaultBudgetFileName(b));
    EXPECT_EQ(ReadBytes(SettingsFile()), "[main]\nDB=/b.qlyf\n");
    EXPECT_EQ(FRegistry.CurrentDefaultFileName(), "/b.qlyf");
    EXPECT_TRUE(FRegistry.IsBudgetFileDefault(b));
    EXPECT_FALSE(FRegistry.IsBudgetFileDefault(a));
    EXPECT_FALSE(FRegistry.IsBudgetFileDefault(nullptr));
    ASSERT_TRUE(FRegistry.SetDefaultBudgetFileName(nullptr));
    EXPECT_FALSE(FStorage.ValueStored("DB"));
    EXPECT_FALSE(FRegistry.IsBudgetFileDefault(b));

    TBudgetFile outsider{"/c.qlyf", "C"};
    EXPECT_FALSE(FRegistry.SetCurrentBudgetFile(&outsider));
    ASSERT_TRUE(FRegistry.SetCurrentBudgetFile(a));
    EXPECT_EQ(FRegistry.CurrentBudgetFile(), a);
    ASSERT_TRUE(FRegistry.RemoveBudgetFile(a));
    EXPECT_EQ(FRegistry.CurrentBudgetFile(), nullptr) << "the open file was removed";
    EXPECT_EQ(FRegistry.GetBudgetFileByIndex(0), b);
}

TEST_F(Registry, NewFileNames) {
    EXPECT_EQ(FRegistry.GetNewBudgetFileName(false), DataFolder() + "quillory.qlyf");
    EXPECT_TRUE(QFileInfo(DataFolder()).isDir()) << "the data folder is created";
    WriteBytes(DataFolder() + "quillory.qlyf", "x");
    EXPECT_EQ(FRegistry.GetNewBudgetFileName(false), DataFolder() + "quillory2.qlyf");
    WriteBytes(DataFolder() + "quillory2.mdb", "x"); // an older file's name counts as taken
    EXPECT_EQ(FRegistry.GetNewBudgetFileName(false), DataFolder() + "quillory3.qlyf");
    EXPECT_EQ(FRegistry.GetNewBudgetFileName(true), DataFolder() + "quillory.qlyf");
}

// --- the file opened at start-up ---

TEST(RegistryStartUp, FirstStartOnACleanHomeCreatesAndRegistersTheFirstFile) {
    TTempDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.Path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");

    const QString settingsFile = OpenSettings("quillory");
    TFormStorage form;
    form.AssignFile(settingsFile);
    TManagerPrompter prompter;
    TBudgetFileRegistry registry(AppStorage(), form, prompter, quillory::DataFolder());
    const QString expectedFile = home.Path("Documents/Quillory/quillory.qlyf");

    const TBudgetFile* file = registry.GetBudgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FileName, expectedFile);
    EXPECT_EQ(file->Alias, "My Finances");
    EXPECT_EQ(prompter.Shown, 0);
    EXPECT_TRUE(ReadBytes(expectedFile).startsWith(QByteArray("SQLite format 3\0", 16)));
    EXPECT_EQ(ReadBytes(home.Path(".config/Vexmoor/quillory.ini")),
              QString("[DBFiles]\nCount=1\n\n"
                      "[BudgetFile\\0]\nFileName=%1\nAlias=My Finances\n\n"
                      "[main]\nDB=%1\n")
                  .arg(expectedFile)
                  .toUtf8());
    AppStorage().AssignFile({});

    qputenv("HOME", savedHome);
    if (!savedConfig.isNull())
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(Registry, AnUnregisteredDefaultIsRegisteredAndOpened) {
    const QString elsewhere = FHome.Path("elsewhere.qlyf");
    WriteBytes(elsewhere, "budget");
    Register({{"/gone.qlyf", "My Finances"}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    ASSERT_TRUE(FStorage.WriteString("DB", elsewhere));

    const TBudgetFile* file = FRegistry.GetBudgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FileName, elsewhere);
    EXPECT_EQ(file->Alias, "My Finances 2");
    EXPECT_EQ(Reloaded().size(), 2);
    EXPECT_EQ(ReadBytes(elsewhere), "budget");
}

TEST_F(Registry, ARegisteredDefaultOpensAsItIs) {
    const QString existing = FHome.Path("b.qlyf");
    WriteBytes(existing, "budget");
    Register({{"/a.qlyf", "A"}, {existing, "B"}, {"/c.qlyf", "C"}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    ASSERT_TRUE(FStorage.WriteString("DB", existing));

    const TBudgetFile* file = FRegistry.GetBudgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Alias, "B");
    EXPECT_EQ(FPrompter.Shown, 0);
}

TEST_F(Registry, AMissingDefaultAmongSeveralFilesAsksTheManager) {
    Register({{"/a.qlyf", "A"}, {"/b.qlyf", "B"}, {"/c.qlyf", "C"}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    ASSERT_TRUE(FStorage.WriteString("DB", FHome.Path("missing.qlyf")));

    FPrompter.Choice = 1;
    const TBudgetFile* chosen = FRegistry.GetBudgetFileToLoad();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Alias, "B");
    EXPECT_EQ(FPrompter.EntriesShown, 3);

    FPrompter.Choice = -1; // closed without a choice
    EXPECT_EQ(FRegistry.GetBudgetFileToLoad(), nullptr);
    TBudgetFile outsider{"/x.qlyf", "X"};
    FPrompter.Foreign = &outsider; // not an entry: no choice either
    EXPECT_EQ(FRegistry.GetBudgetFileToLoad(), nullptr);
    EXPECT_EQ(FPrompter.Shown, 3);
    EXPECT_EQ(Reloaded().size(), 3) << "the registry is left as it was";
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + "quillory.qlyf"));
}

TEST_F(Registry, AMissingDefaultWithOneEntryAddsTheFirstFileAgain) {
    const QString first = DataFolder() + "quillory.qlyf";
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    WriteBytes(first, "budget");
    Register({{first, "My Finances"}});
    ASSERT_TRUE(FRegistry.SaveBudgetFiles());
    ASSERT_TRUE(FStorage.WriteString("DB", FHome.Path("missing.qlyf")));
    int created = 0;
    FRegistry.SetFileCreator([&](const QString&) { return ++created, true; });

    const TBudgetFile* file = FRegistry.GetBudgetFileToLoad();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->FileName, first);
    EXPECT_EQ(file->Alias, "My Finances 2");
    EXPECT_EQ(created, 0) << "an existing file is not created again";
    EXPECT_EQ(ReadBytes(first), "budget");
    EXPECT_EQ(FRegistry.GetDefaultBudgetFileName(), first);
    const QList<std::pair<QString, QString>> expected{{first, "My Finances"},
                                                      {first, "My Finances 2"}};
    EXPECT_EQ(Reloaded(), expected);
}

} // namespace
} // namespace quillory
