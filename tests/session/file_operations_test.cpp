/*
 * Tests the temporary names used by compacting, compacting a budget file in place, and compacting
 * into a separate copy. makeFragmentedFile builds a file with optional password protection, fills
 * it with 3000 long rows and deletes all but ten of them, so the file holds much free space. Each
 * test then checks that compacting keeps the password and the surviving rows, or that a failure
 * leaves the original bytes and no temporary files behind.
 */
#include "db/file_operations.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::readBytes;
using quillory::test::ScriptedPrompter;
using quillory::test::TempDir;
using quillory::test::writeBytes;

namespace {

// A protected budget file with many rows, most of them deleted again: room to compact.
QString makeFragmentedFile(const TempDir& dir, const QString& password) {
    const QString file = dir.path("b.qlyf");
    EXPECT_TRUE(createBudgetFile(file).ok);
    SilentPrompter silent;
    BudgetSession dm(silent);
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    // Setting the password rewrites the file, so the free space is made only afterwards, where
    // compacting can still remove it.
    if (!password.isEmpty()) {
        // Protecting rewrites the whole file; the free space has to come afterwards.
        EXPECT_TRUE(dm.file().open().ok());
        EXPECT_TRUE(dm.file().changePassword(password));
    }
    EXPECT_TRUE(dm.file().open().ok());
    SqliteDatabase& db = dm.file().database();
    {
        SqliteTransaction tx(db);
        auto st = db.prepare("INSERT INTO transactions (tdate, outflow, notes) VALUES "
                             "('2026-01-02', ?1, ?2)");
        // Each row carries a note repeated five times, which is why the file grows large enough to
        // measure the shrink.
        for (int i = 0; i < 3000; ++i) {
            st.reset();
            st.bind(1, i * 10000).bind(2, QString("note %1 ").arg(i).repeated(5)).execute();
        }
        tx.commit();
    }
    // Only ids 1 to 10 are kept, which is the ten-row note list the compact test expects.
    db.execute("DELETE FROM transactions WHERE tid > 10");
    return file;
}

QStringList notesOf(BudgetSession& dm) {
    auto st = dm.file().database().prepare("SELECT notes FROM transactions ORDER BY tid");
    QStringList notes;
    while (st.step())
        notes.append(st.text(0));
    return notes;
}

TEST(FileOperations, TemporaryNames) {
    // "~" is put right after the last dot of the file name, and dots in folder names do not count.
    // A name without a dot gets ".~" appended, and a leading dot counts as the start of the
    // extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/quillory.qlyf", "/d/quillory.~qlyf"},
        {"/d/budget.2026.mdb", "/d/budget.2026.~mdb"},
        {"/d/noext", "/d/noext.~"},
        {"/d.x/noext", "/d.x/noext.~"},
        {"/d/.hidden", "/d/.~hidden"},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(getTemporaryName(name), want) << name;
}

TEST(compactDatabase, KeepsPasswordAndDataAndShrinksTheFile) {
    TempDir dir;
    const QString file = makeFragmentedFile(dir, "pw");
    // Stale leftovers of an interrupted run are cleared first.
    writeBytes(getTemporaryName(file), "stale");
    writeBytes(getTemporaryName(file) + "_", "stale");
    const qint64 before = QFileInfo(file).size();

    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    dm.file().setPassword("pw");
    dm.file().setCurrent(BudgetFileEntry{file, "b"});
    ASSERT_TRUE(dm.file().open().ok());
    const QStringList notes = notesOf(dm);
    ASSERT_EQ(notes.size(), 10);

    EXPECT_TRUE(dm.file().compact());
    EXPECT_TRUE(prompter.messages.isEmpty());
    // Deleting all but 10 of 3000 rows should leave under a quarter of the size.
    EXPECT_LT(QFileInfo(file).size(), before / 4);
    EXPECT_FALSE(QFile::exists(getTemporaryName(file)));
    EXPECT_FALSE(QFile::exists(getTemporaryName(file) + "_"));
    // The file no longer starts with the plain SQLite header, and an empty password gives
    // WrongPassword, so the compacted file is still protected.
    EXPECT_FALSE(readBytes(file).startsWith("SQLite format 3"));

    BudgetConnection probe;
    EXPECT_EQ(probe.open(file, "").status, OpenStatus::WrongPassword);
    ASSERT_TRUE(dm.file().open().ok());
    EXPECT_EQ(notesOf(dm), notes);
}

TEST(compactDatabase, AnInterruptedCompactLeavesTheOriginalInPlace) {
    TempDir dir;
    const QString file = makeFragmentedFile(dir, "");
    const QByteArray original = readBytes(file);
    const QString tmp = getTemporaryName(file);

    // Each function stands in for the copy step and fails a different way: an empty copy, no copy
    // at all, or a reported error.
    const CompactInto interruptions[] = {
        [](const QString&, const QString& to, const QString&) {
            writeBytes(to, {}); // the copy was created but never written
            return Result{true, {}};
        },
        [](const QString&, const QString&, const QString&) {
            return Result{true, {}}; // the copy never appeared
        },
        [](const QString&, const QString&, const QString&) {
            return Result{false, "disk full"};
        },
    };
    for (const CompactInto& interrupted : interruptions) {
        EXPECT_FALSE(compactBudgetFile(file, "", interrupted).ok);
        EXPECT_EQ(readBytes(file), original);
        EXPECT_FALSE(QFile::exists(tmp));
        EXPECT_FALSE(QFile::exists(tmp + "_"));
    }
}

TEST(backupCompactDatabase, RefusesToOverwriteAndReportsFailures) {
    TempDir dir;
    const QString file = makeFragmentedFile(dir, "pw");
    ScriptedPrompter prompter;
    BudgetSession dm(prompter);
    dm.file().setPassword("pw");
    writeBytes(dir.path("taken.qlyf"), "mine");
    // An existing target is never overwritten. The refusal is reported through one prompter
    // message.
    EXPECT_FALSE(dm.file().compactInto(file, dir.path("taken.qlyf")));
    EXPECT_EQ(readBytes(dir.path("taken.qlyf")), "mine");
    EXPECT_EQ(prompter.messages.size(), 1);

    dm.file().setPassword("wrong");
    // With the wrong password no copy file is left behind.
    EXPECT_FALSE(dm.file().compactInto(file, dir.path("copy.qlyf")));
    EXPECT_FALSE(QFile::exists(dir.path("copy.qlyf")));

    dm.file().setPassword("pw");
    EXPECT_TRUE(dm.file().compactInto(file, dir.path("copy.qlyf")));
    BudgetConnection probe;
    EXPECT_TRUE(probe.open(dir.path("copy.qlyf"), "pw").ok());
}

} // namespace
