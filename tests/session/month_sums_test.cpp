/*
 * Checks the month_sums table, a per-month summary that triggers keep in step with transactions.
 * An older file without it gets the table on open, and after each kind of write
 * monthSumsMismatches must report no difference from summing the transactions directly. Other
 * tests restore an older copy, rebuild the transactions table so its triggers are lost, and
 * compare every reader's figures with and without the table. The fixture pins the clock, writes an
 * older file, opens it and loads categories and recurrence types first.
 */
#include "app/clock.h"
#include "budget/approver.h"
#include "budget/category_summary.h"
#include "budget/overview_series.h"
#include "budget/period_totals.h"
#include "db/application_schema.h"
#include "db/backup.h"
#include "db/file_operations.h"
#include "db/month_sums.h"
#include "db/schema_checker.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::ScriptedPrompter;
using quillory::test::TempHome;

namespace {

DayNumber day(int y, int m, int d) {
    return dateToDayNumber(QDate(y, m, d));
}

// An older file: the declared tables and rows of every awkward kind, but no sums.
void writeOlderFile(const QString& name) {
    SqliteDatabase db;
    db.open(name, true);
    SchemaChecker(db).performCheck(ApplicationSchema());
    db.execute("INSERT INTO categories (name, typeid) VALUES ('Salary', 2), ('Food', 1)");
    db.execute("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid) VALUES "
               "('2023-11-30', 25000000, 0, 1, 2), ('2023-12-01', 0, 125000, 2, 1), "
               "('2024-01-15', 0, 33300, 2, NULL), ('2024-01-15', NULL, 5000, NULL, 1), "
               "('2024-02-29', 7500, NULL, 2, 3), (NULL, 0, 999, 2, 1)");
    db.execute("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, hold) "
               "VALUES ('2024-01-05', 3, 0, 450000, 2, 1, 0)");
}

class MonthSums : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        writeOlderFile(m_file);
        m_dm.file().setCurrent(BudgetFileEntry{m_file, "b"});
        // Opening this file is what adds month_sums to it.
        ASSERT_TRUE(m_dm.file().open().ok());
        m_dm.categories().load();
        m_dm.recurring().loadRecurrenceTypes();
    }
    void TearDown() override {
        m_dm.file().close();
        Clock::set(std::nullopt);
    }
    SqliteDatabase& db() { return m_dm.file().database(); }

    Transaction transaction(DayNumber date, double in, double out, int category, int type) {
        Transaction t;
        t.date = date;
        t.amountIn = in;
        t.amountOut = out;
        t.category = category;
        t.transactionType = type;
        return t;
    }

    TempHome m_home;
    QString m_file = m_home.path("b.qlyf");
    ScriptedPrompter m_prompter;
    BudgetSession m_dm{m_prompter};
};

TEST_F(MonthSums, AnOlderFileGetsThemOnOpenAndEveryWriteKeepsThemExact) {
    ASSERT_TRUE(hasMonthSums(db()));
    EXPECT_EQ(monthSumsMismatches(db()), QStringList());
    // No schema-check statements were recorded, so the sums were not added by the schema check.
    EXPECT_EQ(m_dm.file().lastCheckStatements(), QStringList()); // not the schema check's work

    // The writes run in order on one file, and each builds on the state the earlier ones left.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"add",
         [&] {
             Transaction t = transaction(day(2024, 3, 2), 0, 12.34, 2, ttExpense);
             EXPECT_TRUE(m_dm.transactions().add(t).ok);
         }},
        {"import",
         [&] {
             std::vector<Transaction> batch{transaction(day(2024, 3, 3), 0, 1, 2, ttExpense),
                                            transaction(day(2022, 6, 1), 99, 0, 1, ttIncome),
                                            transaction(day(2024, 3, 3), 0, 2, 0, ttExpense)};
             EXPECT_TRUE(m_dm.transactions().addAll(batch).ok);
         }},
        {"edit to another month, category and type",
         [&] {
             Transaction t;
             ASSERT_TRUE(m_dm.transactions().find(2, t));
             t.date = day(2024, 2, 1);
             t.category = 1;
             t.transactionType = ttIncome;
             t.amountIn = 5;
             t.amountOut = 0;
             EXPECT_TRUE(m_dm.transactions().update(t).ok);
         }},
        {"set category", [&] { EXPECT_TRUE(m_dm.transactions().setCategory(3, 1).ok); }},
        {"delete the last of its month", [&] { EXPECT_TRUE(m_dm.transactions().remove(1).ok); }},
        {"bulk delete",
         [&] {
             int deleted = 0;
             EXPECT_TRUE(
                 m_dm.transactions().removeInRange(day(2024, 1, 1), day(2024, 1, 31), deleted).ok);
             // Ids 3 and 4 are the two January 2024 rows left at this point.
             EXPECT_EQ(deleted, 2);
         }},
        {"approve",
         [&] {
             ApproveAll all;
             EXPECT_GT(m_dm.recurring().approve(all, 0), 0);
         }},
        {"replace category", [&] { EXPECT_TRUE(m_dm.categories().replace(2, 1)); }},
        {"another tool",
         [&] {
             // Raw SQL goes past the session's methods, so only the triggers can keep the sums
             // right here.
             db().execute("INSERT INTO transactions (tdate, outflow, catid) VALUES "
                          "('2024-03-09', 70000, 1), ('2024-04-01', 1, 1)");
             db().execute("UPDATE transactions SET tdate = '2019-01-01' WHERE outflow = 1");
             db().execute("DELETE FROM transactions WHERE tdate = '2024-03-03'");
         }},
        {"compact",
         [&] {
             EXPECT_TRUE(m_dm.file().compact().ok);
             // Compacting leaves the file closed, so it is opened again before the sums are
             // checked.
             ASSERT_TRUE(m_dm.file().open().ok());
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        ASSERT_TRUE(hasMonthSums(db()));
        EXPECT_EQ(monthSumsMismatches(db()), QStringList());
    }
    // The sums must end up with more than five month rows after all these writes.
    EXPECT_GT(db().queryInt("SELECT count(*) FROM month_sums").value_or(0), 5);
}

TEST_F(MonthSums, RestoringAnOlderCopyBuildsThemAgain) {
    const QString older = m_home.path("older.qlyf");
    writeOlderFile(older);
    ASSERT_TRUE(m_dm.backup().restore(older, m_file).ok);
    ASSERT_TRUE(m_dm.file().open().ok());
    ASSERT_TRUE(hasMonthSums(db()));
    EXPECT_EQ(monthSumsMismatches(db()), QStringList());
}

TEST_F(MonthSums, ATableTheSchemaCheckRebuiltLosesItsTriggersAndGetsThemBack) {
    // Narrowing a column rebuilds the table, and a dropped table takes its triggers along.
    m_dm.file().close();
    {
        SqliteDatabase raw;
        raw.open(m_file, false);
        raw.execute("CREATE TABLE t2 AS SELECT * FROM transactions");
        raw.execute("DROP TABLE transactions");
        raw.execute("ALTER TABLE t2 RENAME TO transactions");
        raw.execute("INSERT INTO transactions (tdate, outflow, catid) VALUES ('2024-01-02', 1, 2)");
        // The table was rebuilt with CREATE TABLE AS, which copies no triggers, so the file no
        // longer counts as having sums.
        EXPECT_FALSE(hasMonthSums(raw));
    }
    // Opening the file puts the triggers back and rebuilds the sums, including the row inserted
    // without them.
    ASSERT_TRUE(m_dm.file().open().ok());
    ASSERT_TRUE(hasMonthSums(db()));
    EXPECT_EQ(monthSumsMismatches(db()), QStringList());
}

TEST_F(MonthSums, FiguresAreTheSameWithAndWithoutThem) {
    // Without the triggers the readers sum the transactions: both ways must agree.
    const auto figures = [&] {
        QStringList out;
        for (const DayNumber d : {day(2023, 11, 1), day(2023, 12, 1), day(2024, 1, 15),
                                  day(2024, 2, 29), day(2024, 3, 1), day(2030, 1, 1)})
            out.append(QString::number(getInitialRunningTotal(db(), d), 'f', 4));
        for (const OverviewMonth& m : totalsOverview(db(), day(2024, 2, 1)))
            out.append(QStringLiteral("%1 %2 %3").arg(m.income).arg(m.expenses).arg(m.running));
        for (const SummaryKind kind : {SummaryKind::Month, SummaryKind::ByGroupLast12Months})
            for (const CategorySummaryRow& row :
                 categorySummary(db(), kind, SummaryDates::of(day(2024, 1, 1), day(2024, 2, 1))))
                out.append(QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(row.catid)
                               .arg(row.count)
                               .arg(row.outflow)
                               .arg(row.outflowYTD)
                               .arg(row.ytdNet));
        for (const double v : categoryTrend(db(), 2, ctExpense, day(2024, 2, 1)))
            out.append(QString::number(v));
        CategoryCache categories;
        categories.load(&db());
        int counter = 0;
        const ExpensesPie pie = expensesPie(db(), day(2024, 2, 1), PiePeriod::Last12Months,
                                            PieGrouping::Categories, true, categories, counter);
        for (const PieSlice& slice : pie.slices)
            out.append(slice.name + QLatin1Char(' ') + QString::number(slice.value));
        return out;
    };
    ASSERT_TRUE(hasMonthSums(db()));
    const QStringList kept = figures();
    // With this trigger dropped, hasMonthSums reports false, so the readers sum the transactions
    // themselves.
    db().execute("DROP TRIGGER month_sums_update");
    ASSERT_FALSE(hasMonthSums(db()));
    EXPECT_EQ(figures(), kept);
    // Before the window: 250000 in, 12.50 out.
    EXPECT_EQ(kept.first(), "0.0000");
    EXPECT_EQ(kept[1], "2500.0000");
    EXPECT_EQ(kept[2], "2487.5000");
}

// A file the user may not change is refused at open, and the sums are not forced into it.
TEST(MonthSumsOnOpen, AReadOnlyFileIsRefusedAndKeepsItsBytes) {
    TempHome home;
    const QString file = home.path("ro.qlyf");
    writeOlderFile(file);
    QFile::setPermissions(file,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = test::readBytes(file);
    // Permission bits do not bind a privileged process, so the open runs in a process without
    // those rights, and its result comes back as an exit code.
    const int code = test::runAsUnprivileged({home.path()}, [&] {
        ScriptedPrompter prompter;
        BudgetSession dm(prompter);
        dm.file().setCurrent(BudgetFileEntry{file, "ro"});
        return dm.file().open().ok() ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    // The refused file keeps its bytes: no sums were written into it.
    EXPECT_EQ(test::readBytes(file), before);
}

} // namespace
