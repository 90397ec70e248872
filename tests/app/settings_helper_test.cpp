/*
 * Tests TStorage, which keeps settings as keys in the "[main]" section of one INI file and writes
 * the file on each successful call. Also covered are the keyed helpers over the settings key
 * table, TFormStorage working on the same file, and where the settings file is placed. Before each
 * test the fixture binds FStorage to a not yet existing file in a temporary home. Reopened binds
 * FOther to that file to see what a new program run would read. Most tests compare exact file
 * bytes after writes, or the default returned for missing, bad or refused input.
 */
#include "app/app_folders.h"
#include "app/form_storage.h"
#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quillory {
namespace {

using test::ReadBytes;
using test::RunAsUnprivileged;
using test::TTempDir;
using test::WriteBytes;

class SettingsStore : public ::testing::Test {
protected:
    // Binding succeeds even though the file does not exist yet.
    void SetUp() override { ASSERT_TRUE(FStorage.AssignFile(FileName())); }
    QString FileName() const { return FHome.Path("quillory.ini"); }
    // A second store on the same file, as the next run of the program would read it.
    TStorage& Reopened() {
        // AssignFile reads the file afresh on each call, so calling Reopened again after a write
        // sees the new content. Its result is not checked here; the tests check the values
        // instead.
        FOther.AssignFile(FileName());
        return FOther;
    }

    TTempDir FHome;
    TStorage FStorage;
    TStorage FOther;
};

TEST_F(SettingsStore, WritesTheFileExactlyAndReadsItBack) {
    ASSERT_TRUE(FStorage.WriteInteger("launches", 3));
    ASSERT_TRUE(FStorage.WriteString("language", "de"));
    ASSERT_TRUE(FStorage.WriteString("DB", QString::fromUtf8("/home/Jürgen/Бюджет.qlyf")));
    ASSERT_TRUE(FStorage.WriteBoolean("Maximized", true));
    // A list is stored as its count under its own key. The items go in a section named "main_"
    // plus that key, numbered from 0. The "=" inside each item needs no escaping, because only the
    // first "=" on a line ends the key.
    ASSERT_TRUE(FStorage.WriteStringList("grTransactions_width", {"tdate=80", "notes=200"}));
    ASSERT_TRUE(FStorage.WriteUtf8String("Backup\\Suffix", QString::fromUtf8("_копия")));
    ASSERT_TRUE(FStorage.WriteString("Import/QIFDateFormat", "1"));
    ASSERT_TRUE(FStorage.WriteInteger("launches", 4)); // rewritten in place

    // The bytes show UTF-8 without a byte-order mark and LF line ends. Booleans are stored as 1,
    // and "/" and "\\" are kept inside key names.
    EXPECT_EQ(ReadBytes(FileName()), QString::fromUtf8("[main]\n"
                                                       "launches=4\n"
                                                       "language=de\n"
                                                       "DB=/home/Jürgen/Бюджет.qlyf\n"
                                                       "Maximized=1\n"
                                                       "grTransactions_width=2\n"
                                                       "Backup\\Suffix=_копия\n"
                                                       "Import/QIFDateFormat=1\n"
                                                       "\n"
                                                       "[main_grTransactions_width]\n"
                                                       "0=tdate=80\n"
                                                       "1=notes=200\n")
                                         .toUtf8());

    const TStorage& back = Reopened();
    EXPECT_EQ(back.ReadInteger("LAUNCHES", 0), 4); // key names ignore letter case
    EXPECT_EQ(back.ReadString("language", "en"), "de");
    EXPECT_EQ(back.ReadString("DB", {}), QString::fromUtf8("/home/Jürgen/Бюджет.qlyf"));
    EXPECT_TRUE(back.ReadBoolean("Maximized", false));
    EXPECT_EQ(back.ReadString("Backup\\Suffix", {}), QString::fromUtf8("_копия"));
    QStringList widths;
    back.ReadStringList("grTransactions_width", widths);
    EXPECT_EQ(widths, QStringList({"tdate=80", "notes=200"}));
}

TEST_F(SettingsStore, UnreadableValuesGiveTheDefault) {
    // CRLF line ends are read as well, and "int2" carries blanks around its digits.
    WriteBytes(FileName(), "[main]\r\n"
                           "int1=12abc\r\n"
                           "int2= 42 \r\n"
                           "int3=99999999999\r\n"
                           "bool1=2\r\n"
                           "bool2=0\r\n"
                           "bool3=yes\r\n"
                           "float1=not a number\r\n"
                           "date1=31/02/2024\r\n"
                           "empty=\r\n");
    ASSERT_TRUE(FStorage.Reload());
    EXPECT_EQ(FStorage.ReadInteger("int1", -1), -1);
    EXPECT_EQ(FStorage.ReadInteger("int2", -1), 42);
    // "99999999999" lies beyond the integer range, so the default comes back rather than a wrapped
    // number.
    EXPECT_EQ(FStorage.ReadInteger("int3", -1), -1);
    EXPECT_EQ(FStorage.ReadInteger("missing", 5), 5);
    EXPECT_TRUE(FStorage.ReadBoolean("bool1", false)); // any integer but 0
    EXPECT_FALSE(FStorage.ReadBoolean("bool2", true));
    // "yes" is not an integer. Both defaults are returned as given, which shows no fixed truth
    // value is substituted.
    EXPECT_TRUE(FStorage.ReadBoolean("bool3", true));
    EXPECT_FALSE(FStorage.ReadBoolean("bool3", false));
    EXPECT_EQ(FStorage.ReadFloat("float1", 2.5), 2.5);
    // 31 February is no date, so the default is returned.
    EXPECT_EQ(FStorage.ReadDate("date1", 100.0), 100.0);
    // A stored empty string is a value, not a missing key.
    EXPECT_EQ(FStorage.ReadString("empty", "default"), "");
    EXPECT_TRUE(FStorage.ValueStored("empty"));
    EXPECT_FALSE(FStorage.ValueStored("missing"));
}

TEST_F(SettingsStore, FloatsAndDatesInTheUsersLocale) {
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        // The same day is written under German, which uses a decimal comma, and then under US
        // English.
        const TDateTime day = DateToDayNumber(QDate(2031, 7, 4));
        ASSERT_TRUE(FStorage.WriteFloat("float", 1234.5));
        ASSERT_TRUE(FStorage.WriteDate("date", day + 0.75)); // the time of day is not kept
        const TStorage& back = Reopened();
        // The float is written in the locale's own form but without group separators, for example
        // 1234,5 under German. Fifteen significant digits keep 1234.5 exact.
        EXPECT_EQ(back.ReadString("float", {}),
                  locale.toString(1234.5, 'g', 15).remove(locale.groupSeparator()));
        EXPECT_EQ(back.ReadFloat("float", 0), 1234.5);
        // en_US writes M/d/yy by default; a two-digit year would come back as 1931.
        EXPECT_EQ(back.ReadDate("date", 0), day) << back.ReadString("date", {}).toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Text with a decimal point, written under another locale, is read under German as that same
    // number. "1.234" gives 1.234, not a thousands-grouped 1234.
    WriteBytes(FileName(), "[main]\nfloat=2.25\nthousand=1.234\n"); // under another locale
    EXPECT_EQ(Reopened().ReadFloat("float", 0), 2.25);
    EXPECT_EQ(Reopened().ReadFloat("thousand", 0), 1.234);
    // Restores the default locale, so later tests run under the one they started with.
    QLocale::setDefault(saved);
}

TEST_F(SettingsStore, StringLists) {
    QStringList list{"kept"};
    // A store bound to no file leaves the list untouched. A bound store clears it when the key is
    // missing.
    TStorage unbound;
    unbound.ReadStringList("x", list);
    EXPECT_EQ(list, QStringList({"kept"})) << "no file bound: unchanged";
    FStorage.ReadStringList("x", list);
    EXPECT_TRUE(list.isEmpty()) << "bound, nothing stored: emptied";

    // An empty item is skipped; items beyond the count are not read.
    WriteBytes(FileName(), "[main]\nh=3\n[main_h]\n0=a\n1=\n2=c\n3=d\n");
    ASSERT_TRUE(FStorage.Reload());
    FStorage.ReadStringList("h", list);
    EXPECT_EQ(list, QStringList({"a", "c"}));

    // A damaged count reads what is there, at once.
    WriteBytes(FileName(), "[main]\nh=2147483647\n[main_h]\n1=b\n0=a\n01=x\n");
    ASSERT_TRUE(FStorage.Reload());
    FStorage.ReadStringList("h", list);
    EXPECT_EQ(list, QStringList({"a", "b"}));

    // Rewritten as a whole; an empty list removes its count and its section.
    ASSERT_TRUE(FStorage.WriteStringList("h", {"only"}));
    // The new list replaces every old item. Its section follows "[main]" after one blank line.
    EXPECT_EQ(ReadBytes(FileName()), "[main]\nh=1\n\n[main_h]\n0=only\n");
    ASSERT_TRUE(FStorage.WriteString("other", "1"));
    // An empty list deletes both the count key and the "[main_h]" section, leaving only "other".
    ASSERT_TRUE(FStorage.WriteStringList("h", {}));
    EXPECT_EQ(ReadBytes(FileName()), "[main]\nother=1\n");
}

TEST_F(SettingsStore, NonLatinTextAndTheCut) {
    // A path is stored whole, however long: a cut one would name another folder.
    const QString location =
        QString::fromUtf8("/home/user/Документы/").repeated(12) + QString::fromUtf8("备份/");
    // The path is over 255 bytes in UTF-8, yet it must come back whole.
    ASSERT_GT(location.toUtf8().size(), 255);
    ASSERT_TRUE(WriteSettingString(FStorage, keys::BackupLocation, location));
    // Free texts are cut to 255 bytes, never inside a character.
    const QString suffix = QString::fromUtf8("_€").repeated(100);
    // Each "_€" is 4 bytes, so the 400-byte suffix must be cut. The cut falls before the € that
    // would reach 256 bytes.
    ASSERT_TRUE(WriteSettingString(FStorage, keys::BackupSuffix, suffix));

    const TStorage& back = Reopened();
    EXPECT_EQ(ReadSettingString(back, keys::BackupLocation), location);
    const QString cutSuffix = ReadSettingString(back, keys::BackupSuffix);
    EXPECT_EQ(cutSuffix.toUtf8().size(), 253); // 63 times "_€" (4 bytes each) and "_"
    EXPECT_TRUE(suffix.startsWith(cutSuffix));
}

TEST_F(SettingsStore, RefusesWhatWouldNotReadBack) {
    ASSERT_TRUE(FStorage.WriteString("DB", "/a.qlyf"));
    const QByteArray before = ReadBytes(FileName());
    // A line break would let a value write other keys; "=" ends a key; "[" starts a section.
    EXPECT_FALSE(FStorage.WriteString("DB", "/x.qlyf\n[main]\nlaunches=999"));
    // A name holding "=" is refused even when it is built for one budget.
    EXPECT_FALSE(FStorage.WriteInteger("My=Budget_LastTransaction", 5));
    EXPECT_FALSE(FStorage.WriteInteger("[x]_LastTransaction", 5));
    // One bad item fails the whole list write, and none of its items reach the file.
    EXPECT_FALSE(FStorage.WriteStringList("list", {"fine", "not\rfine"}));
    // Every refused write leaves the file byte for byte as it was, and leaves the held value
    // unchanged.
    EXPECT_EQ(ReadBytes(FileName()), before);
    EXPECT_EQ(FStorage.ReadString("DB", {}), "/a.qlyf");

    TStorage unbound;
    // Without a file, writes are refused, reads return the default and there is no storage folder.
    EXPECT_FALSE(unbound.WriteString("DB", "/a.qlyf"));
    EXPECT_EQ(unbound.ReadInteger("launches", 7), 7);
    EXPECT_TRUE(unbound.StorageFolder().isEmpty());
}

TEST_F(SettingsStore, AFileThatCannotBeReadIsNeverOverwritten) {
    TStorage folder; // a folder in the file's place cannot be read either
    ASSERT_TRUE(QDir().mkpath(FHome.Path("folder.ini")));
    // Binding fails when the path is a folder. The write after it is refused too, and the folder
    // stays in place.
    EXPECT_FALSE(folder.AssignFile(FHome.Path("folder.ini")));
    EXPECT_FALSE(folder.WriteInteger("launches", 1));
    EXPECT_TRUE(QFileInfo(FHome.Path("folder.ini")).isDir());

    WriteBytes(FileName(), "[main]\nlaunches=12\n");
    // Writable by everyone, readable by no one: only the check keeps it from being replaced.
    QFile::setPermissions(FileName(), QFile::WriteOwner | QFile::WriteOther);
    QFile::setPermissions(QFileInfo(FileName()).path(),
                          QFile::permissions(QFileInfo(FileName()).path()) | QFile::WriteOther |
                              QFile::ExeOther);
    // The lambda runs unprivileged with the temporary home given. Exit code 0 means binding
    // failed, the read returned the default and the write was refused.
    const int code = RunAsUnprivileged({FHome.Path()}, [&] {
        TStorage storage;
        const bool refused = !storage.AssignFile(FileName()) &&
                             storage.ReadInteger("launches", 0) == 0 &&
                             !storage.WriteInteger("launches", 1);
        return refused ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // Read permission is restored before the test reads the bytes itself.
    QFile::setPermissions(FileName(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadBytes(FileName()), "[main]\nlaunches=12\n");
}

TEST_F(SettingsStore, StoresShareTheFile) {
    // The form store is bound before the key store writes, so its copy of the file lacks
    // "launches".
    TFormStorage form;
    ASSERT_TRUE(form.AssignFile(FileName()));
    // The key store writes while the structured store holds an older copy ...
    ASSERT_TRUE(FStorage.WriteInteger("launches", 8));
    ASSERT_TRUE(form.WriteInteger("DBFiles\\Count", 0));
    // After Flush, "launches" still reads back as 8. So Flush did not write its older copy over
    // the key store's change.
    ASSERT_TRUE(form.Flush());
    // ... and the other way round, without the reloads the program does between them.
    ASSERT_TRUE(FStorage.WriteString("language", "fr"));

    // The key store's later write likewise kept DBFiles\\Count, which formBack finds.
    const TStorage& back = Reopened();
    EXPECT_EQ(back.ReadInteger("launches", 0), 8);
    EXPECT_EQ(back.ReadString("language", {}), "fr");
    TFormStorage formBack;
    ASSERT_TRUE(formBack.AssignFile(FileName()));
    EXPECT_TRUE(formBack.ValueStored("DBFiles\\Count"));
    // A path never written returns its default.
    EXPECT_EQ(formBack.ReadString("BudgetFile\\0\\FileName", "none"), "none");
}

TEST(SettingsLocation, AnOlderFileInTheApplicationDataFolderIsKept) {
    TTempDir appData;
    WriteBytes(appData.Path("quillory.ini"), "[main]\nlaunches=2\n");
    // An existing file in the application data folder is returned unchanged, and the maker's
    // folder is not created beside it.
    EXPECT_EQ(LocateSettingsFile(appData.Path(), "quillory"), appData.Path("quillory.ini"));
    EXPECT_FALSE(QFileInfo::exists(appData.Path("Vexmoor")));
}

TEST(SettingsLocation, NewInstallationsUseTheMakersFolder) {
    TTempDir home;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME at the temporary home keeps the test's files out of the real
    // configuration folder.
    qputenv("XDG_CONFIG_HOME", home.Path(".config").toUtf8());

    // OpenSettings creates the maker's folder, but not the file, and binds the global AppStorage
    // to that file.
    const QString fileName = OpenSettings("quillory");
    EXPECT_EQ(fileName, home.Path(".config/Vexmoor/quillory.ini"));
    EXPECT_TRUE(QFileInfo(home.Path(".config/Vexmoor")).isDir());
    EXPECT_FALSE(QFileInfo::exists(fileName)) << "created by the first write";
    // The storage folder is returned with a trailing slash.
    EXPECT_EQ(AppStorage().StorageFolder(), home.Path(".config/Vexmoor/"));
    ASSERT_TRUE(AppStorage().WriteInteger("launches", 1));
    EXPECT_TRUE(QFileInfo::exists(fileName));
    // Unbinds the global store, so later tests cannot write into this temporary home.
    AppStorage().AssignFile({});

    // Puts the variable back as it was, unsetting it if it had been unset.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST(SettingsKeys, TheTableIsConsistent) {
    QSet<QString> names;
    // Every table entry's name, built with the alias "x", must differ from all others regardless
    // of letter case, since key lookups ignore case.
    for (const TSettingKey& key : AllSettingKeys) {
        const QString name = KeyName(key, "x");
        EXPECT_FALSE(names.contains(name.toCaseFolded())) << name.toStdString();
        names.insert(name.toCaseFolded());
        const bool numeric = key.Type == TSettingType::Integer || key.Type == TSettingType::Boolean;
        // An integer or boolean key with a default text must hold a default the integer parser
        // accepts.
        if (numeric && !key.Default.empty()) {
            EXPECT_TRUE(ParseIniInteger(DefaultText(key))) << name.toStdString();
        }
    }
    TStorage empty;
    // An unbound store returns the table's defaults through the keyed helpers.
    EXPECT_EQ(ReadSettingInteger(empty, keys::Netbook), -1);
    EXPECT_EQ(ReadSettingInteger(empty, keys::BackupHistories), 3);
    EXPECT_EQ(ReadSettingString(empty, keys::AlternateRowColor, "grSchedule"), "13434828");
    // The per-budget name is the alias joined to its suffix by "_".
    EXPECT_EQ(KeyName(keys::LastTransaction, "My Finances"), "My Finances_LastTransaction");
}

} // namespace
} // namespace quillory
