/*
 * Exercises the edit, delete and replace-category commands on the file fileWithTransactions
 * builds. That file is made the default, so the commands here run without --file. After the
 * changes, each test lists or queries the file to see exactly which rows changed and which did
 * not.
 */
#include "cli/cli_runner.h"

#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

// A file with Food, Fuel (expense) and Salary (income), and four transactions.
QString fileWithTransactions(const TempDir& dir) {
    const QString file = dir.path("b.qlyf");
    EXPECT_EQ(cli({"create", file}).code, 0);
    // Registering "b" as the default lets every later call in these tests leave out --file.
    EXPECT_EQ(cli({"files", "--default", "b"}).code, 0);
    for (const char* name : {"Food", "Fuel"})
        EXPECT_EQ(cli({"categories", "--add", name, "--type", "expense"}).code, 0);
    EXPECT_EQ(cli({"categories", "--add", "Salary", "--type", "income"}).code, 0);
    // In a new file these four adds get tids 1 to 4 in this order, and the tests below refer to
    // them by those numbers.
    const QStringList adds[] = {
        {"--date", "2026-12-01", "--type", "expense", "--category", "Food", "--amount", "10"},
        {"--date", "2026-12-02", "--type", "expense", "--category", "Fuel", "--amount", "20"},
        {"--date", "2026-12-03", "--type", "income", "--category", "Salary", "--amount", "30"},
        {"--date", "2026-12-04", "--type", "expense", "--category", "Food", "--amount", "40"},
    };
    for (const QStringList& add : adds)
        EXPECT_EQ(cli(QStringList{"add", "--no-backup"} + add).code, 0);
    return file;
}

TEST(CliEdit, ChangesOnlyTheFieldsGivenAndRefusesWhatDoesNotFit) {
    TempDir dir;
    fileWithTransactions(dir);
    // On an expense the amount goes to the outflow column, which the listing below shows as 12.34.
    EXPECT_EQ(cli({"edit", "--tid", "1", "--amount", "12.34", "--notes", "bread"}).code, 0);
    // The category is found with "food" written in lower case, and the new date moves the
    // transaction into November's listing.
    EXPECT_EQ(cli({"edit", "--tid", "2", "--date", "2026-11-30", "--category", "food"}).code, 0);
    // A refund keeps Food, and the listing below shows its 40.00 as inflow.
    EXPECT_EQ(cli({"edit", "--tid", "4", "--type", "refund"}).code, 0); // keeps its category

    // Lookups that fail give code 1, while a negative amount or a missing --tid gives 2. Changing
    // tid 3 to expense is refused because its category, Salary, is an income category.
    const struct {
        QStringList args;
        int code;
        const char* message;
    } refused[] = {
        {{"--tid", "99", "--amount", "1"}, 1, "no transaction 99"},
        {{"--tid", "3", "--type", "expense"}, 1, "no expense category named \"Salary\""},
        {{"--tid", "1", "--category", "Salary"}, 1, "no expense category"},
        {{"--tid", "1", "--amount", "-3"}, 2, "--amount"},
        {{"--amount", "3"}, 2, "--tid"},
    };
    for (const auto& r : refused) {
        const CliRun run = cli(QStringList{"edit"} + r.args);
        EXPECT_EQ(run.code, r.code) << r.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(r.message)) << run.err.toStdString();
    }
    // None of the refused edits changed a row; tid 3 is still income with 30.00.
    EXPECT_EQ(cli({"list", "--month", "2026-12"}).out,
              "1\t2026-12-01\texpense\tFood\t0.00\t12.34\tbread\n"
              "3\t2026-12-03\tincome\tSalary\t30.00\t0.00\t\n"
              "4\t2026-12-04\trefund\tFood\t40.00\t0.00\t\n");
    EXPECT_EQ(cli({"list", "--month", "2026-11"}).out,
              "2\t2026-11-30\texpense\tFood\t0.00\t20.00\t\n");
}

TEST(CliDelete, OneTransactionOrARangeOfDays) {
    TempDir dir;
    fileWithTransactions(dir);
    EXPECT_EQ(cli({"delete", "--tid", "2"}).code, 0);
    // Deleting a tid that no longer exists gives code 1.
    EXPECT_EQ(cli({"delete", "--tid", "2"}).code, 1); // gone already
    // Giving --tid together with --from is a usage error.
    EXPECT_EQ(cli({"delete", "--tid", "1", "--from", "2026-12-01"}).code, 2);
    // A range whose start is after its end matches no days and is reported as a failure.
    const CliRun backwards = cli({"delete", "--from", "2026-12-04", "--to", "2026-12-01"});
    EXPECT_EQ(backwards.code, 1);
    EXPECT_TRUE(backwards.err.contains("nothing was deleted")) << backwards.err.toStdString();
    // Both ends of the range count as part of it. Only tids 1 and 3 are still in it, so the
    // command prints 2, the number of rows it deleted.
    const CliRun range = cli({"delete", "--from", "2026-12-01", "--to", "2026-12-03"});
    EXPECT_EQ(range.code, 0);
    EXPECT_EQ(range.out, "2\n");
    EXPECT_EQ(cli({"list", "--month", "2026-12"}).out,
              "4\t2026-12-04\texpense\tFood\t0.00\t40.00\t\n");
}

TEST(CliReplaceCategory, MovesEverythingThenDeletesTheCategory) {
    TempDir dir;
    fileWithTransactions(dir);
    EXPECT_EQ(cli({"recurring", "--add", "--type", "expense", "--schedule", "Monthly", "--start",
                   "2027-01-01", "--amount", "5", "--category", "Fuel"})
                  .code,
              0);
    // Fuel is an expense category and Salary an income one, so the move is refused.
    EXPECT_EQ(cli({"replace-category", "Fuel", "--with", "Salary"}).code, 1); // another type
    EXPECT_EQ(cli({"replace-category", "Fuel", "--with", "Fuel"}).code, 1);
    EXPECT_EQ(cli({"replace-category", "Nothing", "--with", "Food"}).code, 1);
    // The category is found with its name in lower case. Its transactions and its schedule entry
    // move to Food, and then Fuel is deleted.
    EXPECT_EQ(cli({"replace-category", "fuel", "--with", "Food"}).code, 0);
    EXPECT_EQ(cli({"categories"}).out, "1\texpense\t\tFood\n3\tincome\t\tSalary\n");
    // The count is 3: Food's two transactions plus the one moved from Fuel.
    EXPECT_EQ(rows(dir.path("b.qlyf"), "SELECT count(*) FROM transactions WHERE catid = 1"),
              QStringList{"3"});
    EXPECT_EQ(rows(dir.path("b.qlyf"), "SELECT catid FROM schedule"), QStringList{"1"});
}

} // namespace
