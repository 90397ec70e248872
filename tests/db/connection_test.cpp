/*
 * Tests opening, creating and password-protecting budget files, both through BudgetConnection
 * directly and through the file side of BudgetSession. makeBudgetFile writes a file holding one
 * transaction whose note is kNote, optionally protected, and noteOf reads that note back so a test
 * can show the data survived. The status of each open decides whether the session prompts for a
 * password, shows a message or stays silent. ScriptedPrompter counts prompts, messages and
 * questions to pin this down. Protection is checked on the raw file bytes as well as by reopening.
 */
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::readBytes;
using quillory::test::runAsUnprivileged;
using quillory::test::ScriptedPrompter;
using quillory::test::TempDir;
using quillory::test::writeBytes;

namespace {

// Quotes, a semicolon and non-ASCII letters check that the note survives binding, encryption and
// reading back unchanged.
const QString kNote = QStringLiteral("Birthday present for Grandma; \"secret\" – ünïcode");

// A budget file with one transaction whose note is kNote, protected when password is set.
QString makeBudgetFile(const TempDir& dir, const QString& name, const QString& password = {}) {
    // The file is opened through the same session path the program uses. changePassword runs last,
    // so the inserted row ends up inside the protected file.
    const QString fileName = dir.path(name);
    EXPECT_TRUE(createBudgetFile(fileName).ok);
    SilentPrompter silent;
    BudgetSession dm(silent);
    dm.file().setCurrent(BudgetFileEntry{fileName, name});
    EXPECT_TRUE(dm.file().open().ok());
    auto st = dm.file().database().prepare("INSERT INTO transactions (tdate, outflow, notes) "
                                           "VALUES ('2026-12-01', 125000, ?1)");
    st.bind(1, kNote).execute();
    if (!password.isEmpty()) {
        EXPECT_TRUE(dm.file().changePassword(password));
    }
    return fileName;
}

QString noteOf(BudgetSession& dm) {
    auto st = dm.file().database().prepare("SELECT notes FROM transactions");
    // An empty table gives an empty string.
    return st.step() ? st.text(0) : QString();
}

// Each kind of file must map to exactly one OpenStatus. A password given for an unprotected file
// is ignored, and the password comparison is case-sensitive ("PW" fails).
TEST(openBudgetFile, TellsEachKindOfFileApart) {
    TempDir dir;
    const QString plain = makeBudgetFile(dir, "plain.qlyf");
    const QString locked = makeBudgetFile(dir, "locked.qlyf", "pw");
    writeBytes(dir.path("empty.qlyf"), {});
    writeBytes(dir.path("notes.txt"), QByteArray("Shopping list\nmilk\n").repeated(64));
    // A file starting with this header must be told apart as OlderFormat rather than
    // NotBudgetFile.
    writeBytes(dir.path("old.mdb"),
               QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4076, '\0'));
    writeBytes(dir.path("odd.bin"), QByteArray("\x01\x02\xff", 3).repeated(100));
    QByteArray damaged = readBytes(plain);
    damaged.replace(16, 84, QByteArray(84, '\xff')); // the header's page size and more
    writeBytes(dir.path("damaged.qlyf"), damaged);

    const std::tuple<QString, QString, OpenStatus> cases[] = {
        {plain, "", OpenStatus::Ok},
        {plain, "ignored", OpenStatus::Ok},
        {locked, "pw", OpenStatus::Ok},
        {locked, "", OpenStatus::WrongPassword},
        {locked, "PW", OpenStatus::WrongPassword},
        {dir.path("missing.qlyf"), "", OpenStatus::Missing},
        {dir.path("empty.qlyf"), "", OpenStatus::Empty},
        {dir.path("notes.txt"), "", OpenStatus::NotBudgetFile},
        {dir.path("notes.txt"), "pw", OpenStatus::NotBudgetFile},
        {dir.path("old.mdb"), "", OpenStatus::OlderFormat},
        {dir.path("odd.bin"), "", OpenStatus::NotBudgetFile},
        {dir.path("damaged.qlyf"), "", OpenStatus::Damaged},
        {dir.path(""), "", OpenStatus::NotBudgetFile}, // a folder
    };
    // Only WrongPassword may set isPasswordFailed. Every status other than Ok must leave the
    // connection closed and carry a non-empty message.
    for (const auto& [file, password, want] : cases) {
        BudgetConnection connection;
        const OpenResult result = connection.open(file, password);
        EXPECT_EQ(result.status, want) << file.toStdString() << " / " << password.toStdString();
        EXPECT_EQ(connection.isPasswordFailed(), want == OpenStatus::WrongPassword);
        EXPECT_EQ(connection.isOpen(), want == OpenStatus::Ok);
        EXPECT_EQ(result.message.isEmpty(), want == OpenStatus::Ok);
    }
}

// The file is made write-only for its owner and opened as an unprivileged user, who cannot read
// it. The open must report Unreadable with a permission message and must not flag a wrong
// password, since that flag is what leads the session to prompt.
TEST(openBudgetFile, UnreadableFileIsNotAskedForAPassword) {
    TempDir dir;
    const QString file = makeBudgetFile(dir, "b.qlyf", "pw");
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    const int code = runAsUnprivileged({dir.path()}, [&] {
        BudgetConnection connection;
        const OpenResult result = connection.open(file, "pw");
        return result.status == OpenStatus::Unreadable && !connection.isPasswordFailed() &&
                       result.message.contains("permission")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0);
}

// Each wrong answer costs one prompt. The third answer opens the file and is kept as the session
// password, so a later open needs no further prompt.
TEST(loadDatabase, PromptsOncePerWrongPasswordAndKeepsTheRightOne) {
    TempDir dir;
    const QString file = makeBudgetFile(dir, "b.qlyf", "correct horse");
    ScriptedPrompter prompter;
    prompter.passwordAnswers = {"wrong", "also wrong", "correct horse"};
    BudgetSession dm(prompter);
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    EXPECT_TRUE(dm.file().open().ok());
    EXPECT_EQ(prompter.passwordPrompts, 3);
    EXPECT_EQ(dm.file().password(), "correct horse");
    EXPECT_EQ(noteOf(dm), kNote);
    EXPECT_TRUE(prompter.messages.isEmpty());

    EXPECT_TRUE(dm.file().open().ok()); // reopening reuses the password
    EXPECT_EQ(prompter.passwordPrompts, 3);
}

// Only one answer is scripted, yet two prompts are counted. The open then ends as WrongPassword
// with no connection and no message, and the file bytes are unchanged.
TEST(loadDatabase, CancelLeavesTheProgramWithoutConnection) {
    TempDir dir;
    const QString file = makeBudgetFile(dir, "b.qlyf", "pw");
    const QByteArray before = readBytes(file);
    ScriptedPrompter prompter;
    prompter.passwordAnswers = {"nope"};
    BudgetSession dm(prompter);
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    EXPECT_EQ(dm.file().open().status, OpenStatus::WrongPassword);
    EXPECT_FALSE(dm.file().isOpen());
    EXPECT_EQ(prompter.passwordPrompts, 2);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(readBytes(file), before);
}

// A file that is not a budget file gets exactly one message and never a password prompt.
TEST(loadDatabase, OtherFailuresGetAMessageAndNeverThePrompt) {
    TempDir dir;
    writeBytes(dir.path("notes.txt"), QByteArray("not a budget\n").repeated(100));
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    dm.file().setCurrent(BudgetFileEntry{dir.path("notes.txt"), "n"});
    EXPECT_EQ(dm.file().open().status, OpenStatus::NotBudgetFile);
    EXPECT_EQ(prompter.passwordPrompts, 0);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("is not a budget file"));

    // A missing file is silent here: the budget file manager tells the user.
    dm.file().setCurrent(BudgetFileEntry{dir.path("gone.qlyf"), "g"});
    EXPECT_EQ(dm.file().open().status, OpenStatus::Missing);
    EXPECT_EQ(prompter.messages.size(), 1);
}

// One session sets, changes and removes the password, with no prompt at any point because the
// session keeps the password it set. After each change the connection is closed and clean, so the
// file is reopened before the next step.
TEST(setDbPassword, SetsChangesAndRemovesWithoutPlaintextOnDisk) {
    TempDir dir;
    const QString file = makeBudgetFile(dir, "b.qlyf");
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    ASSERT_TRUE(dm.file().open().ok());
    EXPECT_TRUE(readBytes(file).contains(kNote.toUtf8()));

    EXPECT_TRUE(dm.file().changePassword("first"));
    EXPECT_FALSE(dm.file().isDirty());
    EXPECT_FALSE(dm.file().isOpen());
    const QByteArray locked = readBytes(file);
    // A protected file must show neither the plain SQLite header, nor the note, nor schema text,
    // and no journal or WAL file may be left beside it.
    EXPECT_FALSE(locked.startsWith("SQLite format 3"));
    EXPECT_FALSE(locked.contains("Birthday"));
    EXPECT_FALSE(locked.contains("CREATE TABLE"));
    for (const QString& leftover : {file + "-journal", file + "-wal"})
        EXPECT_FALSE(QFile::exists(leftover));

    ASSERT_TRUE(dm.file().open().ok());
    EXPECT_EQ(noteOf(dm), kNote);
    EXPECT_TRUE(dm.file().changePassword("second"));
    // A separate connection proves that the old password no longer opens the file and the new one
    // does.
    BudgetConnection probe;
    EXPECT_EQ(probe.open(file, "first").status, OpenStatus::WrongPassword);
    EXPECT_TRUE(probe.open(file, "second").ok());
    probe.close();

    ASSERT_TRUE(dm.file().open().ok());
    // Removing the password writes a plain SQLite file again, which still opens and holds the
    // note.
    EXPECT_TRUE(dm.file().changePassword(""));
    EXPECT_EQ(dm.file().password(), "");
    EXPECT_TRUE(readBytes(file).startsWith("SQLite format 3"));
    ASSERT_TRUE(dm.file().open().ok());
    EXPECT_EQ(noteOf(dm), kNote);
    EXPECT_EQ(prompter.passwordPrompts, 0);
}

// Another connection rekeys the file behind the session's back, so changePassword must fail. The
// session keeps "pw" as its password, stays dirty and shows exactly one message.
TEST(setDbPassword, FailureKeepsTheOldPasswordAndDirty) {
    TempDir dir;
    const QString file = makeBudgetFile(dir, "b.qlyf", "pw");
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    dm.file().setPassword("pw");
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    ASSERT_TRUE(dm.file().open().ok());
    {
        // Someone changes the password underneath.
        SqliteDatabase other;
        ASSERT_TRUE(openBudgetFile(other, file, "pw", OpenMode::Shared).ok());
        other.rekey("elsewhere");
    }
    EXPECT_FALSE(dm.file().changePassword("new"));
    EXPECT_TRUE(dm.file().isDirty());
    EXPECT_EQ(dm.file().password(), "pw");
    EXPECT_EQ(prompter.messages.size(), 1);
}

// Without a current file, changing the password and compacting both return false and nothing
// becomes dirty.
TEST(setDbPassword, NothingHappensWithoutConnection) {
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    EXPECT_FALSE(dm.file().changePassword("x"));
    EXPECT_FALSE(dm.file().isDirty());
    EXPECT_FALSE(dm.file().compact());
}

// A path under a plain file can never be created. The failure asks one yes/no question built
// around the error text. Answering yes still returns a failed Result that carries the message.
TEST(createDataBaseFile, FailureAsksWhetherToReportIt) {
    TempDir dir;
    writeBytes(dir.path("plainfile"), "x");
    const QString impossible = dir.path("plainfile/b.qlyf"); // a file is no folder, even for root
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    EXPECT_FALSE(dm.file().create(impossible));
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_TRUE(prompter.questions[0].startsWith(
        "The application has tried to create a database file and received this message: "));
    EXPECT_TRUE(prompter.questions[0].endsWith(" Would you like to report it?"));
    prompter.yesNoAnswers = {true};
    const Result reported = dm.file().create(impossible);
    EXPECT_FALSE(reported.ok);
    EXPECT_FALSE(reported.message.isEmpty());

    // An existing file is never replaced.
    const QString existing = makeBudgetFile(dir, "b.qlyf");
    const QByteArray before = readBytes(existing);
    // create refuses an existing file and leaves its bytes alone, while a new path gives a plain
    // SQLite file.
    EXPECT_FALSE(dm.file().create(existing));
    EXPECT_EQ(readBytes(existing), before);
    EXPECT_TRUE(dm.file().create(dir.path("new.qlyf")));
    EXPECT_TRUE(readBytes(dir.path("new.qlyf")).startsWith("SQLite format 3"));
}

} // namespace
