/*
 * Drives the recurring, due, approve and totals commands through cli against a file made in SetUp,
 * with the clock fixed so due and approve see a known today. Each command runs on its own, so
 * state passes between steps only through what earlier commands stored in the file. The first test
 * follows the schedules from adding through approval to totals. The second checks that each bad
 * argument set fails with its exit code and message, prints nothing and stores nothing.
 */
#include "app/clock.h"
#include "cli/cli_runner.h"
#include "db/sqlite_database.h"

#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

class BudgetCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Every command sees 20 May 2024 as today, and TearDown clears this so later tests see the
        // real clock.
        Clock::set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        ASSERT_EQ(cli({"create", m_file}).code, 0);
        SqliteDatabase db;
        db.open(m_file, false);
        // The categories go straight into the database, so the tests depend only on these names
        // and the type each gets here.
        db.execute("INSERT INTO categories (name, typeid) VALUES ('Rent', 1), ('Salary', 2), "
                   "('Fun', 1)");
    }
    void TearDown() override { Clock::set(std::nullopt); }

    // The command with --file, expecting success.
    QString run(QStringList args) {
        args << "--file" << m_file;
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "");
        return run.out;
    }

    TempDir m_dir;
    // Initialised after m_dir because it is declared after it, so the path lies inside the fresh
    // temporary folder.
    QString m_file = m_dir.path("b.qlyf");
};

TEST_F(BudgetCli, AddListDueApproveAndTotals) {
    // Each --add prints the new atid. Category names match trimmed and case-blind, so " rent " and
    // "SALARY" find Rent and Salary. --schedule takes a code, such as 1 for Weekly, or a name in
    // any case.
    EXPECT_EQ(
        run({"recurring", "--add", "--type", "expense", "--schedule", "Monthly", "--start",
             "2024-03-15", "--amount", "800", "--category", " rent ", "--notes", "flat\tnumber 4"}),
        "1\n");
    EXPECT_EQ(
        run({"recurring", "--add", "--type", "income", "--schedule", "1", "--start", "2024-05-06",
             "--end", "2024-12-31", "--amount", "12.5", "--category", "SALARY", "--hold"}),
        "2\n");
    EXPECT_EQ(run({"recurring", "--add", "--type", "expense", "--schedule", "random", "--start",
                   "2024-05-01", "--amount", "-3.99", "--category", "Fun"}),
              "3\n");
    // The columns are atid, schedule, next date, end, hold, type, category, inflow, outflow and
    // notes. A tab in the notes is written as backslash-t so the row keeps its columns, and -3.99
    // stays an outflow.
    EXPECT_EQ(run({"recurring"}),
              "1\tMonthly\t2024-03-15\t\t0\texpense\tRent\t0.00\t800.00\tflat\\tnumber 4\n"
              "2\tWeekly\t2024-05-06\t2024-12-31\t1\tincome\tSalary\t12.50\t0.00\t\n"
              "3\tRandom\t2024-05-01\t\t0\texpense\tFun\t0.00\t-3.99\t\n");

    // With today 20 May, the monthly from 15 March is due on 15 March, April and May. The held
    // income and the random schedule are not listed.
    const QString due = "1\tMonthly\t2024-03-15\tRent\t0.00\t800.00\tflat\\tnumber 4\n"
                        "1\tMonthly\t2024-04-15\tRent\t0.00\t800.00\tflat\\tnumber 4\n"
                        "1\tMonthly\t2024-05-15\tRent\t0.00\t800.00\tflat\\tnumber 4\n";
    EXPECT_EQ(run({"due"}), due);
    EXPECT_EQ(run({"due"}), due) << "due stores nothing";

    // expected_income is the weekly 12.50 on 6, 13, 20 and 27 May, which makes 50.00, and the
    // overdue monthly counts once as 800.00.
    EXPECT_EQ(run({"totals", "--month", "2024-05"}), "income\t0.00\n"
                                                     "expenses\t0.00\n"
                                                     "net\t0.00\n"
                                                     "running\t0.00\n"
                                                     "expected_income\t50.00\n"
                                                     "expected_expenses\t800.00\n"
                                                     "projected_net\t-750.00\n");

    // Prints 3, the Rent occurrences stored. The running total of -2400 below shows that the
    // repeated id added nothing and the held atid 2 added nothing.
    EXPECT_EQ(run({"approve", "--id", "1", "2", "--id", "1"}), "3\n");
    EXPECT_EQ(run({"due"}), "");
    EXPECT_EQ(run({"approve", "--all"}), "0\n");
    // Approval moved atid 1's next date past today, to 15 June.
    EXPECT_EQ(run({"recurring"}).split('\n').first().section('\t', 2, 2), "2024-06-15");

    // May now holds only the 15 May payment, while running counts all three from March. The
    // expected expense is gone because the next date is in June.
    EXPECT_EQ(run({"totals", "--month", "2024-05"}), "income\t0.00\n"
                                                     "expenses\t800.00\n"
                                                     "net\t-800.00\n"
                                                     "running\t-2400.00\n"
                                                     "expected_income\t50.00\n"
                                                     "expected_expenses\t0.00\n"
                                                     "projected_net\t-750.00\n");

    // On 1 July only 15 June is due, and June's running total grows to 4 × 800.
    Clock::set(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    EXPECT_EQ(run({"approve", "--all"}), "1\n");
    EXPECT_EQ(run({"totals", "--month", "2024-06"}).section('\n', 3, 3), "running\t-3200.00");
}

TEST_F(BudgetCli, BadInputIsRefusedAndStoresNothing) {
    const QStringList add = {"recurring", "--add", "--file", m_file};
    const QStringList good = {"--type",     "expense",  "--schedule", "Monthly",    "--start",
                              "2024-05-01", "--amount", "10",         "--category", "Rent"};
    // Returns the good arguments with one option's value replaced, or with the option and its
    // value removed when the value is a null string.
    const auto with = [&](const QString& option, const QString& value) {
        QStringList args = add + good;
        const qsizetype at = args.indexOf(option);
        if (value.isNull())
            args.remove(at, 2);
        else
            args[at + 1] = value;
        return args;
    };
    // Exit code 1 marks input that is well formed but does not fit the file, such as an unknown
    // category or atid, a category of the wrong type or a missing file. Exit code 2 marks a
    // malformed command line.
    const std::tuple<QStringList, int, const char*> cases[] = {
        {with("--category", "Groceries"), 1, "There is no category named \"Groceries\"."},
        {with("--category", "Salary"), 1, "\"Salary\" is not an expense category."},
        {with("--type", "refund"), 2, "--type is expense or income."},
        {with("--schedule", "Fortnightly"), 2, "--schedule is one of Random, Daily, Weekly"},
        {with("--schedule", "15"), 2, "or a code 0 to 14."},
        {with("--start", "2024-02-30"), 2, "--start is a date YYYY-MM-DD."},
        {with("--start", "1.5.2024"), 2, "--start is a date YYYY-MM-DD."},
        {with("--amount", "12,50"), 2, "--amount is a number such as 12.50"},
        {with("--amount", "1.234"), 2, "--amount is a number such as 12.50"},
        {with("--amount", "1e5"), 2, "--amount is a number such as 12.50"},
        {with("--amount", "99999999999999"), 2, "--amount is a number such as 12.50"},
        {with("--category", QString()), 2, "--add needs --category."},
        {add + good + QStringList{"--end", "2024-04-30"}, 2, "--end lies before --start."},
        {{"recurring", "--hold", "--file", m_file}, 2, "--hold goes with --add."},
        {{"approve", "--file", m_file}, 2, "approve takes --all or --id ATID..."},
        {{"approve", "--all", "--id", "1", "--file", m_file}, 2, "approve takes --all or --id"},
        {{"approve", "--all", "1", "--file", m_file}, 2, "approve takes --all or --id"},
        {{"approve", "--id", "one", "--file", m_file}, 2, "'one' is not an atid."},
        {{"approve", "--id", "99", "--file", m_file}, 1, "There is no recurring transaction 99."},
        {{"totals", "--file", m_file}, 2, "--month YYYY-MM is required."},
        {{"totals", "--month", "2024-13", "--file", m_file}, 2, "--month YYYY-MM is required."},
        {{"due", "now", "--file", m_file}, 2, "unexpected argument 'now'."},
        {{"due", "--file", m_dir.path("none.qlyf")}, 1, "does not exist."},
    };
    for (const auto& [args, code, message] : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, code) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
    // No case stored a schedule, so the list is empty and the good form then gets atid 1.
    EXPECT_EQ(run({"recurring"}), "");
    EXPECT_EQ(run(add.mid(0, 2) + good), "1\n") << "the good form is stored";
}

} // namespace
