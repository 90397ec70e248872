/*
 * Tests compacting and copying budget files through the file-operation helpers and Tdm.
 * MakeFragmentedFile inserts 3000 rows and deletes all but ten, leaving free space for compaction
 * to reclaim. Notes reads the survivors in id order, so a test can show that compaction kept them.
 * During compaction the helpers use the side file named by GetTemporaryName, and every test
 * requires both it and its "_" variant to be gone at the end.
 */
#include "db/data_module.h"
#include "db/file_operations.h"
#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::ReadBytes;
using quillory::test::TScriptedPrompter;
using quillory::test::TTempDir;
using quillory::test::WriteBytes;

namespace {

// A protected budget file with many rows, most of them deleted again: room to compact.
QString MakeFragmentedFile(const TTempDir& dir, const QString& password) {
    const QString file = dir.Path("b.qlyf");
    EXPECT_TRUE(CreateBudgetFile(file).Ok);
    TSilentPrompter silent;
    Tdm dm(silent);
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    if (!password.isEmpty()) {
        // Protecting rewrites the whole file; the free space has to come afterwards.
        EXPECT_TRUE(dm.LoadDatabase().Ok());
        EXPECT_TRUE(dm.SetDBPassword(password));
    }
    EXPECT_TRUE(dm.LoadDatabase().Ok());
    TSqliteDatabase& db = dm.Database();
    {
        TSqliteTransaction tx(db);
        auto st = db.Prepare("INSERT INTO transactions (tdate, outflow, notes) VALUES "
                             "('2026-01-02', ?1, ?2)");
        // Reset lets one prepared statement serve every row, and the enclosing transaction commits
        // all 3000 inserts at once.
        for (int i = 0; i < 3000; ++i) {
            st.Reset();
            st.Bind(1, i * 10000).Bind(2, QString("note %1 ").arg(i).repeated(5)).Execute();
        }
        tx.Commit();
    }
    // Ten rows remain; the deleted rows leave the free space that compaction is meant to reclaim.
    db.Execute("DELETE FROM transactions WHERE tid > 10");
    return file;
}

QStringList Notes(Tdm& dm) {
    auto st = dm.Database().Prepare("SELECT notes FROM transactions ORDER BY tid");
    QStringList notes;
    while (st.Step())
        notes.append(st.Text(0));
    return notes;
}

// The "~" goes right after the last dot of the file name only. A dot in a folder name is ignored,
// a name without a dot gets ".~", and a leading dot counts.
TEST(FileOperations, TemporaryNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/quillory.qlyf", "/d/quillory.~qlyf"},
        {"/d/budget.2026.mdb", "/d/budget.2026.~mdb"},
        {"/d/noext", "/d/noext.~"},
        {"/d.x/noext", "/d.x/noext.~"},
        {"/d/.hidden", "/d/.~hidden"},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(GetTemporaryName(name), want) << name;
}

// Compacting must shrink the file below a quarter of its size and clear the stale side files. The
// file must stay protected, so there is no plain header and an empty password is rejected, and it
// must hold the same ten notes.
TEST(CompactDatabase, KeepsPasswordAndDataAndShrinksTheFile) {
    TTempDir dir;
    const QString file = MakeFragmentedFile(dir, "pw");
    // Stale leftovers of an interrupted run are cleared first.
    WriteBytes(GetTemporaryName(file), "stale");
    WriteBytes(GetTemporaryName(file) + "_", "stale");
    const qint64 before = QFileInfo(file).size();

    TScriptedPrompter prompter;
    Tdm dm(prompter);
    dm.password = "pw";
    dm.SetCurrentBudgetFile(TBudgetFile{file, "b"});
    ASSERT_TRUE(dm.LoadDatabase().Ok());
    const QStringList notes = Notes(dm);
    ASSERT_EQ(notes.size(), 10);

    EXPECT_TRUE(dm.CompactDatabase());
    EXPECT_TRUE(prompter.Messages.isEmpty());
    EXPECT_LT(QFileInfo(file).size(), before / 4);
    EXPECT_FALSE(QFile::exists(GetTemporaryName(file)));
    EXPECT_FALSE(QFile::exists(GetTemporaryName(file) + "_"));
    EXPECT_FALSE(ReadBytes(file).startsWith("SQLite format 3"));

    TDBConnection probe;
    EXPECT_EQ(probe.Open(file, "").Status, TOpenStatus::WrongPassword);
    ASSERT_TRUE(dm.LoadDatabase().Ok());
    EXPECT_EQ(Notes(dm), notes);
}

TEST(CompactDatabase, AnInterruptedCompactLeavesTheOriginalInPlace) {
    TTempDir dir;
    const QString file = MakeFragmentedFile(dir, "");
    const QByteArray original = ReadBytes(file);
    const QString tmp = GetTemporaryName(file);

    // Each TCompactInto stops a run at a different point. CompactBudgetFile must then fail, keep
    // the original bytes and leave no side files.
    const TCompactInto interruptions[] = {
        [](const QString&, const QString& to, const QString&) {
            WriteBytes(to, {}); // the copy was created but never written
            return TFileResult{true, {}};
        },
        [](const QString&, const QString&, const QString&) {
            return TFileResult{true, {}}; // the copy never appeared
        },
        [](const QString&, const QString&, const QString&) {
            return TFileResult{false, "disk full"};
        },
    };
    for (const TCompactInto& interrupted : interruptions) {
        EXPECT_FALSE(CompactBudgetFile(file, "", interrupted).Ok);
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_FALSE(QFile::exists(tmp));
        EXPECT_FALSE(QFile::exists(tmp + "_"));
    }
}

// BackupCompactDatabase will not write over an existing file and reports that with one message. A
// wrong session password fails without creating the copy, and the right one gives a copy that
// opens with the same password.
TEST(BackupCompactDatabase, RefusesToOverwriteAndReportsFailures) {
    TTempDir dir;
    const QString file = MakeFragmentedFile(dir, "pw");
    TScriptedPrompter prompter;
    Tdm dm(prompter);
    dm.password = "pw";
    WriteBytes(dir.Path("taken.qlyf"), "mine");
    EXPECT_FALSE(dm.BackupCompactDatabase(file, dir.Path("taken.qlyf")));
    EXPECT_EQ(ReadBytes(dir.Path("taken.qlyf")), "mine");
    EXPECT_EQ(prompter.Messages.size(), 1);

    dm.password = "wrong";
    EXPECT_FALSE(dm.BackupCompactDatabase(file, dir.Path("copy.qlyf")));
    EXPECT_FALSE(QFile::exists(dir.Path("copy.qlyf")));

    dm.password = "pw";
    EXPECT_TRUE(dm.BackupCompactDatabase(file, dir.Path("copy.qlyf")));
    TDBConnection probe;
    EXPECT_TRUE(probe.Open(dir.Path("copy.qlyf"), "pw").Ok());
}

} // namespace
