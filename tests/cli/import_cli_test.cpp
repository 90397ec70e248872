/*
 * Runs the import command on QIF, CSV, TSV and OFX statements written into each test's own folder.
 * The tests check both the report on standard output and what reached the transactions table. A
 * report line gives, tab-separated, the line's status, the account type, date, category, inflow,
 * outflow and notes; after the last line comes a stored count. Before each test the CliImport
 * fixture creates the budget with a Food expense category, and it passes --file on every import. A
 * dry run prints the same lines as the real run but stores nothing.
 */
#include "app/app_folders.h"
#include "app/settings_store.h"
#include "cli/cli_runner.h"
#include "db/sqlite_database.h"
#include "import/csv_mapping_memory.h"
#include "import/csv_reader.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quillory;
using namespace quillory::test;

namespace {

class CliImport : public ::testing::Test {
protected:
    void SetUp() override {
        // Food is the first category added, so it gets catid 1, which the expected rows rely on.
        ASSERT_EQ(cli({"create", m_budget}).code, 0);
        ASSERT_EQ(
            cli({"categories", "--file", m_budget, "--add", "Food", "--type", "expense"}).code, 0);
    }

    QString statement(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.path(name);
        writeBytes(path, bytes);
        return path;
    }
    CliRun import(const QStringList& args) {
        return cli(QStringList{"import", "--file", m_budget} + args);
    }
    // Covers the free rows() so the tests need not repeat the budget path.
    QStringList rows(const QString& sql) { return quillory::test::rows(m_budget, sql); }

    TempDir m_dir;
    // Members are built in the order they are declared. m_dir comes before this line, so it
    // already exists when the path is made.
    const QString m_budget = m_dir.path("budget.qlyf");
};

TEST_F(CliImport, DryRunPrintsTheLinesAndStoresNothing) {
    {
        quillory::SqliteDatabase db;
        db.open(m_budget, false);
        // A catimle rule with pattern BAKERY pointing at catid 1 is inserted directly. The
        // expected output shows the first line, whose memo is "Bakery", getting Food through this
        // rule.
        db.execute("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, 'BAKERY', 1)");
    }
    const QString qif = statement("card.qif", "!Type:CCard\n"
                                              "D15/03/2024\nT-4.20\nPBaker\nMBakery\tcorner\n^\n"
                                              "D16/03/2024\nT250\nPBank\nMPayment, thank you\n^\n"
                                              "D17/03/2024\nT-9\nLfood\nPShop\nMWeekly\n^\n");
    // The tab in a note is shown as \t so every report line keeps its field count, while the
    // stored note keeps the real tab. The positive 250 on the card statement is listed as unticked
    // and is not stored, so the real run stores 2. The third line's category comes from "food" in
    // its L field, and its notes join payee and memo with ": ".
    const QString expected = "new\tCCard\t2024-03-15\tFood\t0.00\t4.20\tBakery\\tcorner\n"
                             "unticked\tCCard\t2024-03-16\t\t250.00\t0.00\tPayment, thank you\n"
                             "new\tCCard\t2024-03-17\tFood\t0.00\t9.00\tShop: Weekly\n";
    const CliRun dry = import({qif, "--date-order", "dmy", "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, expected + "stored\t0\n");
    EXPECT_EQ(rows("SELECT count(*) FROM transactions"), QStringList{"0"});

    const CliRun real = import({qif, "--date-order", "dmy"});
    ASSERT_EQ(real.code, 0) << real.err.toStdString();
    EXPECT_EQ(real.out, expected + "stored\t2\n");
    // Amounts are stored in ten-thousandths, so 4.20 becomes 42000 and 9 becomes 90000.
    EXPECT_EQ(
        rows("SELECT tdate, typeid, outflow, catid, notes FROM transactions ORDER BY tid"),
        QStringList({"2024-03-15|1|42000|1|Bakery\tcorner", "2024-03-17|1|90000|1|Shop: Weekly"}));
}

TEST_F(CliImport, CSVColumnsComeFromTheOption) {
    // No header row: the first line is data.
    const QString csv = statement("bank.csv", "04/05/2024;Coffee;-3.50;R-1;food\n"
                                              "05/05/2024;Rent;-700;R-2;\n"
                                              "06/05/2024;Refund;5;;FOOD\n");
    // --columns counts from 1. Negative amounts become outflow and positive ones inflow, and
    // "food" or "FOOD" finds Food. The 5 on the third line is stored with typeid 3, while the
    // other two lines get typeid 1.
    const QStringList args = {csv,
                              "--separator",
                              ";",
                              "--date-order",
                              "dmy",
                              "--columns",
                              "date=1,description=2,amount=3,reference=4,category=5"};
    const CliRun first = import(args);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, "new\t\t2024-05-04\tFood\t0.00\t3.50\tCoffee\n"
                         "new\t\t2024-05-05\t\t0.00\t700.00\tRent\n"
                         "new\t\t2024-05-06\tFood\t5.00\t0.00\tRefund\n"
                         "stored\t3\n");
    EXPECT_EQ(rows("SELECT typeid FROM transactions ORDER BY tid"), QStringList({"1", "1", "3"}));

    // Lines whose reference is stored are imported; the line without one resembles what is
    // stored and is left out.
    const CliRun second = import(args);
    ASSERT_EQ(second.code, 0);
    EXPECT_TRUE(second.out.startsWith("imported\t\t2024-05-04\t")) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("\nimported\t\t2024-05-05\t"));
    EXPECT_TRUE(second.out.endsWith(
        "possible duplicate\t\t2024-05-06\tFood\t5.00\t0.00\tRefund\nstored\t0\n"))
        << second.out.toStdString();

    // A header with Debit and Credit columns is guessed.
    const QString guessed = statement("two.csv", "Date,Description,Debit,Credit\n"
                                                 "01/02/2024,Bread,2.50,\n"
                                                 "01/03/2024,Salary,,1000\n");
    // Without --date-order, 01/02/2024 reads as 2024-01-02, month first. The Debit 2.50 becomes
    // outflow and the Credit 1000 becomes inflow.
    const CliRun dry = import({guessed, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    // The notes carry the description.
    EXPECT_EQ(dry.out, "new\t\t2024-01-02\t\t0.00\t2.50\tBread\n"
                       "new\t\t2024-01-03\t\t1000.00\t0.00\tSalary\n"
                       "stored\t0\n");

    // Column 9 is beyond the five fields a line has, so the import fails with usage error 2.
    EXPECT_EQ(import({csv, "--columns", "date=9"}).code, 2);
}

TEST_F(CliImport, LinesWithoutADateAreShownAndNeverStored) {
    // A title above the header, an unreadable date, a summary line below the data.
    const QString csv = statement("card.tsv", "Card statement\n"
                                              "Date\tDescription\tAmount\n"
                                              "01/02/2024\tBread\t2.50\n"
                                              "31/31/2024\tLost date\t7\n"
                                              "01/03/2024\tSalary refund\t-10\n"
                                              "Balance at end of period\t\t-0.50\n");
    // The title line above the header and the balance line below the data are left out of the
    // report. 31/31/2024 fits neither day/month order, so that line shows "no date" and is never
    // stored.
    const QString expected = "new\t\t2024-01-02\t\t0.00\t2.50\tBread\n"
                             "no date\t\t\t\t0.00\t7.00\tLost date\n"
                             "new\t\t2024-01-03\t\t10.00\t0.00\tSalary refund\n";
    // With --invert-signs, 2.50 becomes outflow and -10 becomes inflow.
    const CliRun dry = import({csv, "--invert-signs", "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, expected + "stored\t0\n");
    const CliRun real = import({csv, "--invert-signs"});
    ASSERT_EQ(real.code, 0) << real.err.toStdString();
    EXPECT_EQ(real.out, expected + "stored\t2\n");
    EXPECT_EQ(rows("SELECT tdate, notes FROM transactions ORDER BY tid"),
              QStringList({"2024-01-02|Bread", "2024-01-03|Salary refund"}));

    // Dates that follow no one order are read each as it reads, and the user is told.
    const QString mixed = statement("mixed.csv", "Date,Note,Amount\n13/01/2024,a,1\n"
                                                 "01/14/2024,b,2\n");
    // 13/01 can only be day first and 01/14 can only be month first. Each date is read the way it
    // fits, a warning goes to standard error, and the code is still 0.
    const CliRun told = import({mixed, "--dry-run"});
    ASSERT_EQ(told.code, 0);
    EXPECT_TRUE(told.err.contains("no one day/month order")) << told.err.toStdString();
    EXPECT_TRUE(told.out.startsWith("new\t\t2024-01-13\t")) << told.out.toStdString();
}

TEST_F(CliImport, ACSVMappingRememberedInTheWindowIsUsedUntilForgotten) {
    const QString csv = statement("giro.csv", "Booked;Text;Counterparty;Value\n"
                                              "02.05.2024;Card;Bakery;-3.20\n"
                                              "03.05.2024;Transfer;Landlord;-700.00\n");
    // The window keeps confirmed mappings next to the settings file.
    const QString settings = locateSettingsFile(applicationDataFolder(), kSettingsName);
    // The mapping is saved in the file the window uses, next to the settings file, inside the home
    // folder that cli() runs in.
    CsvMappingMemory memory(QFileInfo(settings).absolutePath() + "/" + kCsvMappingsFileName);
    CsvMapping mapping;
    mapping.separator = u';';
    // These field numbers count from 0, unlike --columns, which counts from 1. Field 2 is
    // Counterparty, so its values become the notes.
    mapping.dateField = 0;
    mapping.description1Field = 2;
    mapping.amountInField = 3;
    CsvDataSet dataSet;
    ASSERT_TRUE(dataSet.open(readBytes(csv), QChar()));
    ASSERT_TRUE(memory.remember(dataSet, mapping));

    const CliRun remembered = import({csv, "--date-order", "dmy", "--dry-run"});
    ASSERT_EQ(remembered.code, 0) << remembered.err.toStdString();
    EXPECT_EQ(remembered.out, "new\t\t2024-05-02\t\t0.00\t3.20\tBakery\n"
                              "new\t\t2024-05-03\t\t0.00\t700.00\tLandlord\n"
                              "stored\t0\n");
    EXPECT_TRUE(remembered.err.contains("remembered for its layout"))
        << remembered.err.toStdString();

    // --forget-mapping only removes the saved mapping: it reports nothing on standard output and
    // stores nothing. A second forget finds no mapping left.
    const CliRun forget = import({csv, "--forget-mapping"});
    ASSERT_EQ(forget.code, 0) << forget.err.toStdString();
    EXPECT_TRUE(forget.err.contains("is forgotten")) << forget.err.toStdString();
    EXPECT_TRUE(forget.out.isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM transactions"), QStringList{"0"});
    EXPECT_TRUE(import({csv, "--forget-mapping"}).err.contains("No column mapping is remembered"));
    // Once the mapping is forgotten, the columns are guessed again, and the report differs from
    // the one the remembered mapping gave.
    const CliRun guessed = import({csv, "--date-order", "dmy", "--dry-run"});
    ASSERT_EQ(guessed.code, 0);
    EXPECT_FALSE(guessed.err.contains("remembered")) << guessed.err.toStdString();
    EXPECT_NE(guessed.out, remembered.out);
}

TEST_F(CliImport, TheSameOFXTwiceIsImportedOnce) {
    const QString ofx = statement(
        "bank.ofx", "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                    "<CURDEF>USD<BANKACCTFROM><ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM>"
                    "<BANKTRANLIST>\n"
                    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240301<TRNAMT>-12.50<FITID>A1"
                    "<NAME>Grocer<MEMO>Weekly</STMTTRN>\n"
                    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240302<TRNAMT>100.00<FITID>A2"
                    "<NAME>Employer<MEMO>Pay</STMTTRN>\n"
                    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
    // Each STMTTRN's FITID is stored as the reference. That lets the second import recognise both
    // transactions and store neither again.
    const CliRun first = import({ofx});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // count("\nnew\t") misses a "new" at the very start of the output, so the startsWith check
    // adds one for that case.
    EXPECT_EQ(first.out.count("\nnew\t") + first.out.startsWith("new\t"), 2)
        << first.out.toStdString();
    EXPECT_TRUE(first.out.endsWith("stored\t2\n"));
    const CliRun second = import({ofx});
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.out.count("imported\t"), 2) << second.out.toStdString();
    EXPECT_TRUE(second.out.endsWith("stored\t0\n"));
    EXPECT_EQ(rows("SELECT reference FROM transactions ORDER BY tid"), QStringList({"A1", "A2"}));
}

TEST_F(CliImport, BadStatementsAndOptionsAreRefused) {
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{statement("notes.txt", "hello")}, 1, "is not a statement file"},
        {{m_dir.path("missing.qif")}, 1, "cannot be read"},
        {{statement("empty.qif", "")}, 0, ""},
        {{statement("a.qif", "")}, 0, ""},
        {{}, 2, "exactly one STATEMENT"},
        {{statement("b.qif", ""), "--date-order", "ymd"}, 2, "mdy or dmy"},
        {{statement("c.qif", ""), "--columns", "date=1"}, 2, "apply to CSV"},
        {{statement("c2.qif", ""), "--invert-signs"}, 2, "apply to CSV"},
        {{statement("c3.qif", ""), "--forget-mapping"}, 2, "apply to CSV"},
        {{statement("d.csv", ""), "--columns", "date=0"}, 2, "column number from 1"},
        {{statement("e.csv", ""), "--columns", "day=1"}, 2, "unknown column name 'day'"},
        {{statement("f.csv", ""), "--columns", "date=1,date=2"}, 2, "given twice"},
        {{statement("g.csv", ""), "--separator", ";;"}, 2, "one character"},
    };
    // Each case gives the arguments, the exit code and a piece of standard error. Empty QIF files
    // succeed with code 0, and CSV-only options used on a QIF file are usage errors.
    for (const auto& c : cases) {
        const CliRun run = import(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        // Only the successful cases print a report, and theirs is just the stored count of 0.
        if (c.code == 0) {
            EXPECT_EQ(run.out, "stored\t0\n");
        }
    }

    const CliRun binary = import({statement("binary.ofx", QByteArray("\0\x01\x02\xff", 4))});
    EXPECT_EQ(binary.code, 1);
    EXPECT_FALSE(binary.err.isEmpty());

    // A single line of 100000 bytes before the data makes the import fail with code 1. Nothing is
    // printed on standard output and no row is stored.
    const CliRun wide = import(
        {statement("wide.csv", "Date,Amount\n" + QByteArray(100000, 'x') + "\n01/02/2024,1\n")});
    EXPECT_EQ(wide.code, 1);
    EXPECT_FALSE(wide.err.isEmpty());
    EXPECT_TRUE(wide.out.isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM transactions"), QStringList{"0"});
}

} // namespace
