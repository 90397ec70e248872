#include "db/data_module.h"
#include "db/db_connection.h"
#include "db/file_operations.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::ReadBytes;
using quillory::test::RunAsUnprivileged;
using quillory::test::TScriptedPrompter;
using quillory::test::TTempDir;
using quillory::test::WriteBytes;

namespace {

const QString kNote = QStringLiteral("Birthday present for Grandma; \"secret\" – ünïcode");

// A budget file with one transaction whose note is kNote, protected when password is set.
QString MakeBudgetFile(const TTempDir& dir, const QString& name, const QString& password = {}) {
    const QString fileName = dir.Path(name);
    EXPECT_TRUE(CreateBudgetFile(fileName).Ok);
    TSilentPrompter silent;
    Tdm dm(silent);
    dm.SetCurrentBudgetFile(TBudgetFile{fileName, name});
    EXPECT_TRUE(dm.LoadDatabase().Ok());
    auto st = dm.Database().Prepare("INSERT INTO transactions (tdate, outflow, notes) "
                                    "VALUES ('2026-12-01', 125000, ?1)");
    st.Bind(1, kNote).Execute();
    if (!password.isEmpty()) {
        EXPECT_TRUE(dm.SetDBPassword(password));
    }
    return fileName;
}

QString NoteOf(Tdm& dm) {
    auto st = dm.Database().Prepare("SELECT notes FROM transactions");
    return st.Step() ? st.Text(0) : QString();
}

TEST(OpenBudgetFile, TellsEachKindOfFileApart) {
    TTempDir dir;
    const QString plain = MakeBudgetFile(dir, "plain.qlyf");
    const QString locked = MakeBudgetFile(dir, "locked.qlyf", "pw");
    WriteBytes(dir.Path("empty.qlyf"), {});
    WriteBytes(dir.Path("notes.txt"), QByteArray("Shopping list\nmilk\n").repeated(64));
    WriteBytes(dir.Path("old.mdb"),
               QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4076, '\0'));
    WriteBytes(dir.Path("odd.bin"), QByteArray("\x01\x02\xff", 3).repeated(100));
    QByteArray damaged = ReadBytes(plain);
    damaged.replace(16, 84, QByteArray(84, '\xff')); // the header's page size and more
    WriteBytes(dir.Path("damaged.qlyf"), damaged);

    const std::tuple<QString, QString, TOpenStatus> cases[] = {
        {plain, "", TOpenStatus::Ok},
        {plain, "ignored", TOpenStatus::Ok},
        {locked, "pw", TOpenStatus::Ok},
        {locked, "", TOpenStatus::WrongPassword},
        {locked, "PW", TOpenStatus::WrongPassword},
        {dir.Path("missing.qlyf"), "", TOpenStatus::Missing},
        {dir.Path("empty.qlyf"), "", TOpenStatus::Empty},
        {dir.Path("notes.txt"), "", TOpenStatus::NotBudgetFile},
        {dir.Path("notes.txt"), "pw", TOpenStatus::NotBudgetFile},
        {dir.Path("old.mdb"), "", TOpenStatus::OlderFormat},
        {dir.Path("odd.bin"), "", TOpenStatus::NotBudgetFile},
        {dir.Path("damaged.qlyf"), "", TOpenStatus::Damaged},
        {dir.Path(""), "", TOpenStatus::NotBudgetFile}, // a folder
    };
    for (const auto& [file, password, want] : cases) {
        TDBConnection connection;
        const TOpenResult result = connection.Open(file, password);
        EXPECT_EQ(result.Status, want) << file.toStdString() << " / " << password.toStdString();
        EXPECT_EQ(connection.IsPasswordFailed(), want == TOpenStatus::WrongPassword);
        EXPECT_EQ(connection.IsOpen(), want == TOpenStatus::Ok);
        EXPECT_EQ(result.Message.isEmpty(), want == TOpenStatus::Ok);
    }
}

TEST(OpenBudgetFile, UnreadableFileIsNotAskedForAPassword) {
    TTempDir dir;
    const QString file = MakeBudgetFile(dir, "b.qlyf", "pw");
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    const int code = RunAsUnprivileged({dir.Path()}, [&] {
        TDBConnection connection;
        const TOpenResult result = connection.Open(file, "pw");
        return result.Status == TOpenStatus::Unreadable && !connection.IsPasswordFailed() &&
                       result.Message.contains("permission")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(LoadDatabase, PromptsOncePerWrongPasswordAndKeepsTheRightOne) {
    TTempDir dir;
    const QString file = MakeBudgetFile(dir, "b.qlyf", "correct horse");
    TScriptedPrompter prompter;
    prompter.PasswordAnswers = {"wrong", "also wrong", "correct horse"};
    Tdm dm(prompter);
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    EXPECT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_EQ(prompter.PasswordPrompts, 3);
    EXPECT_EQ(dm.password, "correct horse");
    EXPECT_EQ(NoteOf(dm), kNote);
    EXPECT_TRUE(prompter.Messages.isEmpty());

    EXPECT_TRUE(dm.LoadDatabase().Ok()); // reopening reuses the password
    EXPECT_EQ(prompter.PasswordPrompts, 3);
}

TEST(LoadDatabase, CancelLeavesTheProgramWithoutConnection) {
    TTempDir dir;
    const QString file = MakeBudgetFile(dir, "b.qlyf", "pw");
    const QByteArray before = ReadBytes(file);
    TScriptedPrompter prompter;
    prompter.PasswordAnswers = {"nope"};
    Tdm dm(prompter);
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    EXPECT_EQ(dm.LoadDatabase().Status, TOpenStatus::WrongPassword);
    EXPECT_FALSE(dm.CheckConnection());
    EXPECT_EQ(prompter.PasswordPrompts, 2);
    EXPECT_TRUE(prompter.Messages.isEmpty());
    EXPECT_EQ(ReadBytes(file), before);
}

TEST(LoadDatabase, OtherFailuresGetAMessageAndNeverThePrompt) {
    TTempDir dir;
    WriteBytes(dir.Path("notes.txt"), QByteArray("not a budget\n").repeated(100));
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    dm.SetCurrentBudgetFile(TBudgetFile{dir.Path("notes.txt"), "n"});
    EXPECT_EQ(dm.LoadDatabase().Status, TOpenStatus::NotBudgetFile);
    EXPECT_EQ(prompter.PasswordPrompts, 0);
    ASSERT_EQ(prompter.Messages.size(), 1);
    EXPECT_TRUE(prompter.Messages[0].contains("is not a budget file"));

    // A missing file is silent here: the budget file manager tells the user.
    dm.SetCurrentBudgetFile(TBudgetFile{dir.Path("gone.qlyf"), "g"});
    EXPECT_EQ(dm.LoadDatabase().Status, TOpenStatus::Missing);
    EXPECT_EQ(prompter.Messages.size(), 1);
}

TEST(SetDBPassword, SetsChangesAndRemovesWithoutPlaintextOnDisk) {
    TTempDir dir;
    const QString file = MakeBudgetFile(dir, "b.qlyf");
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    ASSERT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_TRUE(ReadBytes(file).contains(kNote.toUtf8()));

    EXPECT_TRUE(dm.SetDBPassword("first"));
    EXPECT_FALSE(dm.Dirty);
    EXPECT_FALSE(dm.CheckConnection());
    const QByteArray locked = ReadBytes(file);
    EXPECT_FALSE(locked.startsWith("SQLite format 3"));
    EXPECT_FALSE(locked.contains("Birthday"));
    EXPECT_FALSE(locked.contains("CREATE TABLE"));
    for (const QString& leftover : {file + "-journal", file + "-wal"})
        EXPECT_FALSE(QFile::exists(leftover));

    ASSERT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_EQ(NoteOf(dm), kNote);
    EXPECT_TRUE(dm.SetDBPassword("second"));
    TDBConnection probe;
    EXPECT_EQ(probe.Open(file, "first").Status, TOpenStatus::WrongPassword);
    EXPECT_TRUE(probe.Open(file, "second").Ok());
    probe.Close();

    ASSERT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_TRUE(dm.SetDBPassword(""));
    EXPECT_EQ(dm.password, "");
    EXPECT_TRUE(ReadBytes(file).startsWith("SQLite format 3"));
    ASSERT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_EQ(NoteOf(dm), kNote);
    EXPECT_EQ(prompter.PasswordPrompts, 0);
}

TEST(SetDBPassword, FailureKeepsTheOldPasswordAndDirty) {
    TTempDir dir;
    const QString file = MakeBudgetFile(dir, "b.qlyf", "pw");
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    dm.password = "pw";
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    ASSERT_TRUE(dm.LoadDatabase().Ok());
    {
        // Someone changes the password underneath.
        TSqliteDatabase other;
        ASSERT_TRUE(OpenBudgetFile(other, file, "pw", TOpenMode::Shared).Ok());
        other.Rekey("elsewhere");
    }
    EXPECT_FALSE(dm.SetDBPassword("new"));
    EXPECT_TRUE(dm.Dirty);
    EXPECT_EQ(dm.password, "pw");
    EXPECT_EQ(prompter.Messages.size(), 1);
}

TEST(SetDBPassword, NothingHappensWithoutConnection) {
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    EXPECT_FALSE(dm.SetDBPassword("x"));
    EXPECT_FALSE(dm.Dirty);
    EXPECT_FALSE(dm.CompactDatabase());
}

TEST(CreateDataBaseFile, FailureAsksWhetherToReportIt) {
    TTempDir dir;
    WriteBytes(dir.Path("plainfile"), "x");
    const QString impossible = dir.Path("plainfile/b.qlyf"); // a file is no folder, even for root
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    EXPECT_FALSE(dm.CreateDataBaseFile(impossible));
    ASSERT_EQ(prompter.Questions.size(), 1);
    EXPECT_TRUE(prompter.Questions[0].startsWith(
        "The application has tried to create a database file and received this message: "));
    EXPECT_TRUE(prompter.Questions[0].endsWith(" Would you like to report it?"));
    prompter.YesNoAnswers = {true};
    EXPECT_THROW(dm.CreateDataBaseFile(impossible), TDBError);

    // An existing file is never replaced.
    const QString existing = MakeBudgetFile(dir, "b.qlyf");
    const QByteArray before = ReadBytes(existing);
    EXPECT_FALSE(dm.CreateDataBaseFile(existing));
    EXPECT_EQ(ReadBytes(existing), before);
    EXPECT_TRUE(dm.CreateDataBaseFile(dir.Path("new.qlyf")));
    EXPECT_TRUE(ReadBytes(dir.Path("new.qlyf")).startsWith("SQLite format 3"));
}

} // namespace
