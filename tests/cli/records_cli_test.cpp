#include "cli/cli_runner.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

TEST(CliRecords, RegistryDefaultsTransactionsCategoriesBackupAndRestore) {
    TTempDir dir;
    const QString file = dir.Path("home budget.qlyf");
    ASSERT_EQ(Cli({"create", file}).Code, 0);

    const TRun noDefault = Cli({"list", "--month", "2026-12"});
    EXPECT_EQ(noDefault.Code, 2);
    EXPECT_TRUE(noDefault.Err.contains("no default budget file")) << noDefault.Err.toStdString();

    EXPECT_EQ(Cli({"files", "--add", file, "--alias", "Home; \"ours\""}).Code, 0);
    EXPECT_EQ(Cli({"files", "--add", file, "--alias", "Again"}).Code, 1);
    EXPECT_EQ(Cli({"files", "--default", "Nobody"}).Code, 1);
    EXPECT_EQ(Cli({"files", "--default", "Home; \"ours\""}).Code, 0);
    EXPECT_EQ(Cli({"files"}).Out, "*\tHome; \"ours\"\t" + file + "\n");

    EXPECT_EQ(Cli({"categories", "--add", "Food", "--type", "expense", "--group", "Home"}).Out,
              "1\n");
    EXPECT_EQ(Cli({"categories", "--add", "Salary", "--type", "income"}).Code, 0);
    EXPECT_EQ(Cli({"categories", "--add", " FOOD ", "--type", "expense"}).Code, 1);
    EXPECT_EQ(Cli({"categories"}).Out, "1\texpense\tHome\tFood\n2\tincome\t\tSalary\n");

    struct TAdd {
        QStringList Args;
        int Code;
    };
    const TAdd adds[] = {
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
    for (const TAdd& add : adds) {
        const TRun run = Cli(QStringList{"add"} + add.Args);
        EXPECT_EQ(run.Code, add.Code) << add.Args.join(' ').toStdString() << run.Err.toStdString();
    }
    EXPECT_TRUE(Cli({"add", "--date", "2026-12-05", "--type", "expense", "--category", "Fuel",
                     "--amount", "1"})
                    .Err.contains("\"Fuel\""));

    EXPECT_EQ(Cli({"list", "--month", "2026-12"}).Out,
              "2\t2026-12-01\tincome\tSalary\t2500.00\t0.00\t\n"
              "1\t2026-12-03\texpense\tFood\t0.00\t12.50\tBread\\tand \"milk\"; 牛奶\n"
              "3\t2026-12-05\trefund\tFood\t0.00\t0.00\t\n");
    EXPECT_EQ(Rows(file, "SELECT inflow FROM transactions WHERE tid = 3"), QStringList{"1"});
    EXPECT_EQ(Cli({"list", "--month", "2026-13"}).Code, 2);

    const TRun backup = Cli({"backup"});
    ASSERT_EQ(backup.Code, 0) << backup.Err.toStdString();
    const QString copy = backup.Out.trimmed();
    EXPECT_TRUE(
        copy.startsWith(CliHome().DocumentsFolder() + "/Quillory/Backup/home budget_backup_"))
        << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));

    ASSERT_EQ(Cli({"add", "--date", "2026-12-24", "--type", "expense", "--category", "Food",
                   "--amount", "99"})
                  .Code,
              0);
    EXPECT_EQ(Cli({"restore", "--from", dir.Path("nothing.qlyf")}).Code, 1);
    const TRun restore = Cli({"restore", "--from", copy});
    EXPECT_EQ(restore.Code, 0) << restore.Err.toStdString();
    EXPECT_FALSE(Cli({"list", "--month", "2026-12"}).Out.contains("2026-12-24"));
    EXPECT_FALSE(QDir(CliHome().Path(".local/share/Trash/files")).isEmpty());

    EXPECT_EQ(Cli({"files", "--remove", "Home; \"ours\""}).Code, 0);
    EXPECT_EQ(Cli({"files"}).Out, "");
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
