/*
 * Drives quillory-cli end to end through cli() and checks its exit code, its tab-separated
 * standard output and its messages on standard error. Each test builds a budget file in a TempDir
 * of its own. Some tests then write to that file directly through SqliteDatabase to set up an
 * older layout, extra rows or damage. Afterwards rows() reads the file back to see what the
 * commands left. The cases below show the exit codes: 0 for success, 1 for a failure on the file,
 * 2 for a usage error and 3 for a refused password. Steps within a test depend on their order:
 * create comes first, and passwd runs before the locked reads.
 */
#include "cli/cli_runner.h"
#include "db/sqlite_database.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::readBytes;
using quillory::test::TempDir;
using namespace quillory::test;

namespace {

// On success create prints only the path it made. The header check compares all 16 bytes of the
// plain SQLite magic, and QByteArray(..., 16) is what keeps the closing NUL in that comparison.
TEST(cli, CreateGivesAPlainFileWithTheFourTablesAndCheckThenExecutesNoDdl) {
    TempDir dir;
    const QString file = dir.path("b.qlyf");
    const CliRun created = cli({"create", file});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_EQ(created.out, file + "\n");
    EXPECT_TRUE(readBytes(file).startsWith(QByteArray("SQLite format 3\0", 16)));
    // The NOT LIKE 'sqlite%' filter drops the tables SQLite keeps for itself, so only the budget's
    // own tables are compared.
    EXPECT_EQ(rows(file, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite%' ORDER BY name"),
              (QStringList{"categories", "catimle", "month_sums", "schedule", "transactions"}));
    // Every column's name and declared type is joined into one string in table order. Adding,
    // moving or retyping a transactions column therefore fails this comparison.
    EXPECT_EQ(rows(file, "SELECT group_concat(name || ' ' || type, ', ') FROM "
                         "pragma_table_info('transactions')"),
              QStringList{"tid INTEGER, tdate DATETIME, inflow MONEY, outflow MONEY, "
                          "catid INTEGER, typeid TINYINT, atid INTEGER, notes TEXT(200), "
                          "reference TEXT(63), account TEXT(24), stamp DATETIME"});
    // Ordering by rowid gives the order in which the indexes were created, so the order of the
    // CREATE INDEX statements is checked as well as their names.
    EXPECT_EQ(rows(file, "SELECT tbl_name || '.' || name FROM sqlite_schema WHERE type = 'index' "
                         "ORDER BY rowid"),
              (QStringList{"categories.groupname", "transactions.tdate", "transactions.catid",
                           "transactions.typeid", "transactions.atid", "transactions.reference",
                           "transactions.stamp", "month_sums.month_sums_key"}));

    // A fresh file passes check with no ddl lines. Each line of the output is a tag, a tab and a
    // value, and the last line gives the overall status.
    const CliRun check = cli({"check", "--file", file});
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.out, "integrity\tok\nsums\tok\nstatus\tsound\n");

    // Running create on a path that already exists fails with code 1; the file is not replaced.
    const CliRun again = cli({"create", file});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("could not be created")) << again.err.toStdString();
}

// The older layout is built by hand. Its transactions table has no typeid, its index named
// reference is on notes, its categories.name is TEXT(50), it has an extra my_plans table and it
// has no schedule table.
TEST(cli, CheckUpgradesAnOlderFileKeepingEveryRow) {
    TempDir dir;
    const QString file = dir.path("old.qlyf");
    {
        SqliteDatabase db;
        db.open(file, true);
        db.execute("CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "name TEXT(50), typeid TINYINT, color TEXT(31), backcolor TEXT(31), "
                   "groupname TEXT(31))");
        db.execute("CREATE TABLE transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "tdate DATETIME, inflow MONEY, outflow MONEY, catid INTEGER, atid INTEGER, "
                   "notes TEXT(200), reference TEXT(63), account TEXT(24), stamp DATETIME)");
        db.execute("CREATE INDEX reference ON transactions (notes)");
        db.execute("CREATE TABLE my_plans (what TEXT, cost REAL)");
        db.execute("INSERT INTO my_plans VALUES ('bike', 499.99)");
        db.execute("INSERT INTO categories (name, typeid, backcolor) VALUES "
                   "('Groceries \"and\" more; 食品', 1, '$004763FF')");
        db.execute("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, reference) "
                   "VALUES ('2019-03-04', 0, 42500, 1, 'it''s old', 'R1')");
    }
    // check prints every upgrade statement it runs as a ddl line. The table names in those
    // statements appear in double quotes.
    const CliRun check = cli({"check", "--file", file});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_TRUE(
        check.out.contains("ddl\tALTER TABLE \"transactions\" ADD COLUMN typeid TINYINT\n"));
    EXPECT_TRUE(
        check.out.contains("ddl\tCREATE INDEX reference ON \"transactions\" (reference)\n"));
    EXPECT_TRUE(check.out.contains("ddl\tCREATE TABLE schedule ("));
    EXPECT_TRUE(check.out.endsWith("integrity\tok\nstatus\tsound\n"));
    // The column's declared type changes to TEXT(31), but its value survives the change. That
    // value includes double quotes, a semicolon and non-ASCII text.
    EXPECT_EQ(rows(file, "SELECT type FROM pragma_table_info('categories') WHERE name = 'name'"),
              QStringList{"TEXT(31)"});
    EXPECT_EQ(rows(file, "SELECT * FROM categories"),
              QStringList{"1|Groceries \"and\" more; 食品|1|<null>|$004763FF|<null>"});
    // The old row keeps every value it had. The columns it never had read as <null>.
    EXPECT_EQ(rows(file, "SELECT * FROM transactions"),
              QStringList{"1|2019-03-04|0|42500|1|<null>|it's old|R1|<null>|<null>|<null>"});
    // A table the schema does not know is left as it was.
    EXPECT_EQ(rows(file, "SELECT * FROM my_plans"), QStringList{"bike|499.99"});

    // A second check on the upgraded file prints no ddl lines, so the upgrade runs only once.
    EXPECT_FALSE(cli({"check", "--file", file}).out.contains("ddl\t"));
}

// passwd reads two lines from standard input: the current password first and the new one second.
// Here the current password is empty and the new one is "first pass".
TEST(cli, PasswordProtectsChangesAndIsRefusedWithExitThreeWhenWrong) {
    TempDir dir;
    const QString file = dir.path("b.qlyf");
    ASSERT_EQ(cli({"create", file}).code, 0);
    {
        SqliteDatabase db;
        db.open(file, false);
        db.execute("INSERT INTO transactions (notes) VALUES ('Tuition for Zoë')");
    }
    const CliRun set = cli({"passwd", "--file", file, "--password-stdin"}, "\nfirst pass\n");
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(set.err, "New password has been set for current database.\n");
    // Once a password is set, the file neither starts with the plain SQLite header nor shows the
    // note's text anywhere in its bytes.
    const QByteArray locked = readBytes(file);
    EXPECT_FALSE(locked.startsWith("SQLite format 3"));
    EXPECT_FALSE(locked.contains("Tuition"));

    // Three wrong inputs are tried: an empty line, the right words with a different capital
    // letter, and no input at all. Each one gets code 3 with nothing on standard output, and the
    // file's bytes stay as they were.
    for (const QString& wrong : {QString("\n"), QString("First pass\n"), QString()}) {
        const CliRun refused = cli({"check", "--file", file, "--password-stdin"}, wrong);
        EXPECT_EQ(refused.code, 3);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "The password is not correct.\n");
        EXPECT_EQ(readBytes(file), locked);
    }
    EXPECT_EQ(cli({"check", "--file", file}).code, 3); // no terminal: no one to ask

    // The password is accepted with a CRLF ending, so a carriage return before the newline does
    // not become part of it.
    EXPECT_EQ(cli({"check", "--file", file, "--password-stdin"}, "first pass\r\n").code, 0);
    // The password is changed from "first pass" to "second", after which the old password is
    // refused with code 3.
    EXPECT_EQ(cli({"passwd", "--file", file, "--password-stdin"}, "first pass\nsecond\n").code, 0);
    EXPECT_EQ(cli({"check", "--file", file, "--password-stdin"}, "first pass\n").code, 3);
    // An empty new password removes the protection. rows() can then read the plain file, which
    // shows the note survived, non-ASCII letter included.
    const CliRun removed = cli({"passwd", "--file", file, "--password-stdin"}, "second\n\n");
    EXPECT_EQ(removed.code, 0);
    EXPECT_EQ(removed.err, "The password has been removed from the budget file.\n");
    EXPECT_EQ(rows(file, "SELECT notes FROM transactions"), QStringList{"Tuition for Zoë"});
}

// compact works through the password given on standard input and keeps the file locked. Afterwards
// an empty password is still refused and "pw" still opens it.
TEST(cli, CompactKeepsPasswordAndData) {
    TempDir dir;
    const QString file = dir.path("b.qlyf");
    ASSERT_EQ(cli({"create", file}).code, 0);
    ASSERT_EQ(cli({"passwd", "--file", file, "--password-stdin"}, "\npw\n").code, 0);
    const CliRun compact = cli({"compact", "--file", file, "--password-stdin"}, "pw\n");
    EXPECT_EQ(compact.code, 0) << compact.err.toStdString();
    EXPECT_EQ(compact.err, "The database is compacted.\n");
    EXPECT_EQ(cli({"check", "--file", file, "--password-stdin"}, "\n").code, 3);
    EXPECT_EQ(cli({"check", "--file", file, "--password-stdin"}, "pw\n").code, 0);
}

// The list is 50 copies of an 11-byte text, 550 bytes in all. It is a file that exists but is not
// a database, so commands reach the "not a budget file" message rather than "does not exist".
TEST(cli, FailuresAndUsageErrorsHaveTheirExitCodes) {
    TempDir dir;
    QFile text(dir.path("list.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("eggs\nflour\n").repeated(50));
    text.close();

    // Each case gives the arguments, the expected exit code and a piece of standard error. Usage
    // errors give 2, problems with the file give 1, and none of these cases writes to standard
    // output.
    const std::tuple<QStringList, int, const char*> cases[] = {
        {{}, 2, "Usage: quillory-cli COMMAND"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"check"}, 2, "There is no default budget file: give --file PATH."},
        {{"check", "--file"}, 2, "Missing value after '--file'."},
        {{"check", "--bogus", "--file", "x"}, 2, "Unknown option 'bogus'."},
        {{"create"}, 2, "create takes exactly one PATH."},
        {{"check", "--file", dir.path("missing.qlyf")}, 1, "does not exist."},
        {{"check", "--file", dir.path("list.txt")}, 1, "is not a budget file."},
        {{"compact", "--file", dir.path("list.txt")}, 1, "is not a budget file."},
    };
    for (const auto& [args, code, message] : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, code) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }

    // --help after a command prints that command's usage on standard output with code 0.
    // simplified() joins the wrapped lines so a phrase split across a line break can still be
    // matched.
    const CliRun help = cli({"passwd", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quillory-cli passwd [options]\n"))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--password-stdin"));
    EXPECT_TRUE(help.out.simplified().contains("the second the new one")) << help.out.toStdString();
    EXPECT_TRUE(cli({"--help"}).out.contains("compact"));
}

// Five hundred long notes are written in one transaction. They make the file far larger than 3000
// bytes, so the overwrite below lands inside it.
TEST(cli, CheckFindsDamage) {
    TempDir dir;
    const QString file = dir.path("b.qlyf");
    ASSERT_EQ(cli({"create", file}).code, 0);
    {
        SqliteDatabase db;
        db.open(file, false);
        SqliteTransaction tx(db);
        auto st = db.prepare("INSERT INTO transactions (notes) VALUES (?1)");
        for (int i = 0; i < 500; ++i) {
            st.reset();
            st.bind(1, QString("row %1").arg(i).repeated(20)).execute();
        }
        tx.commit();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // 2000 bytes are overwritten, starting 3000 bytes before the end, which leaves the last 1000
    // bytes untouched.
    bytes.replace(bytes.size() - 3000, 2000, QByteArray(2000, '\x5a')); // a torn last page
    f.seek(0);
    f.write(bytes);
    f.close();
    // Damage may show as a damaged status or as an error message, and either way the code is 1.
    const CliRun check = cli({"check", "--file", file});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.out.endsWith("status\tdamaged\n") || !check.err.isEmpty())
        << check.out.toStdString();
    for (const QString& line : check.out.split('\n', Qt::SkipEmptyParts))
        EXPECT_EQ(line.count('\t'), 1) << line.toStdString(); // one record a line
}

// Two January expenses with outflows of 125000 and 5000 are inserted directly. check then passes
// with code 0, so month_sums agrees with these rows.
TEST(cli, CheckComparesTheMonthSumsWithTheTransactions) {
    TempDir dir;
    const QString file = dir.path("b.qlyf");
    ASSERT_EQ(cli({"create", file}).code, 0);
    {
        SqliteDatabase db;
        db.open(file, false);
        db.execute("INSERT INTO transactions (tdate, outflow, catid, typeid) VALUES "
                   "('2024-01-05', 125000, 1, 1), ('2024-01-09', 5000, 1, 1)");
    }
    EXPECT_EQ(cli({"check", "--file", file}).code, 0);

    // Each tampering changes month_sums in its own way: it raises a sum, removes every month, or
    // adds a month that has no transactions.
    const std::pair<const char*, const char*> tampering[] = {
        {"a changed sum", "UPDATE month_sums SET outflow = outflow + 1"},
        {"a missing month", "DELETE FROM month_sums"},
        {"an invented month", "INSERT INTO month_sums VALUES ('1999-01', 1, 1, 1, 0, 5)"},
    };
    for (const auto& [name, sql] : tampering) {
        SCOPED_TRACE(name);
        // Every case works on its own copy, named after the case, so the original file stays sound
        // for the next case.
        const QString copy = dir.path(QString("%1.qlyf").arg(name));
        ASSERT_TRUE(QFile::copy(file, copy));
        {
            SqliteDatabase db;
            db.open(copy, false);
            db.execute(sql);
        }
        const CliRun check = cli({"check", "--file", copy});
        EXPECT_EQ(check.code, 1);
        // The sums line shows one of two words other than ok here, and either word is accepted.
        EXPECT_TRUE(check.out.contains("\nsums\tkept ") || check.out.contains("\nsums\tfull "))
            << check.out.toStdString();
        EXPECT_TRUE(check.out.endsWith("status\tdamaged\n")) << check.out.toStdString();
    }
}

} // namespace

// The help text's command list must stay within 79 characters a line, and every summary must start
// in the same column, continuation lines included.
TEST(Cli, TheCommandListLinesUpAndKeepsWholeSentences) {
    const QString out = cli({"--help"}).out;
    const QStringList lines = out.split(u'\n');
    const qsizetype first = lines.indexOf("Commands:") + 1;
    ASSERT_GT(first, 0);
    qsizetype column = -1;
    for (qsizetype i = first; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QString& line = lines[i];
        EXPECT_LE(line.size(), 79) << line.toStdString();
        // A command's name, then its summary in one column; continuation lines start there too.
        static const QRegularExpression nonSpace("\\S");
        // A line whose third character is not a space begins a command, after a two-space indent.
        // On such a line the text column is the first non-space after the name. On any other line
        // it is the first non-space at all.
        const bool nameLine = line.size() > 2 && line[2] != u' ';
        // For example, in "  categories   Lists", line[2] is 'c', the name ends at index 12 and
        // the text starts at 15. The first line checked fixes the column for every later line.
        const qsizetype text = line.indexOf(nonSpace, nameLine ? line.indexOf(u' ', 2) : 0);
        if (column < 0)
            column = text;
        EXPECT_EQ(text, column) << line.toStdString();
    }
    EXPECT_TRUE(out.contains(QRegularExpression("\\n  categories +Lists")));
    // simplified() joins the wrapped lines, so this checks that the sentence is kept whole and not
    // cut between lines.
    EXPECT_TRUE(out.simplified().contains("(--id ATID...), as approving them all would."));
}
