/*
 * Tests SettingsStore, which keeps settings as keys in the "[main]" section of one INI file and
 * writes the file on each successful call. Also covered are the keyed helpers over the key table,
 * SettingsTree working on that same file, and the placement of the settings file. SetUp binds
 * m_storage to a not yet existing file in a temporary home. reopened binds m_other to that file,
 * showing what a new program run would read. The tests compare exact file bytes after writes, or
 * the default returned for missing, bad or refused input, including per-budget keys built from
 * awkward aliases.
 */
#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "app/settings_tree.h"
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

using test::readBytes;
using test::runAsUnprivileged;
using test::TempDir;
using test::writeBytes;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Binding succeeds although the file does not exist yet.
    void SetUp() override { ASSERT_TRUE(m_storage.assignFile(fileName())); }
    QString fileName() const { return m_home.path("quillory.ini"); }
    // A second store on the same file, as the next run of the program would read it.
    SettingsStore& reopened() {
        // Each assignFile reads the file afresh, so repeated calls to reopened see later writes.
        // Its result is left unchecked.
        m_other.assignFile(fileName());
        return m_other;
    }

    TempDir m_home;
    SettingsStore m_storage;
    SettingsStore m_other;
};

TEST_F(SettingsStoreTest, WritesTheFileExactlyAndReadsItBack) {
    ASSERT_TRUE(m_storage.writeInteger("launches", 3));
    ASSERT_TRUE(m_storage.writeString("language", "de"));
    ASSERT_TRUE(m_storage.writeString("DB", QString::fromUtf8("/home/Jürgen/Бюджет.qlyf")));
    ASSERT_TRUE(m_storage.writeBoolean("Maximized", true));
    // A list becomes a count under its own key plus a section named "main_" and the key, with
    // items numbered from 0. Items may contain "=", since only the first "=" on a line ends the
    // key.
    ASSERT_TRUE(m_storage.writeStringList("grTransactions_width", {"tdate=80", "notes=200"}));
    ASSERT_TRUE(m_storage.writeUtf8String("Backup\\Suffix", QString::fromUtf8("_копия")));
    ASSERT_TRUE(m_storage.writeString("Import/QIFDateFormat", "1"));
    ASSERT_TRUE(m_storage.writeInteger("launches", 4)); // rewritten in place

    // Expected bytes: UTF-8 without a byte-order mark, LF line ends and booleans stored as 1. "/"
    // and "\\" stay inside key names.
    EXPECT_EQ(readBytes(fileName()), QString::fromUtf8("[main]\n"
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

    const SettingsStore& back = reopened();
    EXPECT_EQ(back.readInteger("LAUNCHES", 0), 4); // key names ignore letter case
    EXPECT_EQ(back.readString("language", "en"), "de");
    EXPECT_EQ(back.readString("DB", {}), QString::fromUtf8("/home/Jürgen/Бюджет.qlyf"));
    EXPECT_TRUE(back.readBoolean("Maximized", false));
    EXPECT_EQ(back.readString("Backup\\Suffix", {}), QString::fromUtf8("_копия"));
    QStringList widths;
    back.readStringList("grTransactions_width", widths);
    EXPECT_EQ(widths, QStringList({"tdate=80", "notes=200"}));
}

TEST_F(SettingsStoreTest, UnreadableValuesGiveTheDefault) {
    // CRLF line ends are read as well, and "int2" has blanks around its digits.
    writeBytes(fileName(), "[main]\r\n"
                           "int1=12abc\r\n"
                           "int2= 42 \r\n"
                           "int3=99999999999\r\n"
                           "bool1=2\r\n"
                           "bool2=0\r\n"
                           "bool3=yes\r\n"
                           "float1=not a number\r\n"
                           "date1=31/02/2024\r\n"
                           "empty=\r\n");
    ASSERT_TRUE(m_storage.reload());
    EXPECT_EQ(m_storage.readInteger("int1", -1), -1);
    EXPECT_EQ(m_storage.readInteger("int2", -1), 42);
    // "99999999999" is beyond the integer range, so the default is returned rather than a wrapped
    // number.
    EXPECT_EQ(m_storage.readInteger("int3", -1), -1);
    EXPECT_EQ(m_storage.readInteger("missing", 5), 5);
    EXPECT_TRUE(m_storage.readBoolean("bool1", false)); // any integer but 0
    EXPECT_FALSE(m_storage.readBoolean("bool2", true));
    // "yes" is no integer, so each call returns exactly the default it passed.
    EXPECT_TRUE(m_storage.readBoolean("bool3", true));
    EXPECT_FALSE(m_storage.readBoolean("bool3", false));
    EXPECT_EQ(m_storage.readFloat("float1", 2.5), 2.5);
    // 31 February does not exist, so the default is returned.
    EXPECT_EQ(m_storage.readDate("date1", 100.0), 100.0);
    // A stored empty string is a value, not a missing key.
    EXPECT_EQ(m_storage.readString("empty", "default"), "");
    EXPECT_TRUE(m_storage.valueStored("empty"));
    EXPECT_FALSE(m_storage.valueStored("missing"));
}

TEST_F(SettingsStoreTest, FloatsAndDatesInTheUsersLocale) {
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        // The same calendar day is written under German, with its decimal comma, and then under US
        // English.
        const DayNumber day = dateToDayNumber(QDate(2031, 7, 4));
        ASSERT_TRUE(m_storage.writeFloat("float", 1234.5));
        ASSERT_TRUE(m_storage.writeDate("date", day + 0.75)); // the time of day is not kept
        const SettingsStore& back = reopened();
        // The float appears in the locale's form without group separators, for example 1234,5
        // under German. Fifteen significant digits keep 1234.5 exact.
        EXPECT_EQ(back.readString("float", {}),
                  locale.toString(1234.5, 'g', 15).remove(locale.groupSeparator()));
        EXPECT_EQ(back.readFloat("float", 0), 1234.5);
        // en_US writes M/d/yy by default; a two-digit year would come back as 1931.
        EXPECT_EQ(back.readDate("date", 0), day) << back.readString("date", {}).toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Under German, text with a decimal point is still read as that number. "1.234" stays 1.234
    // and is not read as one thousand with a group separator.
    writeBytes(fileName(), "[main]\nfloat=2.25\nthousand=1.234\n"); // under another locale
    EXPECT_EQ(reopened().readFloat("float", 0), 2.25);
    EXPECT_EQ(reopened().readFloat("thousand", 0), 1.234);
    // Restores the default locale, so later tests are unaffected.
    QLocale::setDefault(saved);
}

TEST_F(SettingsStoreTest, StringLists) {
    QStringList list{"kept"};
    // Unbound, the list keeps its old content. Bound with the key missing, it is emptied.
    SettingsStore unbound;
    unbound.readStringList("x", list);
    EXPECT_EQ(list, QStringList({"kept"})) << "no file bound: unchanged";
    m_storage.readStringList("x", list);
    EXPECT_TRUE(list.isEmpty()) << "bound, nothing stored: emptied";

    // An empty item is skipped; items beyond the count are not read.
    writeBytes(fileName(), "[main]\nh=3\n[main_h]\n0=a\n1=\n2=c\n3=d\n");
    ASSERT_TRUE(m_storage.reload());
    m_storage.readStringList("h", list);
    EXPECT_EQ(list, QStringList({"a", "c"}));

    // A damaged count reads what is there, at once.
    writeBytes(fileName(), "[main]\nh=2147483647\n[main_h]\n1=b\n0=a\n01=x\n");
    ASSERT_TRUE(m_storage.reload());
    m_storage.readStringList("h", list);
    EXPECT_EQ(list, QStringList({"a", "b"}));

    // Rewritten as a whole; an empty list removes its count and its section.
    ASSERT_TRUE(m_storage.writeStringList("h", {"only"}));
    // The new list replaces every old item, and its section follows "[main]" after a blank line.
    EXPECT_EQ(readBytes(fileName()), "[main]\nh=1\n\n[main_h]\n0=only\n");
    ASSERT_TRUE(m_storage.writeString("other", "1"));
    // An empty list removes both the count key and the "[main_h]" section, so only "other"
    // remains.
    ASSERT_TRUE(m_storage.writeStringList("h", {}));
    EXPECT_EQ(readBytes(fileName()), "[main]\nother=1\n");
}

TEST_F(SettingsStoreTest, NonLatinTextAndTheCut) {
    // A path is stored whole, however long: a cut one would name another folder.
    const QString location =
        QString::fromUtf8("/home/user/Документы/").repeated(12) + QString::fromUtf8("备份/");
    // The path exceeds 255 bytes in UTF-8 and must still come back whole.
    ASSERT_GT(location.toUtf8().size(), 255);
    ASSERT_TRUE(writeSettingString(m_storage, keys::kBackupLocation, location));
    // Free texts are cut to 255 bytes, never inside a character.
    const QString suffix = QString::fromUtf8("_€").repeated(100);
    // Each "_€" takes 4 bytes, so the 400-byte suffix is cut before the € that would pass 255.
    ASSERT_TRUE(writeSettingString(m_storage, keys::kBackupSuffix, suffix));

    const SettingsStore& back = reopened();
    EXPECT_EQ(readSettingString(back, keys::kBackupLocation), location);
    const QString cutSuffix = readSettingString(back, keys::kBackupSuffix);
    EXPECT_EQ(cutSuffix.toUtf8().size(), 253); // 63 times "_€" (4 bytes each) and "_"
    EXPECT_TRUE(suffix.startsWith(cutSuffix));
}

TEST_F(SettingsStoreTest, RefusesWhatWouldNotReadBack) {
    ASSERT_TRUE(m_storage.writeString("DB", "/a.qlyf"));
    const QByteArray before = readBytes(fileName());
    // A line break would let a value write other keys; "=" ends a key; "[" starts a section.
    EXPECT_FALSE(m_storage.writeString("DB", "/x.qlyf\n[main]\nlaunches=999"));
    // A name holding "=" is refused even when it is built for one budget.
    EXPECT_FALSE(m_storage.writeInteger("My=Budget_LastTransaction", 5));
    EXPECT_FALSE(m_storage.writeInteger("[x]_LastTransaction", 5));
    // A single bad item fails the whole list write, and no item of it reaches the file.
    EXPECT_FALSE(m_storage.writeStringList("list", {"fine", "not\rfine"}));
    // Refused writes leave the file byte for byte as it was, and the held value unchanged.
    EXPECT_EQ(readBytes(fileName()), before);
    EXPECT_EQ(m_storage.readString("DB", {}), "/a.qlyf");

    SettingsStore unbound;
    // Without a file, writes fail, reads return the default and there is no storage folder.
    EXPECT_FALSE(unbound.writeString("DB", "/a.qlyf"));
    EXPECT_EQ(unbound.readInteger("launches", 7), 7);
    EXPECT_TRUE(unbound.storageFolder().isEmpty());
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
    SettingsStore folder; // a folder in the file's place cannot be read either
    ASSERT_TRUE(QDir().mkpath(m_home.path("folder.ini")));
    // A folder at the path cannot be bound. The following write is refused, and the folder is left
    // alone.
    EXPECT_FALSE(folder.assignFile(m_home.path("folder.ini")));
    EXPECT_FALSE(folder.writeInteger("launches", 1));
    EXPECT_TRUE(QFileInfo(m_home.path("folder.ini")).isDir());

    writeBytes(fileName(), "[main]\nlaunches=12\n");
    // Writable by everyone, readable by no one: only the check keeps it from being replaced.
    QFile::setPermissions(fileName(), QFile::WriteOwner | QFile::WriteOther);
    QFile::setPermissions(QFileInfo(fileName()).path(),
                          QFile::permissions(QFileInfo(fileName()).path()) | QFile::WriteOther |
                              QFile::ExeOther);
    // The lambda runs unprivileged over the temporary home. Exit code 0 means binding failed, the
    // read gave the default and the write was refused.
    const int code = runAsUnprivileged({m_home.path()}, [&] {
        SettingsStore storage;
        const bool refused = !storage.assignFile(fileName()) &&
                             storage.readInteger("launches", 0) == 0 &&
                             !storage.writeInteger("launches", 1);
        return refused ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // Read permission comes back before the test reads the bytes itself.
    QFile::setPermissions(fileName(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(fileName()), "[main]\nlaunches=12\n");
}

TEST_F(SettingsStoreTest, StoresShareTheFile) {
    SettingsTree form;
    // The tree is bound before the key store writes, so its copy of the file has no "launches".
    ASSERT_TRUE(form.assignFile(fileName()));
    // The key store writes while the structured store holds an older copy ...
    ASSERT_TRUE(m_storage.writeInteger("launches", 8));
    ASSERT_TRUE(form.writeInteger("DBFiles\\Count", 0));
    // "launches" still reads 8 afterwards, so flush did not write the tree's older copy over the
    // key store's change.
    ASSERT_TRUE(form.flush());
    // ... and the other way round, without the reloads the program does between them.
    ASSERT_TRUE(m_storage.writeString("language", "fr"));

    // The key store's later write also kept DBFiles\\Count, which formBack finds.
    const SettingsStore& back = reopened();
    EXPECT_EQ(back.readInteger("launches", 0), 8);
    EXPECT_EQ(back.readString("language", {}), "fr");
    SettingsTree formBack;
    ASSERT_TRUE(formBack.assignFile(fileName()));
    EXPECT_TRUE(formBack.valueStored("DBFiles\\Count"));
    // A path never written returns its default.
    EXPECT_EQ(formBack.readString("BudgetFile\\0\\FileName", "none"), "none");
}

TEST(SettingsLocation, AnOlderFileInTheApplicationDataFolderIsKept) {
    TempDir appData;
    writeBytes(appData.path("quillory.ini"), "[main]\nlaunches=2\n");
    // An existing file in the application data folder is used where it is, and the maker's folder
    // is not created.
    EXPECT_EQ(locateSettingsFile(appData.path(), "quillory"), appData.path("quillory.ini"));
    EXPECT_FALSE(QFileInfo::exists(appData.path("Vexmoor")));
}

TEST(SettingsLocation, NewInstallationsUseTheMakersFolder) {
    TempDir home;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME at the temporary home keeps test files out of the real
    // configuration folder.
    qputenv("XDG_CONFIG_HOME", home.path(".config").toUtf8());

    // openSettings creates the maker's folder but not the file, and binds the global appStorage to
    // that file.
    const QString fileName = openSettings("quillory");
    EXPECT_EQ(fileName, home.path(".config/Vexmoor/quillory.ini"));
    EXPECT_TRUE(QFileInfo(home.path(".config/Vexmoor")).isDir());
    EXPECT_FALSE(QFileInfo::exists(fileName)) << "created by the first write";
    // The storage folder ends with a slash.
    EXPECT_EQ(appStorage().storageFolder(), home.path(".config/Vexmoor/"));
    ASSERT_TRUE(appStorage().writeInteger("launches", 1));
    EXPECT_TRUE(QFileInfo::exists(fileName));
    // Unbinds the global store, so later tests cannot write into this temporary home.
    appStorage().assignFile({});

    // Puts the variable back, unsetting it if it had been unset.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The aliases hold "=", ";", "[", "]", "%" and blanks at either end. The literal text "a%3Db" sits
// beside "a=b", so history keys must stay distinct even when one alias spells out text that
// another could turn into.
TEST_F(SettingsStoreTest, EveryAliasKeepsItsOwnBackupHistoryAndLastTransaction) {
    // Aliases the registry accepts; each must get keys the store takes, distinct from the others.
    const QStringList aliases{"My Finances", "a=b",   ";notes", "[x]", "trailing ",    " leading",
                              "50%",         "a%3Db", "a]b",    "=",   "My Finances 2"};
    QSet<QString> keysSeen;
    for (int i = 0; i < aliases.size(); ++i) {
        const QString& alias = aliases[i];
        const QString history = keyName(keys::kBackupHistoryList, alias);
        const QString last = keyName(keys::kLastTransaction, alias);
        // Keys are compared case-folded, because the store ignores letter case in key names.
        EXPECT_FALSE(keysSeen.contains(history.toCaseFolded())) << alias.toStdString();
        keysSeen.insert(history.toCaseFolded());
        // writeStringList must accept the history key for every alias, so characters the store
        // refuses in a name cannot reach the key unchanged.
        EXPECT_TRUE(m_storage.writeStringList(history, {"/b/" + alias + ".qlyf"}))
            << alias.toStdString();
        // writeSettingInteger must succeed even for "a=b" or ";notes", whose plain
        // "_LastTransaction" names break the name rules. The helper must therefore store them
        // under a name it can find again on reading.
        EXPECT_TRUE(writeSettingInteger(m_storage, keys::kLastTransaction, 100 + i, alias))
            << last.toStdString();
    }
    // A fresh store reads each history list and last transaction back by alias. Each value must be
    // the one written for that alias alone.
    const SettingsStore& back = reopened();
    for (int i = 0; i < aliases.size(); ++i) {
        const QString& alias = aliases[i];
        QStringList history;
        back.readStringList(keyName(keys::kBackupHistoryList, alias), history);
        EXPECT_EQ(history, QStringList{"/b/" + alias + ".qlyf"}) << alias.toStdString();
        EXPECT_EQ(readSettingInteger(back, keys::kLastTransaction, alias), 100 + i)
            << alias.toStdString();
    }
    // Keys that older files hold stay as they were.
    EXPECT_EQ(keyName(keys::kBackupHistoryList, "trailing "), "Backup\\HistoryList\\trailing%20");
    // Here the blank is no longer at the end of the name, because the suffix follows it, so it
    // stays as typed.
    EXPECT_EQ(keyName(keys::kLastTransaction, "trailing "), "trailing _LastTransaction");
    // "]" is allowed inside a name, so "a]b" passes through unchanged.
    EXPECT_EQ(keyName(keys::kBackupHistoryList, "a]b"), "Backup\\HistoryList\\a]b");
}

TEST(SettingsKeys, TheTableIsConsistent) {
    QSet<QString> names;
    // Each table entry's name, built with the alias "x", must be unique regardless of letter case.
    for (const SettingKey& key : kAllSettingKeys) {
        const QString name = keyName(key, "x");
        EXPECT_FALSE(names.contains(name.toCaseFolded())) << name.toStdString();
        names.insert(name.toCaseFolded());
        const bool numeric = key.type == SettingType::Integer || key.type == SettingType::Boolean;
        // An integer or boolean key with a default must hold default text the integer parser
        // accepts.
        if (numeric && !key.defaultValue.empty()) {
            EXPECT_TRUE(parseIniInteger(defaultText(key))) << name.toStdString();
        }
    }
    SettingsStore empty;
    // An unbound store returns the table's defaults through the keyed helpers.
    EXPECT_EQ(readSettingInteger(empty, keys::kNetbook), -1);
    EXPECT_EQ(readSettingInteger(empty, keys::kBackupHistories), 3);
    EXPECT_EQ(readSettingString(empty, keys::kAlternateRowColor, "grSchedule"), "13434828");
    // The per-budget name is the alias joined to its suffix by "_".
    EXPECT_EQ(keyName(keys::kLastTransaction, "My Finances"), "My Finances_LastTransaction");
}

} // namespace
} // namespace quillory
