#include "cli/cli_runner.h"
#include "db/sqlite_db.h"

#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

class CliImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Cli({"create", FBudget}).Code, 0);
        ASSERT_EQ(Cli({"categories", "--file", FBudget, "--add", "Food", "--type", "expense"}).Code,
                  0);
    }

    QString Statement(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.Path(name);
        WriteBytes(path, bytes);
        return path;
    }
    TRun Import(const QStringList& args) {
        return Cli(QStringList{"import", "--file", FBudget} + args);
    }
    QStringList Rows(const QString& sql) { return quillory::test::Rows(FBudget, sql); }

    TTempDir FDir;
    const QString FBudget = FDir.Path("budget.qlyf");
};

TEST_F(CliImport, DryRunPrintsTheLinesAndStoresNothing) {
    {
        quillory::TSqliteDatabase db;
        db.Open(FBudget, false);
        db.Execute("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, 'BAKERY', 1)");
    }
    const QString qif = Statement("card.qif", "!Type:CCard\n"
                                              "D15/03/2024\nT-4.20\nPBaker\nMBakery\tcorner\n^\n"
                                              "D16/03/2024\nT250\nPBank\nMPayment, thank you\n^\n"
                                              "D17/03/2024\nT-9\nLfood\nPShop\nMWeekly\n^\n");
    const QString expected = "new\tCCard\t2024-03-15\tFood\t0.00\t4.20\tBakery\\tcorner\n"
                             "unticked\tCCard\t2024-03-16\t\t250.00\t0.00\tPayment, thank you\n"
                             "new\tCCard\t2024-03-17\tFood\t0.00\t9.00\tShop: Weekly\n";
    const TRun dry = Import({qif, "--date-order", "dmy", "--dry-run"});
    ASSERT_EQ(dry.Code, 0) << dry.Err.toStdString();
    EXPECT_EQ(dry.Out, expected + "stored\t0\n");
    EXPECT_EQ(Rows("SELECT count(*) FROM transactions"), QStringList{"0"});

    const TRun real = Import({qif, "--date-order", "dmy"});
    ASSERT_EQ(real.Code, 0) << real.Err.toStdString();
    EXPECT_EQ(real.Out, expected + "stored\t2\n");
    EXPECT_EQ(
        Rows("SELECT tdate, typeid, outflow, catid, notes FROM transactions ORDER BY tid"),
        QStringList({"2024-03-15|1|42000|1|Bakery\tcorner", "2024-03-17|1|90000|1|Shop: Weekly"}));
}

TEST_F(CliImport, CSVColumnsComeFromTheOption) {
    // No header row: the first line is data.
    const QString csv = Statement("bank.csv", "04/05/2024;Coffee;-3.50;R-1;food\n"
                                              "05/05/2024;Rent;-700;R-2;\n"
                                              "06/05/2024;Refund;5;;FOOD\n");
    const QStringList args = {csv,
                              "--separator",
                              ";",
                              "--date-order",
                              "dmy",
                              "--columns",
                              "date=1,description=2,amount=3,reference=4,category=5"};
    const TRun first = Import(args);
    ASSERT_EQ(first.Code, 0) << first.Err.toStdString();
    EXPECT_EQ(first.Out, "new\t\t2024-05-04\tFood\t0.00\t3.50\tCoffee\n"
                         "new\t\t2024-05-05\t\t0.00\t700.00\t\n"
                         "new\t\t2024-05-06\tFood\t5.00\t0.00\tRefund\n"
                         "stored\t3\n");
    EXPECT_EQ(Rows("SELECT typeid FROM transactions ORDER BY tid"), QStringList({"1", "1", "3"}));

    // Lines whose reference is stored are imported; the line without one is new again.
    const TRun second = Import(args);
    ASSERT_EQ(second.Code, 0);
    EXPECT_TRUE(second.Out.startsWith("imported\t\t2024-05-04\t")) << second.Out.toStdString();
    EXPECT_TRUE(second.Out.contains("\nimported\t\t2024-05-05\t"));
    EXPECT_TRUE(second.Out.endsWith("new\t\t2024-05-06\tFood\t5.00\t0.00\tRefund\nstored\t1\n"));

    // A header with Debit and Credit columns is guessed.
    const QString guessed = Statement("two.csv", "Date,Description,Debit,Credit\n"
                                                 "01/02/2024,Bread,2.50,\n"
                                                 "01/03/2024,Salary,,1000\n");
    const TRun dry = Import({guessed, "--dry-run"});
    ASSERT_EQ(dry.Code, 0) << dry.Err.toStdString();
    // Without a category the notes are the memo only, and there is no memo column.
    EXPECT_EQ(dry.Out, "new\t\t2024-01-02\t\t0.00\t2.50\t\n"
                       "new\t\t2024-01-03\t\t1000.00\t0.00\t\n"
                       "stored\t0\n");

    EXPECT_EQ(Import({csv, "--columns", "date=9"}).Code, 2);
}

TEST_F(CliImport, TheSameOFXTwiceIsImportedOnce) {
    const QString ofx = Statement(
        "bank.ofx", "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                    "<CURDEF>USD<BANKACCTFROM><ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM>"
                    "<BANKTRANLIST>\n"
                    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240301<TRNAMT>-12.50<FITID>A1"
                    "<NAME>Grocer<MEMO>Weekly</STMTTRN>\n"
                    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240302<TRNAMT>100.00<FITID>A2"
                    "<NAME>Employer<MEMO>Pay</STMTTRN>\n"
                    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
    const TRun first = Import({ofx});
    ASSERT_EQ(first.Code, 0) << first.Err.toStdString();
    EXPECT_EQ(first.Out.count("\nnew\t") + first.Out.startsWith("new\t"), 2)
        << first.Out.toStdString();
    EXPECT_TRUE(first.Out.endsWith("stored\t2\n"));
    const TRun second = Import({ofx});
    ASSERT_EQ(second.Code, 0);
    EXPECT_EQ(second.Out.count("imported\t"), 2) << second.Out.toStdString();
    EXPECT_TRUE(second.Out.endsWith("stored\t0\n"));
    EXPECT_EQ(Rows("SELECT reference FROM transactions ORDER BY tid"), QStringList({"A1", "A2"}));
}

TEST_F(CliImport, BadStatementsAndOptionsAreRefused) {
    const struct {
        QStringList Args;
        int Code;
        const char* Says;
    } cases[] = {
        {{Statement("notes.txt", "hello")}, 1, "is not a statement file"},
        {{FDir.Path("missing.qif")}, 1, "cannot be read"},
        {{Statement("empty.qif", "")}, 0, ""},
        {{Statement("a.qif", "")}, 0, ""},
        {{}, 2, "exactly one STATEMENT"},
        {{Statement("b.qif", ""), "--date-order", "ymd"}, 2, "mdy or dmy"},
        {{Statement("c.qif", ""), "--columns", "date=1"}, 2, "apply to CSV"},
        {{Statement("d.csv", ""), "--columns", "date=0"}, 2, "column number from 1"},
        {{Statement("e.csv", ""), "--columns", "day=1"}, 2, "unknown column name 'day'"},
        {{Statement("f.csv", ""), "--columns", "date=1,date=2"}, 2, "given twice"},
        {{Statement("g.csv", ""), "--separator", ";;"}, 2, "one character"},
    };
    for (const auto& c : cases) {
        const TRun run = Import(c.Args);
        EXPECT_EQ(run.Code, c.Code) << c.Args.join(' ').toStdString() << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << run.Err.toStdString();
        if (c.Code == 0) {
            EXPECT_EQ(run.Out, "stored\t0\n");
        }
    }

    const TRun binary = Import({Statement("binary.ofx", QByteArray("\0\x01\x02\xff", 4))});
    EXPECT_EQ(binary.Code, 1);
    EXPECT_FALSE(binary.Err.isEmpty());

    const TRun wide = Import(
        {Statement("wide.csv", "Date,Amount\n" + QByteArray(100000, 'x') + "\n01/02/2024,1\n")});
    EXPECT_EQ(wide.Code, 1);
    EXPECT_FALSE(wide.Err.isEmpty());
    EXPECT_TRUE(wide.Out.isEmpty());
    EXPECT_EQ(Rows("SELECT count(*) FROM transactions"), QStringList{"0"});
}

} // namespace
