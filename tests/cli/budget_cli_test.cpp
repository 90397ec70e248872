#include "app/clock.h"
#include "cli/cli_context.h"
#include "db/sqlite_db.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::TTempDir;

namespace {

struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

TRun Cli(const QStringList& args) {
    TRun run;
    QString in;
    QTextStream out(&run.Out), err(&run.Err), inStream(&in);
    cli::TCliContext context{out, err, inStream, nullptr};
    run.Code = cli::RunCli(args, context);
    return run;
}

class BudgetCli : public ::testing::Test {
protected:
    void SetUp() override {
        TClock::Set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        ASSERT_EQ(Cli({"create", FFile}).Code, 0);
        TSqliteDatabase db;
        db.Open(FFile, false);
        db.Execute("INSERT INTO categories (name, typeid) VALUES ('Rent', 1), ('Salary', 2), "
                   "('Fun', 1)");
    }
    void TearDown() override { TClock::Set(std::nullopt); }

    // The command with --file, expecting success.
    QString Run(QStringList args) {
        args << "--file" << FFile;
        const TRun run = Cli(args);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err, "");
        return run.Out;
    }

    TTempDir FDir;
    QString FFile = FDir.Path("b.qlyf");
};

TEST_F(BudgetCli, AddListDueApproveAndTotals) {
    EXPECT_EQ(
        Run({"recurring", "--add", "--type", "expense", "--schedule", "Monthly", "--start",
             "2024-03-15", "--amount", "800", "--category", " rent ", "--notes", "flat\tnumber 4"}),
        "1\n");
    EXPECT_EQ(
        Run({"recurring", "--add", "--type", "income", "--schedule", "1", "--start", "2024-05-06",
             "--end", "2024-12-31", "--amount", "12.5", "--category", "SALARY", "--hold"}),
        "2\n");
    EXPECT_EQ(Run({"recurring", "--add", "--type", "expense", "--schedule", "random", "--start",
                   "2024-05-01", "--amount", "-3.99", "--category", "Fun"}),
              "3\n");
    EXPECT_EQ(Run({"recurring"}),
              "1\tMonthly\t2024-03-15\t\t0\texpense\tRent\t0.00\t800.00\tflat number 4\n"
              "2\tWeekly\t2024-05-06\t2024-12-31\t1\tincome\tSalary\t12.50\t0.00\t\n"
              "3\tRandom\t2024-05-01\t\t0\texpense\tFun\t0.00\t-3.99\t\n");

    const QString due = "1\tMonthly\t2024-03-15\tRent\t0.00\t800.00\tflat number 4\n"
                        "1\tMonthly\t2024-04-15\tRent\t0.00\t800.00\tflat number 4\n"
                        "1\tMonthly\t2024-05-15\tRent\t0.00\t800.00\tflat number 4\n";
    EXPECT_EQ(Run({"due"}), due);
    EXPECT_EQ(Run({"due"}), due) << "due stores nothing";

    EXPECT_EQ(Run({"totals", "--month", "2024-05"}), "income\t0.00\n"
                                                     "expenses\t0.00\n"
                                                     "net\t0.00\n"
                                                     "running\t0.00\n"
                                                     "expected_income\t50.00\n"
                                                     "expected_expenses\t800.00\n"
                                                     "projected_net\t-750.00\n");

    EXPECT_EQ(Run({"approve", "--id", "1", "2", "--id", "1"}), "3\n");
    EXPECT_EQ(Run({"due"}), "");
    EXPECT_EQ(Run({"approve", "--all"}), "0\n");
    EXPECT_EQ(Run({"recurring"}).split('\n').first().section('\t', 2, 2), "2024-06-15");

    EXPECT_EQ(Run({"totals", "--month", "2024-05"}), "income\t0.00\n"
                                                     "expenses\t800.00\n"
                                                     "net\t-800.00\n"
                                                     "running\t-2400.00\n"
                                                     "expected_income\t50.00\n"
                                                     "expected_expenses\t0.00\n"
                                                     "projected_net\t-750.00\n");

    TClock::Set(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    EXPECT_EQ(Run({"approve", "--all"}), "1\n");
    EXPECT_EQ(Run({"totals", "--month", "2024-06"}).section('\n', 3, 3), "running\t-3200.00");
}

TEST_F(BudgetCli, BadInputIsRefusedAndStoresNothing) {
    const QStringList add = {"recurring", "--add", "--file", FFile};
    const QStringList good = {"--type",     "expense",  "--schedule", "Monthly",    "--start",
                              "2024-05-01", "--amount", "10",         "--category", "Rent"};
    const auto with = [&](const QString& option, const QString& value) {
        QStringList args = add + good;
        const int at = args.indexOf(option);
        if (value.isNull())
            args.remove(at, 2);
        else
            args[at + 1] = value;
        return args;
    };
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
        {{"recurring", "--hold", "--file", FFile}, 2, "--hold goes with --add."},
        {{"approve", "--file", FFile}, 2, "approve takes --all or --id ATID..."},
        {{"approve", "--all", "--id", "1", "--file", FFile}, 2, "approve takes --all or --id"},
        {{"approve", "--all", "1", "--file", FFile}, 2, "approve takes --all or --id"},
        {{"approve", "--id", "one", "--file", FFile}, 2, "'one' is not an atid."},
        {{"approve", "--id", "99", "--file", FFile}, 1, "There is no recurring transaction 99."},
        {{"totals", "--file", FFile}, 2, "--month YYYY-MM is required."},
        {{"totals", "--month", "2024-13", "--file", FFile}, 2, "--month YYYY-MM is required."},
        {{"due", "now", "--file", FFile}, 2, "unexpected argument 'now'."},
        {{"due", "--file", FDir.Path("none.qlyf")}, 1, "does not exist."},
    };
    for (const auto& [args, code, message] : cases) {
        const TRun run = Cli(args);
        EXPECT_EQ(run.Code, code) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains(message)) << run.Err.toStdString();
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(Run({"recurring"}), "");
    EXPECT_EQ(Run(add.mid(0, 2) + good), "1\n") << "the good form is stored";
}

} // namespace
