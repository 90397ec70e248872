#include "cli/cli_runner.h"
#include "db/sqlite_db.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::ReadBytes;
using quillory::test::TTempDir;
using namespace quillory::test;

namespace {

TEST(Cli, CreateGivesAPlainFileWithTheFourTablesAndCheckThenExecutesNoDdl) {
    TTempDir dir;
    const QString file = dir.Path("b.qlyf");
    const TRun created = Cli({"create", file});
    ASSERT_EQ(created.Code, 0) << created.Err.toStdString();
    EXPECT_EQ(created.Out, file + "\n");
    EXPECT_TRUE(ReadBytes(file).startsWith(QByteArray("SQLite format 3\0", 16)));
    EXPECT_EQ(Rows(file, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite%' ORDER BY name"),
              (QStringList{"categories", "catimle", "schedule", "transactions"}));
    EXPECT_EQ(Rows(file, "SELECT group_concat(name || ' ' || type, ', ') FROM "
                         "pragma_table_info('transactions')"),
              QStringList{"tid INTEGER, tdate DATETIME, inflow MONEY, outflow MONEY, "
                          "catid INTEGER, typeid TINYINT, atid INTEGER, notes TEXT(200), "
                          "reference TEXT(63), account TEXT(24), stamp DATETIME"});
    EXPECT_EQ(Rows(file, "SELECT tbl_name || '.' || name FROM sqlite_schema WHERE type = 'index' "
                         "ORDER BY rowid"),
              (QStringList{"categories.groupname", "transactions.tdate", "transactions.catid",
                           "transactions.typeid", "transactions.atid", "transactions.reference",
                           "transactions.stamp"}));

    const TRun check = Cli({"check", "--file", file});
    EXPECT_EQ(check.Code, 0);
    EXPECT_EQ(check.Out, "integrity\tok\nstatus\tsound\n");

    const TRun again = Cli({"create", file});
    EXPECT_EQ(again.Code, 1);
    EXPECT_TRUE(again.Err.contains("could not be created")) << again.Err.toStdString();
}

TEST(Cli, CheckUpgradesAnOlderFileKeepingEveryRow) {
    TTempDir dir;
    const QString file = dir.Path("old.qlyf");
    {
        TSqliteDatabase db;
        db.Open(file, true);
        db.Execute("CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "name TEXT(50), typeid TINYINT, color TEXT(31), backcolor TEXT(31), "
                   "groupname TEXT(31))");
        db.Execute("CREATE TABLE transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "tdate DATETIME, inflow MONEY, outflow MONEY, catid INTEGER, atid INTEGER, "
                   "notes TEXT(200), reference TEXT(63), account TEXT(24), stamp DATETIME)");
        db.Execute("CREATE INDEX reference ON transactions (notes)");
        db.Execute("CREATE TABLE my_plans (what TEXT, cost REAL)");
        db.Execute("INSERT INTO my_plans VALUES ('bike', 499.99)");
        db.Execute("INSERT INTO categories (name, typeid, backcolor) VALUES "
                   "('Groceries \"and\" more; 食品', 1, '$004763FF')");
        db.Execute("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, reference) "
                   "VALUES ('2019-03-04', 0, 42500, 1, 'it''s old', 'R1')");
    }
    const TRun check = Cli({"check", "--file", file});
    EXPECT_EQ(check.Code, 0) << check.Err.toStdString();
    EXPECT_TRUE(
        check.Out.contains("ddl\tALTER TABLE \"transactions\" ADD COLUMN typeid TINYINT\n"));
    EXPECT_TRUE(
        check.Out.contains("ddl\tCREATE INDEX reference ON \"transactions\" (reference)\n"));
    EXPECT_TRUE(check.Out.contains("ddl\tCREATE TABLE schedule ("));
    EXPECT_TRUE(check.Out.endsWith("integrity\tok\nstatus\tsound\n"));
    EXPECT_EQ(Rows(file, "SELECT type FROM pragma_table_info('categories') WHERE name = 'name'"),
              QStringList{"TEXT(31)"});
    EXPECT_EQ(Rows(file, "SELECT * FROM categories"),
              QStringList{"1|Groceries \"and\" more; 食品|1|<null>|$004763FF|<null>"});
    EXPECT_EQ(Rows(file, "SELECT * FROM transactions"),
              QStringList{"1|2019-03-04|0|42500|1|<null>|it's old|R1|<null>|<null>|<null>"});
    EXPECT_EQ(Rows(file, "SELECT * FROM my_plans"), QStringList{"bike|499.99"});

    EXPECT_FALSE(Cli({"check", "--file", file}).Out.contains("ddl\t"));
}

TEST(Cli, PasswordProtectsChangesAndIsRefusedWithExitThreeWhenWrong) {
    TTempDir dir;
    const QString file = dir.Path("b.qlyf");
    ASSERT_EQ(Cli({"create", file}).Code, 0);
    {
        TSqliteDatabase db;
        db.Open(file, false);
        db.Execute("INSERT INTO transactions (notes) VALUES ('Tuition for Zoë')");
    }
    const TRun set = Cli({"passwd", "--file", file, "--password-stdin"}, "\nfirst pass\n");
    ASSERT_EQ(set.Code, 0) << set.Err.toStdString();
    EXPECT_EQ(set.Err, "New password has been set for current database.\n");
    const QByteArray locked = ReadBytes(file);
    EXPECT_FALSE(locked.startsWith("SQLite format 3"));
    EXPECT_FALSE(locked.contains("Tuition"));

    for (const QString& wrong : {QString("\n"), QString("First pass\n"), QString()}) {
        const TRun refused = Cli({"check", "--file", file, "--password-stdin"}, wrong);
        EXPECT_EQ(refused.Code, 3);
        EXPECT_EQ(refused.Out, "");
        EXPECT_EQ(refused.Err, "The password is not correct.\n");
        EXPECT_EQ(ReadBytes(file), locked);
    }
    EXPECT_EQ(Cli({"check", "--file", file}).Code, 3); // no terminal: no one to ask

    EXPECT_EQ(Cli({"check", "--file", file, "--password-stdin"}, "first pass\r\n").Code, 0);
    EXPECT_EQ(Cli({"passwd", "--file", file, "--password-stdin"}, "first pass\nsecond\n").Code, 0);
    EXPECT_EQ(Cli({"check", "--file", file, "--password-stdin"}, "first pass\n").Code, 3);
    const TRun removed = Cli({"passwd", "--file", file, "--password-stdin"}, "second\n\n");
    EXPECT_EQ(removed.Code, 0);
    EXPECT_EQ(removed.Err, "The password has been removed from the budget file.\n");
    EXPECT_EQ(Rows(file, "SELECT notes FROM transactions"), QStringList{"Tuition for Zoë"});
}

TEST(Cli, CompactKeepsPasswordAndData) {
    TTempDir dir;
    const QString file = dir.Path("b.qlyf");
    ASSERT_EQ(Cli({"create", file}).Code, 0);
    ASSERT_EQ(Cli({"passwd", "--file", file, "--password-stdin"}, "\npw\n").Code, 0);
    const TRun compact = Cli({"compact", "--file", file, "--password-stdin"}, "pw\n");
    EXPECT_EQ(compact.Code, 0) << compact.Err.toStdString();
    EXPECT_EQ(compact.Err, "The database is compacted.\n");
    EXPECT_EQ(Cli({"check", "--file", file, "--password-stdin"}, "\n").Code, 3);
    EXPECT_EQ(Cli({"check", "--file", file, "--password-stdin"}, "pw\n").Code, 0);
}

TEST(Cli, FailuresAndUsageErrorsHaveTheirExitCodes) {
    TTempDir dir;
    QFile text(dir.Path("list.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("eggs\nflour\n").repeated(50));
    text.close();

    const std::tuple<QStringList, int, const char*> cases[] = {
        {{}, 2, "Usage: quillory-cli COMMAND"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"check"}, 2, "There is no default budget file: give --file PATH."},
        {{"check", "--file"}, 2, "Missing value after '--file'."},
        {{"check", "--bogus", "--file", "x"}, 2, "Unknown option 'bogus'."},
        {{"create"}, 2, "create takes exactly one PATH."},
        {{"check", "--file", dir.Path("missing.qlyf")}, 1, "does not exist."},
        {{"check", "--file", dir.Path("list.txt")}, 1, "is not a budget file."},
        {{"compact", "--file", dir.Path("list.txt")}, 1, "is not a budget file."},
    };
    for (const auto& [args, code, message] : cases) {
        const TRun run = Cli(args);
        EXPECT_EQ(run.Code, code) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains(message)) << run.Err.toStdString();
        EXPECT_EQ(run.Out, "");
    }

    const TRun help = Cli({"passwd", "--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains("--password-stdin"));
    EXPECT_TRUE(help.Out.simplified().contains("the second the new one")) << help.Out.toStdString();
    EXPECT_TRUE(Cli({"--help"}).Out.contains("compact"));
}

TEST(Cli, CheckFindsDamage) {
    TTempDir dir;
    const QString file = dir.Path("b.qlyf");
    ASSERT_EQ(Cli({"create", file}).Code, 0);
    {
        TSqliteDatabase db;
        db.Open(file, false);
        TSqliteTransaction tx(db);
        auto st = db.Prepare("INSERT INTO transactions (notes) VALUES (?1)");
        for (int i = 0; i < 500; ++i) {
            st.Reset();
            st.Bind(1, QString("row %1").arg(i).repeated(20)).Execute();
        }
        tx.Commit();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace(bytes.size() - 3000, 2000, QByteArray(2000, '\x5a')); // a torn last page
    f.seek(0);
    f.write(bytes);
    f.close();
    const TRun check = Cli({"check", "--file", file});
    EXPECT_EQ(check.Code, 1);
    EXPECT_TRUE(check.Out.endsWith("status\tdamaged\n") || !check.Err.isEmpty())
        << check.Out.toStdString();
    for (const QString& line : check.Out.split('\n', Qt::SkipEmptyParts))
        EXPECT_EQ(line.count('\t'), 1) << line.toStdString(); // one record a line
}

} // namespace
