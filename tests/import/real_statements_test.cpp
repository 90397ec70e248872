// What real statements need of the readers, item by item, each with the smallest file that
// shows it: encodings, OFX comments and CDATA, lines without a date, one date order per file,
// CSV headers below titles, column guesses, signs, notes and formats recognised by content.

#include "import/amount_recognizer.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"
#include "import/ofx_reader.h"
#include "import/qif_reader.h"
#include "import/statement_reader.h"
#include "support/temp_home.h"

#include <QDate>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::TempDir;
using test::writeBytes;
using Lines = std::vector<std::shared_ptr<StatementLine>>;

// Returns an empty string for the unset date (below 1), so undated lines compare equal to "".
QString isoDate(DayNumber day) {
    return day >= 1 ? dayNumberToDate(day).toString(Qt::ISODate) : QString();
}

class RealStatements : public testing::Test {
protected:
    // Fixes the separators to '.' and ',' and the year to 2026 so amounts and short years read
    // identically on every machine; TearDown resets them with null separators and year 0.
    void SetUp() override {
        setUserDecimalSeparator(u'.');
        setUserListSeparator(u',');
        DateRecognizer::initCurrentYear(2026);
    }
    void TearDown() override {
        setUserDecimalSeparator(QChar());
        setUserListSeparator(QChar());
        DateRecognizer::initCurrentYear(0);
    }

    // A statement file read as the import reads it, with the options of the test.
    Lines readFile(const char* name, const QByteArray& bytes, StatementOptions options = {},
                   StatementResult* result = nullptr) {
        // The name chooses the file's extension; the bytes are written as given, so encoding and
        // line ends reach the reader unchanged.
        const QString path = m_dir.path(QString::fromUtf8(name));
        writeBytes(path, bytes);
        Lines lines;
        const StatementResult r =
            parseStatementFile(path, options, {}, [&](const std::shared_ptr<StatementLine>& t) {
                lines.push_back(t);
            });
        // A failed read fails the test but still returns what was collected, so the caller's own
        // checks report too.
        EXPECT_TRUE(r.ok()) << name;
        // The result is copied only when the caller asks for it, e.g. to check the date order or
        // the detected kind.
        if (result)
            *result = r;
        return lines;
    }

    TempDir m_dir;
};

// --- 1. One decoding rule: UTF-8 when valid, else Windows-1252

TEST_F(RealStatements, EveryReaderReadsWindows1252Text) {
    // Split into two literals because a hex escape consumes all following hex digits, and "\x8020"
    // would be one escape.
    const QByteArray text("CAF\xC9 \x97 \x80"
                          "20");
    // These bytes are not valid UTF-8, so the Windows-1252 reading must give exactly this text.
    const QString expected = QStringLiteral("CAF\u00C9 \u2014 \u20AC20");
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    // The same bytes wrapped in CSV, QIF and OFX, so one decoding rule is checked in every reader.
    const Case cases[] = {
        {"cp1252.csv", "Date,Description,Amount\n2024-01-02," + text + ",-1\n"},
        {"cp1252.qif", "!Type:Bank\nD01/02/2024\nT-1\nP" + text + "\n^\n"},
        {"cp1252.ofx", "<OFX><STMTRS><STMTTRN><DTPOSTED>20240102<TRNAMT>-1<NAME>" + text +
                           "</STMTTRN></STMTRS></OFX>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Lines lines = readFile(c.file, c.bytes);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->payee(), expected);
    }
}

// --- 2. OFX: CDATA is text, comments are nothing

TEST_F(RealStatements, OfxReadsCdataAndSkipsComments) {
    struct Case {
        const char* what;
        QByteArray body;
        int lines;
        const char* memo;
        double amount;
    };
    // CDATA content is kept literally, angle brackets included; commented elements, even whole
    // transactions spread over several lines, contribute nothing.
    const Case cases[] = {
        {"CDATA memo",
         "<STMTTRN><DTPOSTED>20240102<TRNAMT>-5<MEMO><![CDATA[ALDI <STORE> 1]]>"
         "</MEMO></STMTTRN>",
         1, "ALDI <STORE> 1", -5},
        {"commented amount", "<STMTTRN><DTPOSTED>20240102<TRNAMT>-5<!-- <TRNAMT>-90 --></STMTTRN>",
         1, "", -5},
        {"commented transaction",
         "<STMTTRN><DTPOSTED>20240102<TRNAMT>-5</STMTTRN><!-- <STMTTRN><TRNAMT>-9</STMTTRN> -->", 1,
         "", -5},
        {"comment over several lines",
         "<!-- <STMTTRN>\n<TRNAMT>-9\n</STMTTRN> -->\n<STMTTRN>"
         "<DTPOSTED>20240102<TRNAMT>-5</STMTTRN>",
         1, "", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines lines =
            readFile("s.ofx", "<OFX><STMTRS><BANKTRANLIST>" + c.body + "</STMTRS></OFX>");
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(lines[0]->memo(), QString::fromUtf8(c.memo));
        EXPECT_DOUBLE_EQ(lines[0]->amount(), c.amount);
    }
}

// --- 3. Lines without a readable date stay without one

TEST_F(RealStatements, UnreadableDatesLeaveTheLineWithoutADate) {
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    // In each file the last transaction has a date that cannot be read (month 31, month 13, a
    // word) or none at all.
    const Case cases[] = {
        {"nodate.qif", "!Type:Bank\nDsoon\nT-1\n^\n"},
        {"nodate.csv", "Date,Description,Amount\n2024-01-02,A,-1\n31/31/2024,B,-2\n"},
        {"nodate.ofx", "<OFX><STMTRS><STMTTRN><DTPOSTED>20241399<TRNAMT>-1</STMTTRN></OFX>"},
        {"nodate2.ofx", "<OFX><STMTRS><STMTTRN><TRNAMT>-1</STMTTRN></OFX>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Lines lines = readFile(c.file, c.bytes);
        ASSERT_FALSE(lines.empty());
        // The undated line is still delivered, with date 0 and no substitute date.
        EXPECT_EQ(lines.back()->date(), 0);
    }
}

// --- 4. One day/month order for the whole file

TEST_F(RealStatements, DatesFollowOneOrderPerFile) {
    struct Case {
        const char* what;
        std::vector<const char*> dates;
        int preferred;                     // 0 month first, 1 day first
        int order;                         // -1: none reads them all
        std::vector<const char*> expected; // ISO
    };
    // One unambiguous date fixes the order for the whole file: 23/10 can only be day first, so
    // 11/10 becomes October 11. When both orders are contradicted, the result is -1 and each date
    // is read the way it fits; ISO dates report order 2.
    const Case cases[] = {
        {"23/10 makes 11/10 day first too",
         {"23/10/2024", "11/10/2024"},
         0,
         1,
         {"2024-10-23", "2024-10-11"}},
        {"10/23 makes 11/10 month first too",
         {"10/23/2024", "11/10/2024"},
         1,
         0,
         {"2024-10-23", "2024-11-10"}},
        {"all ambiguous: the preferred order",
         {"01/02/2024", "03/04/2024"},
         1,
         1,
         {"2024-02-01", "2024-04-03"}},
        {"no one order: each as it reads",
         {"13/01/2024", "01/13/2024"},
         0,
         -1,
         {"2024-01-13", "2024-01-13"}},
        {"ISO dates", {"2024-03-04", "2024-12-31"}, 1, 2, {"2024-03-04", "2024-12-31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray csv = "Date,Description,Amount\n";
        QByteArray qif = "!Type:Bank\n";
        for (const char* date : c.dates) {
            csv += QByteArray(date) + ",X,-1\n";
            qif += "D" + QByteArray(date) + "\nT-1\n^\n";
        }
        StatementOptions options;
        options.dateOrderIndex = c.preferred;
        // CSV and QIF must agree on the same dates and the same preferred order.
        for (const auto& [name, bytes] :
             {std::pair("order.csv", csv), std::pair("order.qif", qif)}) {
            SCOPED_TRACE(name);
            StatementResult result;
            const Lines lines = readFile(name, bytes, options, &result);
            EXPECT_EQ(result.dateOrder, c.order);
            // mixedDateOrder is true exactly when no single order fits, i.e. dateOrder is -1.
            EXPECT_EQ(result.mixedDateOrder(), c.order < 0);
            ASSERT_EQ(lines.size(), c.expected.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(isoDate(lines[i]->date()), QString::fromUtf8(c.expected[i]));
        }
    }
}

TEST_F(RealStatements, ADateFollowedByWordsReadsByItsFirstWord) {
    // The first row has words after its date, the third begins with a word.
    const Lines lines =
        readFile("asof.csv", "Date,Note,Amount\n\"04/17/2023 as of 04/15/2023\",x,1\n"
                             "04/18/2023,y,2\nBalance 04/19/2023,z,3\n");
    ASSERT_EQ(lines.size(), 3u);
    // Only the leading date is read; the later one in the same cell is ignored.
    EXPECT_EQ(isoDate(lines[0]->date()), u"2023-04-17");
    // The row is still delivered, just without a date.
    EXPECT_EQ(isoDate(lines[2]->date()), u""); // a balance line is no dated line
}

// --- 5. CSV header below a preamble, data above a footer

TEST_F(RealStatements, CsvFindsTheHeaderAndTheEndOfTheData) {
    struct Case {
        const char* what;
        QByteArray bytes;
        char separator;
        const char* amountColumn;
        int lines;
        double firstAmount;
    };
    // The header may sit below blank rows, titles or account blocks and contain numbers itself;
    // rows after the data such as totals or summaries, and a row between header and data that does
    // not parse as a transaction, are dropped.
    const Case cases[] = {
        {"numeric-looking header words",
         "Date,Note,Street 1,Amount (total)\n2024-01-02,Tea,12 Main St,- $3.50\n", ',',
         "Amount (total)", 1, -3.5},
        {"empty lines and a title above, a total below",
         ",,\n,,\nStatement for account 12\nDate,Description,Amount\n01/02/2024,Tea,-3.50\n"
         "01/03/2024,Pay,100\nTotal,,96.50\n",
         ',', "Amount", 2, -3.5},
        {"semicolons, an account block and a summary line",
         "Account;123\nFrom;01.01.2024;31.01.2024\n\nDatum;Text;Betrag\n02.01.2024;Tea;-3,50\n"
         "Balance at end of period;;96,50\n",
         ';', "Betrag", 1, -3.5},
        {"a line between header and data", "Date,Amount,Note\nname,$0,\n2024-01-02,-3.50,Tea\n",
         ',', "Amount", 1, -3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsvDataSet dataSet;
        // A null separator asks the data set to detect it, which is checked next.
        ASSERT_TRUE(dataSet.open(c.bytes, QChar()));
        EXPECT_EQ(dataSet.separator(), QChar(c.separator));
        EXPECT_TRUE(dataSet.hasHeader());
        const CsvConfig config = guessCsvConfig(dataSet);
        ASSERT_GE(config.amountInField, 0);
        // The guessed amount column is checked by name, so a wrong column guess fails even when
        // the amount happens to parse.
        EXPECT_EQ(dataSet.columnNames()[config.amountInField], QString::fromUtf8(c.amountColumn));
        Lines lines;
        readCsvRows(dataSet, config, {}, {}, [&](const auto& t) { lines.push_back(t); });
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_DOUBLE_EQ(lines[0]->amount(), c.firstAmount);
        // Every case must also deliver a readable date, which rules out reading a title or total
        // row as data.
        EXPECT_GT(lines[0]->date(), 0);
    }
}

// --- 6. Column guesses

TEST_F(RealStatements, CsvGuessesColumnsFromNamesAndCells) {
    struct Case {
        const char* header;
        const char* row;
        const char* date;
        const char* amount; // "out/in" for two columns
        const char* description;
    };
    // A dated column named like a transaction wins over other date columns, Net wins over Gross,
    // and paired out/in columns such as Withdrawal/Deposit or Outflow/Inflow are guessed as two
    // amount fields.
    const Case cases[] = {
        {"initial_date,final_date,item,transaction_date,amount",
         "2019-11-01,2019-11-30,RENT,2019-11-02,-500", "transaction_date", "amount", "item"},
        {"Date,Remarque,Montant", "2012/3/22,DEPOT,50.00", "Date", "Montant", "Remarque"},
        {"Date,Name,Gross,Fee,Net", "6/4/2016,Jane,-20.00,0.00,-20.00", "Date", "Net", "Name"},
        {"Fecha,Descripci\xC3\xB3n,Bruto,Neto", "2/1/2020,Pago,\"49,37\",\"47,59\"", "Fecha",
         "Neto", "Descripci\xC3\xB3n"},
        {"Date,Description,Withdrawal,Deposit", "07/31/2022,Interest,,$1.00", "Date",
         "Withdrawal/Deposit", "Description"},
        {"Date,Payee,Memo,Outflow,Inflow", "2022/11/07,shop,Lunch,4.75,0", "Date", "Outflow/Inflow",
         "Payee"},
        {"Order Date,Title,Item Total", "01/29/16,Soap,$21.90", "Order Date", "Item Total",
         "Title"},
        {"Buchungstag,Verwendungszweck,Betrag", "02.01.2024,Miete,-500", "Buchungstag", "Betrag",
         "Verwendungszweck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        CsvDataSet dataSet;
        ASSERT_TRUE(dataSet.open(QByteArray(c.header) + "\n" + c.row + "\n", u','));
        const CsvConfig config = guessCsvConfig(dataSet);
        const QStringList& names = dataSet.columnNames();
        // Unset fields are -1 and map to an empty name.
        const auto name = [&](int field) { return field >= 0 ? names[field] : QString(); };
        EXPECT_EQ(name(config.dateField), QString::fromUtf8(c.date));
        // With two amount fields, the expectation is written as "out/in".
        EXPECT_EQ(config.twoAmountFields
                      ? name(config.amountOutField) + u'/' + name(config.amountInField)
                      : name(config.amountInField),
                  QString::fromUtf8(c.amount));
        EXPECT_EQ(name(config.description1Field), QString::fromUtf8(c.description));
    }
}

TEST_F(RealStatements, CsvAmountsSetACurrencyAside) {
    // Currency symbols before or after the number, a sign separated by a blank, parentheses for a
    // negative value and blank-grouped thousands with a decimal comma must all read; text without
    // a number reads as 0.
    const std::pair<const char16_t*, double> cases[] = {
        {u"د.ا.\u200F4.750", 4.75}, {u"- $12.01", -12.01},   {u"+ $73.01", 73.01},
        {u"($300.00)", -300},       {u"1 000,00 PLN", 1000}, {u"-$7,971.39", -7971.39},
        {u"badamount", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_NEAR(csvAmount(QString::fromUtf16(text)), value, 1e-9);
    }
}

// --- 7. Signs

TEST_F(RealStatements, CsvSignsFollowColumnsTypeWordsOrTheInvertedRule) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool invert;
        std::vector<double> amounts;
    };
    // Debit and Credit columns set the sign by column, whatever sign the cell has (25 under Debit
    // gives -25, -13.50 under Credit gives 13.5); a type column or D/C flag decides the sign per
    // row without regard to case; invertSigns flips every amount.
    const Case cases[] = {
        {"debit and credit count by their column",
         "Date,Label,Debit,Credit\n12/15/2018,a,-33.50,0\n12/15/2018,b,0,-13.50\n"
         "12/15/2018,c,25,\n",
         false,
         {-33.5, 13.5, -25}},
        {"a type column",
         "Date,Description,Amount,Transaction Type\n8/02/2016,a,29.99,debit\n"
         "6/02/2016,b,123.45,credit\n8/03/2016,c,-5,DEBIT\n",
         false,
         {-29.99, 123.45, -5}},
        {"a D/C flag",
         "Date,Label,Amount,D/C\n12/15/2018,a,33.50,D\n12/15/2018,b,-1533.50,C\n",
         false,
         {-33.5, 1533.5}},
        {"inverted",
         "Date,Label,Amount\n12/15/2018,a,33.50\n12/15/2018,b,-1525\n",
         true,
         {-33.5, 1525}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementOptions options;
        options.invertSigns = c.invert;
        const Lines lines = readFile("signs.csv", c.bytes, options);
        ASSERT_EQ(lines.size(), c.amounts.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_DOUBLE_EQ(lines[i]->amount(), c.amounts[i]);
    }
}

// --- 8. Notes

TEST_F(RealStatements, CsvMemoCarriesTheDescriptions) {
    // The description and the memo join with ": " while the payee stays out; an empty memo leaves
    // the description alone.
    const Lines lines = readFile("notes.csv", "date;description;payee;amount;memo\n"
                                              "2025/06/07;A description;A Payee;-1;A memo\n"
                                              "2025/06/08;Only this;;-1;\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->notes(), u"A description: A memo");
    EXPECT_EQ(lines[1]->notes(), u"Only this");
}

TEST_F(RealStatements, OfxMemoThatRepeatsTheNameIsShownOnce) {
    // The memo begins with the same words as the name and also contains a double space.
    const Lines lines =
        readFile("repeat.ofx", "<OFX><STMTRS><STMTTRN><DTPOSTED>20180611<TRNAMT>-27.68"
                               "<NAME>DEBIT CARD PURCHASE  AMAZON MKTP"
                               "<MEMO>DEBIT CARD PURCHASE  AMAZON MKTPLACE PMTS    AMZN.COM/BILL WA"
                               "</STMTTRN></STMTRS></OFX>");
    ASSERT_EQ(lines.size(), 1u);
    // The memo alone is shown, since it repeats the name, with the double space collapsed to one.
    EXPECT_EQ(lines[0]->notes(), u"DEBIT CARD PURCHASE AMAZON MKTPLACE PMTS AMZN.COM/BILL WA");
    EXPECT_EQ(lines[0]->notesWithoutCategory(), lines[0]->notes());
}

// --- 9. Formats by content

TEST_F(RealStatements, FilesWhoseExtensionSaysNothingAreReadByTheirContent) {
    struct Case {
        const char* file;
        QByteArray bytes;
        StatementKind kind;
    };
    // Extensions that say nothing about the format, so the kind must come from the content: OFX
    // from its root element or header, QIF from a !Type line after a BOM, CSV from a tab or
    // semicolon table.
    const Case cases[] = {
        {"listing.xml",
         "<?xml version=\"1.0\"?>\n<OFX><STMTRS><STMTTRN><DTPOSTED>20240102"
         "<TRNAMT>-1</STMTTRN></STMTRS></OFX>",
         StatementKind::OFX},
        {"bank.sgml",
         "OFXHEADER:100\n\n<OFX><STMTRS><STMTTRN><DTPOSTED>20240102<TRNAMT>-1"
         "</STMTTRN></STMTRS></OFX>",
         StatementKind::OFX},
        {"export.txt", "\xEF\xBB\xBF!Type:Bank\nD01/02/2024\nT-1\n^\n", StatementKind::QIF},
        {"sample.tsv", "Date\tNote\tAmount\n2024-01-02\tTea\t-1\n", StatementKind::CSV},
        {"sample.ssv", "Date;Note;Amount\n2024-01-02;Tea;-1\n", StatementKind::CSV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(statementKindOfContent(c.bytes), c.kind);
        StatementResult result;
        const Lines lines = readFile(c.file, c.bytes, {}, &result);
        // The reader that reads the file reports the same kind as the content check.
        EXPECT_EQ(result.kind, c.kind);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0]->amount(), -1);
    }
    // Leading control bytes and plain words match none of the formats.
    EXPECT_EQ(statementKindOfContent(QByteArray("\x00\x01PK", 4)), StatementKind::None);
    EXPECT_EQ(statementKindOfContent("just words"), StatementKind::None);
}

} // namespace
} // namespace quillory
