/*
 * Runs quillory-cli through cli() in one long scenario against a single temporary budget file. The
 * scenario registers the file under an alias and makes it the default, adds categories, adds
 * accepted and refused transactions, lists a month, then backs up, changes, restores and
 * unregisters the file. Each step after the first relies on the registry and home folder left by
 * the steps before it, so the order of calls matters.
 */
#include "cli/cli_runner.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

TEST(CliRecords, RegistryDefaultsTransactionsCategoriesBackupAndRestore) {
    TempDir dir;
    const QString file = dir.path("home budget.qlyf");
    ASSERT_EQ(cli({"create", "--no-register", file}).code, 0);

    // The file was created with --no-register, so there is still no default for list to fall back
    // on, and it exits 2.
    const CliRun noDefault = cli({"list", "--month", "2026-12"});
    EXPECT_EQ(noDefault.code, 2);
    EXPECT_TRUE(noDefault.err.contains("no default budget file")) << noDefault.err.toStdString();

    // The alias holds a semicolon and quotes so the listing below shows it is stored and printed
    // unchanged.
    EXPECT_EQ(cli({"files", "--add", file, "--alias", "Home; \"ours\""}).code, 0);
    // Registering the same file again is refused with 1, even under a new alias.
    EXPECT_EQ(cli({"files", "--add", file, "--alias", "Again"}).code, 1);
    EXPECT_EQ(cli({"files", "--default", "Nobody"}).code, 1);
    EXPECT_EQ(cli({"files", "--default", "Home; \"ours\""}).code, 0);
    // Listing format: a star marks the default, then alias and path, separated by tabs.
    EXPECT_EQ(cli({"files"}).out, "*\tHome; \"ours\"\t" + file + "\n");

    // Adding a category prints its new id, 1 for the first.
    EXPECT_EQ(cli({"categories", "--add", "Food", "--type", "expense", "--group", "Home"}).out,
              "1\n");
    EXPECT_EQ(cli({"categories", "--add", "Salary", "--type", "income"}).code, 0);
    // " FOOD " is refused as a duplicate of "Food", so names are trimmed and compared without
    // regard to case.
    EXPECT_EQ(cli({"categories", "--add", " FOOD ", "--type", "expense"}).code, 1);
    EXPECT_EQ(cli({"categories"}).out, "1\texpense\tHome\tFood\n2\tincome\t\tSalary\n");

    struct Add {
        QStringList args;
        int code;
    };
    // Code 1 marks the rows refused against the file: income on the expense category Food, and the
    // unknown category Fuel. Code 2 marks malformed input: 30 February, a comma decimal, a
    // negative amount and the unknown type "gift". The category " food " still matches Food.
    const Add adds[] = {
        {{"--date", "2026-12-03", "--type", "expense", "--category", " food ", "--amount", "12.50",
          "--notes", "Bread\tand \"milk\"; 牛奶"},
         0},
        {{"--date", "2026-12-01", "--type", "income", "--category", "Salary", "--amount", "2500"},
         0},
        {{"--date", "2026-12-05", "--type", "refund", "--category", "Food", "--amount", "0.0001"},
         0},
        {{"--date", "2026-11-30", "--type", "expense", "--category", "Food", "--amount", "7"}, 0},
        {{"--date", "2026-12-05", "--type", "income", "--category", "Food", "--amount", "1"}, 1},
        {{"--date", "2026-12-05", "--type", "expense", "--category", "Fuel", "--amount", "1"}, 1},
        {{"--date", "2026-02-30", "--type", "expense", "--category", "Food", "--amount", "1"}, 2},
        {{"--date", "2026-12-05", "--type", "expense", "--category", "Food", "--amount", "1,5"}, 2},
        {{"--date", "2026-12-05", "--type", "expense", "--category", "Food", "--amount", "-1"}, 2},
        {{"--date", "2026-12-05", "--type", "gift", "--category", "Food", "--amount", "1"}, 2},
    };
    for (const Add& add : adds) {
        const CliRun run = cli(QStringList{"add"} + add.args);
        EXPECT_EQ(run.code, add.code) << add.args.join(' ').toStdString() << run.err.toStdString();
    }
    // The refusal names the unknown category in double quotes.
    EXPECT_TRUE(cli({"add", "--date", "2026-12-05", "--type", "expense", "--category", "Fuel",
                     "--amount", "1"})
                    .err.contains("\"Fuel\""));

    // Rows come out in date order, not id order, and the 30 November row falls outside the month.
    // The tab in the notes is written as backslash-t, while quotes and non-ASCII text pass
    // through. The 0.0001 refund rounds to 0.00.
    EXPECT_EQ(cli({"list", "--month", "2026-12"}).out,
              "2\t2026-12-01\tincome\tSalary\t2500.00\t0.00\t\n"
              "1\t2026-12-03\texpense\tFood\t0.00\t12.50\tBread\\tand \"milk\"; 牛奶\n"
              "3\t2026-12-05\trefund\tFood\t0.00\t0.00\t\n");
    // Read straight from the file, the refund landed in the inflow column as 1.
    EXPECT_EQ(rows(file, "SELECT inflow FROM transactions WHERE tid = 3"), QStringList{"1"});
    EXPECT_EQ(cli({"list", "--month", "2026-13"}).code, 2);

    // backup prints the copy's path, which lies under Documents/Quillory/Backup and is named after
    // the budget file.
    const CliRun backup = cli({"backup"});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    const QString copy = backup.out.trimmed();
    EXPECT_TRUE(
        copy.startsWith(cliHome().documentsFolder() + "/Quillory/Backup/home budget_backup_"))
        << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));

    // A row added after the backup, so that the restore can be seen to drop it.
    ASSERT_EQ(cli({"add", "--date", "2026-12-24", "--type", "expense", "--category", "Food",
                   "--amount", "99"})
                  .code,
              0);
    EXPECT_EQ(cli({"restore", "--from", dir.path("nothing.qlyf")}).code, 1);
    const CliRun restore = cli({"restore", "--from", copy});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    EXPECT_FALSE(cli({"list", "--month", "2026-12"}).out.contains("2026-12-24"));
    // The replaced file went to the Trash folder under the test home.
    EXPECT_FALSE(QDir(cliHome().path(".local/share/Trash/files")).isEmpty());

    EXPECT_EQ(cli({"files", "--remove", "Home; \"ours\""}).code, 0);
    EXPECT_EQ(cli({"files"}).out, "");
    // Unregistering leaves the budget file itself on disk.
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
