// quillory-cli overview and spending: the figures the Overview tab's charts draw.

#include "app/clock.h"
#include "cli/cli_runner.h"
#include "db/sqlite_database.h"

#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

class OverviewCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed at 2024-05-20, so months up to May count as past and June holds only
        // expected amounts. TearDown clears the fixed clock again.
        Clock::set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        ASSERT_EQ(cli({"create", m_file}).code, 0);
        SqliteDatabase db;
        db.open(m_file, false);
        // Amounts in ten-thousandths, as the file stores them.
        db.execute("INSERT INTO categories (catid, name, typeid, groupname) VALUES "
                   "(1, 'Rent', 1, 'Home'), (2, 'Salary', 2, NULL), (3, 'Fun', 1, NULL)");
        // Dividing by 10000 gives the amounts shown: 20000000 becomes 2000.00. The typeid 3 row on
        // Fun counts as inflow in the overview.
        db.execute("INSERT INTO transactions (tdate, typeid, inflow, outflow, catid) VALUES "
                   "('2024-04-01', 2, 20000000, 0, 2), ('2024-04-03', 1, 0, 8000000, 1), "
                   "('2024-05-01', 2, 5000000, 0, 2), ('2024-05-03', 1, 0, 6000000, 1), "
                   "('2024-05-04', 1, 0, 2000000, 3), ('2024-05-05', 3, 500000, 0, 3)");
        // This single scheduled outflow of 100.00 on Rent in June is the expected amount the
        // overview shows for that month.
        db.execute("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, hold) "
                   "VALUES ('2024-06-10', 4, 0, 1000000, 1, 1, 0)");
    }
    void TearDown() override { Clock::set(std::nullopt); }

    // The helper adds --file, requires code 0 and an empty standard error, and returns standard
    // output.
    QString run(QStringList args) {
        args << "--file" << m_file;
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "");
        return run.out;
    }

    TempDir m_dir;
    QString m_file = m_dir.path("b.qlyf");
};

TEST_F(OverviewCli, TwelveMonthsActualPlusExpected) {
    // The overview covers twelve months ending with --month, so its first line is 2023-07.
    // Splitting after the final newline leaves an empty last element, which makes 13 items.
    const QStringList lines = run({"overview", "--month", "2024-06"}).split('\n');
    ASSERT_EQ(lines.size(), 13); // and the final newline
    EXPECT_EQ(lines[0], "2023-07\t0.00\t0.00\t0.00\t0.00");
    // The columns are month, inflow, outflow, that month's difference and a running total. For
    // April, 2000 - 800 = 1200.
    EXPECT_EQ(lines[9], "2024-04\t2000.00\t800.00\t1200.00\t1200.00");
    // For May, inflow is 500 + 50 = 550 and outflow is 600 + 200 = 800, a difference of -250. The
    // running total becomes 1200 - 250 = 950, and June's expected 100 brings it to 850.
    EXPECT_EQ(lines[10], "2024-05\t550.00\t800.00\t-250.00\t950.00"); // the refund is inflow
    EXPECT_EQ(lines[11], "2024-06\t0.00\t100.00\t-100.00\t850.00");   // expected only
}

TEST_F(OverviewCli, SpendingSlicesByCategoryAndGroup) {
    // May: income 500, spending 600 + 200 - 50 = 750: the second pie.
    EXPECT_EQ(run({"spending", "--month", "2024-05"}),
              "spending\tRent\t600.00\nspending\tFun\t150.00\n"
              "income\tIncome\t500.00\noverspent\tOverspent\t250.00\n");
    // Rent is in the Home group, and Fun, which has no group, is shown as Unassigned. Year to
    // date, Rent is 800 + 600 = 1400. Net income is 2500 of income minus 1550 of spending, which
    // is 950.
    EXPECT_EQ(run({"spending", "--month", "2024-05", "--by", "group", "--period", "ytd"}),
              "spending\tHome\t1400.00\nspending\tUnassigned\t150.00\n"
              "net_income\tNet Income\t950.00\n");
    EXPECT_EQ(run({"spending", "--month", "2024-05", "--period", "12m", "--all"}),
              "spending\tRent\t1400.00\nspending\tFun\t150.00\n"
              "net_income\tNet Income\t950.00\n");
}

TEST_F(OverviewCli, BadChoicesAreUsageErrors) {
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"overview"}, "--month YYYY-MM is required."},
        {{"overview", "--month", "2024-5"}, "--month YYYY-MM is required."},
        {{"spending", "--month", "2024-05", "--period", "week"}, "--period is month, ytd or 12m."},
        {{"spending", "--month", "2024-05", "--by", "colour"}, "--by is category or group."},
    };
    // Every bad choice gives code 2, prints its message on standard error and writes nothing to
    // standard output. "2024-5" is refused because the month needs two digits.
    for (const auto& c : cases) {
        const CliRun r = cli(c.args + QStringList{"--file", m_file});
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
