/*
 * Drives TOFXParser over bank, credit card and investment statements given as bytes, strings,
 * files and streams, and checks the accounts it builds, the lines it delivers and its final
 * status. Parse wraps one run: it logs every load callback call and splits the lmProgress values
 * into a reading and a delivery phase by whether a line has arrived yet. An optional answer can
 * stop that run. Snap flattens a delivered line into a comparable TSnapshot, so whole statements
 * read from different encodings compare equal, and tests whose amounts or dates depend on the
 * user's decimal separator pin it with TDecimalSeparator.
 */
#include "import/AmountHelper.h"
#include "import/OFXParser.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace quillory {
namespace {

using TLine = std::shared_ptr<TParsedTransaction>;

// QUILLORY_TEST_DATA is pasted next to a string literal, so it must expand to one; the sample
// statements sit in its ofx folder.
QString DataFile(const char* name) {
    return QStringLiteral(QUILLORY_TEST_DATA "/ofx/") + QString::fromLatin1(name);
}

// Sets the user's decimal separator for one test.
class TDecimalSeparator {
public:
    explicit TDecimalSeparator(QChar separator) { SetUserDecimalSeparator(separator); }
    // A null QChar goes back to SetUserDecimalSeparator on destruction, so the chosen separator
    // lasts only for the enclosing scope.
    ~TDecimalSeparator() { SetUserDecimalSeparator(QChar()); }
};

// One run of a parser, with everything its callbacks saw.
struct TRunResult {
    // The parser's own return value, the number of transactions it recorded. It exceeds
    // Lines.size() when delivery is stopped, and it is 0 when the transaction limit rejects the
    // statement.
    int Count = 0;
    std::vector<TLine> Lines;
    std::vector<std::pair<int, int>> Calls; // (loadmode, progress)
    std::vector<int> ReadingProgress;       // lmProgress before the first line was delivered
    std::vector<int> DeliveryProgress;      // and after
};

// Answers the load callback: true goes on, false stops. Gets the call and the lines so far.
using TAnswer = std::function<bool(int loadmode, int progress, std::size_t delivered)>;

// Every run passes the same file name, which the tests later find on the accounts. Without an
// answer the load callback always returns true, so the run is never stopped.
TRunResult Parse(TOFXParser& parser, const QByteArray& text, const TAnswer& answer = {}) {
    TRunResult result;
    result.Count = parser.ParseBytes(
        text, QStringLiteral("/home/me/statement.ofx"),
        [&](int mode, int progress) {
            result.Calls.emplace_back(mode, progress);
            // A progress call counts as delivery progress once at least one line has arrived. The
            // expectations below show the parser calls back after handing over each line, so the
            // first delivery value lands in DeliveryProgress.
            if (mode == lmProgress)
                (result.Lines.empty() ? result.ReadingProgress : result.DeliveryProgress)
                    .push_back(progress);
            // The answer sees how many lines were delivered before this call, which lets a test
            // tell the reading phase from the delivery phase.
            return !answer || answer(mode, progress, result.Lines.size());
        },
        [&](const TLine& line) { result.Lines.push_back(line); });
    return result;
}

// A bank statement around the given transactions, in the SGML form.
QByteArray Bank(const QByteArray& transactions) {
    // The header lines mark the text as SGML. The single checking account is 42 in USD, and the
    // caller's text goes inside BANKTRANLIST.
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
           "<CURDEF>USD\n<BANKACCTFROM><ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
           "<BANKTRANLIST>\n" +
           transactions + "\n</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// TDateTime is a day number that these helpers convert to and from a local QDateTime. Day(y, m, d)
// is midnight of that day, and one second is 1/86400 of a unit.
QDateTime When(TDateTime day) {
    return DayNumberToDateTime(day);
}
TDateTime Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTimeToDayNumber(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

// Every call pattern ends with lmFinished, whatever happened before.
void ExpectFramed(const TRunResult& r) {
    // There must be at least two calls: lmStart first and lmFinished last, each with progress 0.
    // Every call between them must be lmProgress.
    ASSERT_GE(r.Calls.size(), 2u);
    EXPECT_EQ(r.Calls.front(), std::make_pair(lmStart, 0));
    EXPECT_EQ(r.Calls.back(), std::make_pair(lmFinished, 0));
    for (std::size_t i = 1; i + 1 < r.Calls.size(); ++i)
        EXPECT_EQ(r.Calls[i].first, lmProgress) << "call " << i;
}

// The fields the import reads, and a few more, as one comparable value.
struct TSnapshot {
    int Row;
    TDateTime Date, InitiatedDate, SettleDate, TradeDate;
    double In, Out, Rate;
    bool HasAmount;
    QString Payee, Memo, RawName, RawMemo, Reference, Reference2, CheckNum, TransType, Currency;
    QString AccountID;
    std::uint8_t AccountType;
    // The defaulted == compares every field, the doubles exactly, so any difference in a date,
    // amount or text between two readings of one statement shows up.
    bool operator==(const TSnapshot&) const = default;
};

// A line without an account snapshots as an empty ID and type 255, so such lines still compare.
TSnapshot Snap(const TLine& t) {
    return {t->Row(),
            t->Date(),
            t->InitiatedDate(),
            t->SettleDate(),
            t->TradeDate(),
            t->AmountIn(),
            t->AmountOut(),
            t->Rate(),
            t->HasAmount(),
            t->Payee(),
            t->Memo(),
            t->RawName(),
            t->RawMemo(),
            t->Reference(),
            t->Reference2(),
            t->CheckNum(),
            t->TransType(),
            t->Currency(),
            t->Account() ? t->Account()->AccountID : QString(),
            t->Account() ? t->Account()->AccountType : std::uint8_t(255)};
}

std::vector<TSnapshot> Snaps(const std::vector<TLine>& lines) {
    std::vector<TSnapshot> out;
    for (const auto& line : lines)
        out.push_back(Snap(line));
    return out;
}

TEST(OFXParser, ReadsASgmlBankStatement) {
    TDecimalSeparator dot(u'.');
    TOFXParser parser;
    const TRunResult r = Parse(parser, test::ReadBytes(DataFile("bank_sgml.ofx")));
    EXPECT_EQ(parser.Status(), TOFXStatus::Ok);
    // Count and Lines agree here because nothing stops delivery.
    ASSERT_EQ(r.Count, 4);
    ASSERT_EQ(r.Lines.size(), 4u);
    ExpectFramed(r);

    // One statement gives one account, and each line points at that same object in Accounts().
    ASSERT_EQ(parser.Accounts().size(), 1u);
    const TParsedAccount& account = *parser.Accounts().front();
    EXPECT_EQ(account.AccountID, u"0123456789");
    EXPECT_EQ(account.BankID, u"121000358");
    EXPECT_EQ(account.BranchID, u"007");
    EXPECT_EQ(account.Currency, u"USD");
    EXPECT_EQ(account.AccountType, atChequing);
    EXPECT_EQ(account.AccountRawType, u"CHECKING");
    EXPECT_EQ(account.AccountName, u"") << "the account type clears the name";
    EXPECT_EQ(account.RawBalance, u"1234.56");
    // FileName is the name passed to ParseBytes, not anything read from the file.
    EXPECT_EQ(account.FileName, u"/home/me/statement.ofx");
    EXPECT_TRUE(account.FinancialOrganization.isEmpty()) << "sign-on fields are outside";

    const TLine& t1 = r.Lines[0];
    EXPECT_EQ(t1->Row(), 1);
    EXPECT_EQ(t1->Account(), &account);
    EXPECT_EQ(When(t1->Date()), QDateTime(QDate(2024, 3, 4), QTime(12, 0)));
    EXPECT_EQ(t1->InitiatedDate(), t1->Date());
    EXPECT_EQ(t1->AmountOut(), 12.5) << "a leaf followed at once by the next tag";
    EXPECT_EQ(t1->AmountIn(), 0);
    EXPECT_EQ(t1->Reference(), u"1001");
    EXPECT_EQ(t1->Payee(), u"A&P STORES");
    EXPECT_EQ(t1->RawName(), u"A&P STORES");
    EXPECT_EQ(t1->Memo(), u"Sale &lt;42&gt;") << "only &amp; is decoded";
    EXPECT_EQ(t1->TransType(), u"DEBIT");
    EXPECT_EQ(t1->TransactionType(), 0);

    const TLine& t2 = r.Lines[1];
    EXPECT_EQ(When(t2->Date()), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(t2->InitiatedDate(), Day(2024, 3, 5));
    EXPECT_EQ(t2->SettleDate(), t2->Date());
    EXPECT_EQ(t2->TradeDate(), t2->Date());
    EXPECT_EQ(t2->AmountOut(), 1250);
    EXPECT_EQ(t2->CheckNum(), u"319");
    EXPECT_EQ(t2->Reference2(), u"R-77");
    EXPECT_EQ(t2->Payee(), u"SPRINGFIELDELECTRIC") << "continued lines join without a blank";
    EXPECT_EQ(t2->Notes(), u"Invoice 7 R-77");

    const TLine& t3 = r.Lines[2];
    EXPECT_EQ(t3->Date(), Day(2024, 3, 10)) << "only DTUSER: it is the date";
    EXPECT_EQ(t3->AmountIn(), 2000);
    EXPECT_EQ(t3->Rate(), 1.25);
    EXPECT_EQ(t3->Currency(), u"CAD");
    EXPECT_EQ(r.Lines[0]->Currency(), u"USD") << "falls back to the account's";

    const TLine& t4 = r.Lines[3];
    EXPECT_EQ(t4->Date(), 0) << "no date at all";
    EXPECT_EQ(t4->AmountIn(), 0);
    EXPECT_EQ(t4->AmountOut(), 0);
    EXPECT_TRUE(t4->HasAmount()) << "0.00 is recorded as money out";
    EXPECT_EQ(t4->Payee(), u"STORE 42") << "tidied before delivery";
    EXPECT_EQ(t4->Memo(), u"STORE 42 POS PURCHASE 0417");
    EXPECT_EQ(t4->Row(), 4);

    // Progress while reading counts the transactions recorded so far; while delivering, the
    // position of each line in its account.
    ASSERT_FALSE(r.ReadingProgress.empty());
    EXPECT_EQ(r.ReadingProgress.front(), 0);
    EXPECT_EQ(r.ReadingProgress.back(), 4);
    EXPECT_TRUE(std::is_sorted(r.ReadingProgress.begin(), r.ReadingProgress.end()));
    EXPECT_EQ(r.DeliveryProgress, (std::vector<int>{0, 1, 2, 3}));
}

TEST(OFXParser, XmlFormAndOtherLineEndsGiveTheSameStatement) {
    TDecimalSeparator dot(u'.');
    TOFXParser sgmlParser;
    const QByteArray sgml = test::ReadBytes(DataFile("bank_sgml.ofx"));
    // The SGML sample's snapshots are the reference. The XML form, CR LF and bare CR line ends, a
    // UTF-8 byte order mark, and the same text handed over as a list must all give the same
    // snapshots.
    const auto expected = Snaps(Parse(sgmlParser, sgml).Lines);
    ASSERT_EQ(expected.size(), 4u);

    QByteArray crlf = sgml;
    crlf.replace("\n", "\r\n");
    QByteArray cr = sgml;
    cr.replace("\n", "\r");
    const std::pair<const char*, QByteArray> variants[] = {
        {"XML", test::ReadBytes(DataFile("bank_xml.ofx"))},
        {"CR LF", crlf},
        {"CR", cr},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + sgml},
    };
    for (const auto& [name, bytes] : variants) {
        TOFXParser parser;
        EXPECT_EQ(Snaps(Parse(parser, bytes).Lines), expected) << name;
    }

    // The lines of a file handed over as a list.
    TOFXParser listParser;
    std::vector<TLine> lines;
    // The file is decoded as Latin-1 and cut at each LF. ParseStrings gets an empty load callback
    // here and must still return all 4 lines.
    const QStringList list = QString::fromLatin1(sgml).split(u'\n');
    EXPECT_EQ(listParser.ParseStrings(list, QStringLiteral("/home/me/statement.ofx"), {},
                                      [&](const TLine& t) { lines.push_back(t); }),
              4);
    EXPECT_EQ(Snaps(lines), expected);
}

TEST(OFXParser, TagsAndValuesAcrossLinesReadAsIfTheLinesWereJoined) {
    TOFXParser parser;
    // A tag broken by a line end still reads as TRNAMT. The payee's two lines are trimmed and
    // joined with no blank, and blank lines between MEMO and its text are skipped.
    const TRunResult r = Parse(parser, Bank("<STMTTRN><TRN\n  AMT>-5.25\n<NAME>  ACME   \n"
                                            "  HARDWARE  <MEMO>\n\nnote\n</STMTTRN>\n"
                                            "<stmttrn><trnamt>7</STMTTRN>"
                                            "<StmtTrn><TrnAmt>8<dtPosted>20240105</StmtTrn>"));
    ASSERT_EQ(r.Lines.size(), 3u);
    EXPECT_EQ(r.Lines[0]->AmountOut(), 5.25);
    EXPECT_EQ(r.Lines[0]->Payee(), u"ACMEHARDWARE");
    EXPECT_EQ(r.Lines[0]->Memo(), u"note");
    EXPECT_EQ(r.Lines[1]->AmountIn(), 7) << "tags are upper-cased";
    EXPECT_EQ(When(r.Lines[2]->Date()), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
}

TEST(OFXParser, DatesFallBackInOrder) {
    const struct {
        const char* Fields;
        TDateTime Date, Initiated, Settle, Trade;
    } cases[] = {
        {"<DTPOSTED>20240105<DTUSER>20240104<DTSETTLE>20240106<DTTRADE>20240103", Day(2024, 1, 5),
         Day(2024, 1, 4), Day(2024, 1, 6), Day(2024, 1, 3)},
        {"<DTSETTLE>20240106<DTTRADE>20240103", Day(2024, 1, 6), Day(2024, 1, 6), Day(2024, 1, 6),
         Day(2024, 1, 3)},
        {"<DTTRADE>20240103", Day(2024, 1, 3), Day(2024, 1, 3), Day(2024, 1, 3), Day(2024, 1, 3)},
        {"<DTPOSTED><DTUSER>20240104", Day(2024, 1, 4), Day(2024, 1, 4), Day(2024, 1, 4),
         Day(2024, 1, 4)},
        {"<DTPOSTED>20240231<DTUSER>20240104", 0, Day(2024, 1, 4), 0, 0},
        {"<NAME>none", 0, 0, 0, 0},
    };
    // Without a usable DTPOSTED, Date takes DTSETTLE before DTTRADE, or DTUSER when that is all
    // there is; InitiatedDate takes DTUSER, else Date. In the second row Date and InitiatedDate
    // both become the DTSETTLE day, while TradeDate keeps its own. An empty DTPOSTED is skipped,
    // but a present invalid one, such as 31 February, leaves Date, SettleDate and TradeDate at 0
    // while DTUSER still fills InitiatedDate. Every line is marked touched, even one with no date.
    for (const auto& c : cases) {
        TOFXParser parser;
        const TRunResult r = Parse(parser, Bank(QByteArray("<STMTTRN>") + c.Fields + "</STMTTRN>"));
        ASSERT_EQ(r.Lines.size(), 1u) << c.Fields;
        const TLine& t = r.Lines[0];
        EXPECT_EQ(t->Date(), c.Date) << c.Fields;
        EXPECT_EQ(t->InitiatedDate(), c.Initiated) << c.Fields;
        EXPECT_EQ(t->SettleDate(), c.Settle) << c.Fields;
        EXPECT_EQ(t->TradeDate(), c.Trade) << c.Fields;
        EXPECT_TRUE(t->isTouched()) << c.Fields;
    }
}

TEST(OFXParser, AmountsReadAsTheAmountRecognitionReadsThem) {
    // Plain numbers take a short way; it must land where the recognition does.
    const char* const amounts[] = {"-12.50",
                                   "0.00",
                                   "-0",
                                   "+00000007.9500",
                                   "1234",
                                   "12345678901.99",
                                   "123456789012.50",
                                   "999999999999.999",
                                   "0.123456789",
                                   "-1,234.56",
                                   "-200,00",
                                   "$120",
                                   "45.00 CR",
                                   "(12.50)",
                                   "1.234.56",
                                   "abc",
                                   "1e5",
                                   "-.5"};
    // Every text runs under both separators. The parser's amount must land on the same in and out
    // sides that SetAmount gives for ParseAmount's reading of that text. The texts cover plain and
    // padded numbers, very large and very precise values, grouping, currency signs, a CR suffix,
    // parentheses and text that is no number.
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        TDecimalSeparator user(separator);
        for (const char* text : amounts) {
            TOFXParser parser;
            const TRunResult r =
                Parse(parser, Bank(QByteArray("<STMTTRN><TRNAMT>") + text + "</STMTTRN>"));
            ASSERT_EQ(r.Lines.size(), 1u) << text;
            TParsedTransaction expected;
            expected.SetAmount(ParseAmount(QString::fromLatin1(text)));
            EXPECT_EQ(r.Lines[0]->AmountIn(), expected.AmountIn())
                << text << " " << separator.toLatin1();
            EXPECT_EQ(r.Lines[0]->AmountOut(), expected.AmountOut())
                << text << " " << separator.toLatin1();
        }
    }

    TOFXParser parser;
    const TRunResult r = Parse(parser, Bank("<STMTTRN><TRNAMT>-5<TOTAL>8</STMTTRN>"
                                            "<STMTTRN><NAME>no amount</STMTTRN>"
                                            "<STMTTRN><TRNAMT>1<CURRATE>0<CURSYM>EUR</STMTTRN>"
                                            "<STMTTRN><TRNAMT>1<CURRATE>-2</STMTTRN>"));
    ASSERT_EQ(r.Lines.size(), 4u);
    EXPECT_EQ(r.Lines[0]->Amount(), 8) << "the later of TRNAMT and TOTAL wins";
    EXPECT_FALSE(r.Lines[1]->HasAmount());
    // Without any amount both sides read 0; only HasAmount tells this apart from a zero amount,
    // which the first test records as money out.
    EXPECT_EQ(r.Lines[1]->AmountOut(), 0);
    EXPECT_EQ(r.Lines[2]->Rate(), 1.0) << "a rate must be above 0";
    EXPECT_EQ(r.Lines[2]->Currency(), u"EUR");
    EXPECT_EQ(r.Lines[3]->Rate(), 1.0);
}

TEST(OFXParser, OFXStrToDate) {
    const struct {
        const char16_t* Text;
        TDateTime Expected;
    } cases[] = {
        {u"20240315", Day(2024, 3, 15)},
        {u"20240315123045", Day(2024, 3, 15, 12, 30, 45)},
        {u"20240315123045.500[-5:EST]", Day(2024, 3, 15, 12, 30, 45) + 0.5 / 86400},
        {u"202403151230", Day(2024, 3, 15, 12, 30)},
        {u"20240315123045:014", Day(2024, 3, 15, 12, 30, 45)},
        {u"20240315[+0:UTC]", Day(2024, 3, 15)},
        {u"20240229", Day(2024, 2, 29)},
        {u"20230229", 0},
        {u"20240231", 0},
        {u"20241301", 0},
        {u"20240315250000", 0},
        {u"20240315126000", 0},
        {u"00000101", 0},
        {u"2024", 0},
        {u"2024-03-15", 0},
        {u"", 0},
        {u"[20240315]", 0},
        {u"99999999999999.999", 0},
        {u"20240315000000.5E3", 0},
    };
    TDecimalSeparator dot(u'.');
    // A date is YYYYMMDD, optionally followed by HHMM or HHMMSS, a fraction after a dot and a
    // bracketed zone that is not applied. Anything else gives 0, including an impossible day,
    // month, hour or minute, year 0, dashes, a leading bracket or an exponent. A fraction of .500
    // adds half a second, 0.5/86400 of a day, and a ":014" after the seconds adds nothing.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(c.Text), c.Expected)
            << QString::fromUtf16(c.Text).toStdString();

    // The fraction of a second is read in the user's format: with a decimal comma it is lost,
    // the date is not.
    TDecimalSeparator comma(u',');
    EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(u"20240315123045.500"), Day(2024, 3, 15, 12, 30, 45));
}

TEST(OFXParser, DecodesOnlyAmpersandEntities) {
    // Case does not matter, and the text is scanned once, so "&amp;amp;" leaves "&amp;" rather
    // than a bare ampersand.
    EXPECT_EQ(TOFXParser::DecodeOFXText(u"A&amp;P &AMP; B&Amp;C"), u"A&P & B&C");
    EXPECT_EQ(TOFXParser::DecodeOFXText(u"&lt;x&gt; &amp;amp;"), u"&lt;x&gt; &amp;");
}

TEST(OFXParser, CreditCardStatementsAreDeliveredAccountAfterAccount) {
    const QByteArray text =
        "<OFX><CREDITCARDMSGSRSV1>"
        "<CCSTMTTRNRS><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>1111</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><TRNAMT>-1<FITID>a1</STMTTRN><STMTTRN><TRNAMT>-2<FITID>a2</STMTTRN>"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS>"
        "<CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>2222</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><TRNAMT>-3<FITID>b1</STMTTRN>"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    TOFXParser parser;
    const TRunResult r = Parse(parser, text);
    ASSERT_EQ(r.Count, 3);
    ASSERT_EQ(parser.Accounts().size(), 2u);
    // Unlike the bank account in the first test, each credit card account is named after the file.
    for (const auto& account : parser.Accounts()) {
        EXPECT_EQ(account->AccountType, atCreditCard);
        EXPECT_EQ(account->AccountRawType, u"CREDITCARD");
        EXPECT_EQ(account->AccountName, u"/home/me/statement.ofx");
    }
    ASSERT_EQ(r.Lines.size(), 3u);
    EXPECT_EQ(r.Lines[0]->Reference(), u"a1");
    EXPECT_EQ(r.Lines[1]->Reference(), u"a2");
    EXPECT_EQ(r.Lines[2]->Reference(), u"b1");
    // Rows are numbered across the whole file, so the first line of the second account is row 3.
    EXPECT_EQ(r.Lines[2]->Row(), 3);
    EXPECT_EQ(r.Lines[0]->Account()->AccountID, u"1111");
    EXPECT_EQ(r.Lines[2]->Account()->AccountID, u"2222");
    EXPECT_EQ(r.Lines[2]->Currency(), u"EUR");
    EXPECT_EQ(r.DeliveryProgress, (std::vector<int>{0, 1, 0})) << "positions in each account";
}

TEST(OFXParser, StatementBoundaries) {
    // A statement that closes while its transaction is open keeps that transaction.
    {
        TOFXParser parser;
        const TRunResult r =
            Parse(parser, "<OFX><STMTRS><ACCTID>A<STMTTRN><TRNAMT>-1<FITID>open</STMTRS>"
                          "<STMTRS><ACCTID>B<STMTTRN><TRNAMT>-2<FITID>next</STMTTRN></STMTRS>");
        ASSERT_EQ(r.Lines.size(), 2u);
        EXPECT_EQ(r.Lines[0]->Reference(), u"open");
        EXPECT_EQ(r.Lines[0]->Account()->AccountID, u"A");
        EXPECT_EQ(r.Lines[1]->Account()->AccountID, u"B");
    }
    // An opening tag within an open statement closes it first; an empty one is dropped.
    {
        TOFXParser parser;
        const TRunResult r =
            Parse(parser, "<OFX><STMTRS><ACCTID>A<STMTTRN><FITID>1<STMTRS><ACCTID>B<STMTTRN>"
                          "<FITID>2</STMTTRN><STMTRS><ACCTID>C</STMTRS><STMTRS><ACCTID>D"
                          "<STMTTRN><FITID>3</STMTTRN></STMTRS></OFX>");
        ASSERT_EQ(r.Lines.size(), 3u);
        ASSERT_EQ(parser.Accounts().size(), 3u);
        EXPECT_EQ(parser.Accounts()[0]->AccountID, u"A");
        EXPECT_EQ(parser.Accounts()[1]->AccountID, u"B");
        EXPECT_EQ(parser.Accounts()[2]->AccountID, u"D");
    }
    // A transaction list without a statement opens a bank statement; a transaction whose
    // closing tag never comes is not recorded.
    {
        TOFXParser parser;
        const TRunResult r = Parse(parser, "<OFX><BANKTRANLIST><STMTTRN><FITID>1</STMTTRN>"
                                           "<STMTTRN><FITID>2<TRNAMT>-9");
        ASSERT_EQ(r.Count, 1);
        ASSERT_EQ(r.Lines.size(), 1u);
        EXPECT_EQ(r.Lines[0]->Account()->AccountType, atChequing);
        // The missing closing tag costs only that one transaction; the run still ends Ok.
        EXPECT_EQ(parser.Status(), TOFXStatus::Ok);
    }
    // A stray closing tag outside any statement is ignored, and so are the account tags after
    // it: there is no account for them.
    {
        TOFXParser parser;
        const TRunResult r = Parse(parser, "<OFX></STMTRS><ACCTID>X<STMTTRN><FITID>lost</STMTTRN>"
                                           "</CCSTMTRS><STMTRS><STMTTRN><FITID>1</STMTTRN>");
        ASSERT_EQ(r.Lines.size(), 1u);
        EXPECT_EQ(r.Lines[0]->Reference(), u"1");
        // The transaction before any statement is lost as well. The later statement has an empty
        // account ID because its own ACCTID never came.
        EXPECT_EQ(r.Lines[0]->Account()->AccountID, u"");
    }
}

TEST(OFXParser, TransferToAccountsSplitACreditCardStatement) {
    const QByteArray text = "<OFX><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>9999</CCACCTFROM>"
                            "<STMTTRN><FITID>1<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>2<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>3<CCACCTTO><ACCTID>B</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>4</STMTTRN></CCSTMTRS></OFX>";
    TOFXParser parser;
    const TRunResult r = Parse(parser, text);
    ASSERT_EQ(r.Lines.size(), 4u);
    ASSERT_EQ(parser.Accounts().size(), 2u);
    // The first CCACCTTO gives the statement's account the sub-account A. A different one, B, adds
    // a second account with the same ID, type and currency. Later lines without CCACCTTO stay with
    // the account used last, as the fourth line shows.
    const TParsedAccount& first = *parser.Accounts()[0];
    const TParsedAccount& second = *parser.Accounts()[1];
    EXPECT_EQ(first.AccountID, u"9999");
    EXPECT_EQ(first.SubAccountID, u"A");
    EXPECT_EQ(second.AccountID, u"9999");
    EXPECT_EQ(second.SubAccountID, u"B");
    EXPECT_EQ(second.AccountType, atCreditCard);
    EXPECT_EQ(second.Currency, u"USD");
    EXPECT_EQ(r.Lines[1]->Account(), &first);
    EXPECT_EQ(r.Lines[2]->Account(), &second);
    EXPECT_EQ(r.Lines[3]->Account(), &second);
}

TEST(OFXParser, TheOtherSideOfATransferLeavesTheStatementAccountAlone) {
    TOFXParser parser;
    // BANKACCTTO inside a transaction names the other side of the payment. Its BANKID, ACCTID and
    // ACCTTYPE must not overwrite the statement's credit card account.
    const TRunResult r =
        Parse(parser, "<OFX><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM><STMTTRN>"
                      "<TRNAMT>500<NAME>PAYMENT<BANKACCTTO><BANKID>1<ACCTID>55"
                      "<ACCTTYPE>CHECKING</BANKACCTTO></STMTTRN><STMTTRN><TRNAMT>-3</STMTTRN>"
                      "</CCSTMTRS></OFX>");
    ASSERT_EQ(r.Lines.size(), 2u);
    const TParsedAccount& account = *parser.Accounts().front();
    EXPECT_EQ(account.AccountID, u"4111");
    EXPECT_EQ(account.AccountType, atCreditCard) << "the payment rule rests on it";
    EXPECT_EQ(account.BankID, u"");
}

TEST(OFXParser, InvestmentStatementWithSecurities) {
    // TSecurities is a registry shared across parsers, so it is cleared before and after this
    // test; otherwise other tests would see this security.
    TSecurities::Clear();
    const QByteArray text =
        "<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD"
        "<INVACCTFROM><BROKERID>b.com<ACCTID>777</INVACCTFROM><INVTRANLIST>"
        "<BUYSTOCK><INVBUY><INVTRAN><FITID>s1<DTTRADE>20240102<DTSETTLE>20240104"
        "<MEMO>YOU BOUGHT</INVTRAN><SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP</SECID>"
        "<UNITS>10<UNITPRICE>12.5<COMMISSION>4.95<FEES>0.05<TOTAL>-130.00</INVBUY>"
        "<BUYTYPE>BUY</BUYSTOCK>"
        "<INCOME><INVTRAN><FITID>s2<DTTRADE>20240110</INVTRAN><SECID><UNIQUEID>123456789"
        "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>7.5</INCOME>"
        "<INVBANKTRAN><STMTTRN><TRNTYPE>DEP<DTPOSTED>20240111<TRNAMT>100<FITID>s3"
        "<NAME>DEPOSIT</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>"
        "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"
        "<SECLISTMSGSRSV1><SECLIST><STOCKINFO><SECINFO><SECID><UNIQUEID>123456789"
        "<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>ACME CORP<TICKER>ACME</SECINFO></STOCKINFO>"
        "</SECLIST></SECLISTMSGSRSV1></OFX>";
    TOFXParser parser;
    const TRunResult r = Parse(parser, text);
    ASSERT_EQ(r.Lines.size(), 3u);
    EXPECT_EQ(parser.Accounts().front()->AccountType, atInvestment);
    EXPECT_EQ(parser.Accounts().front()->AccountID, u"777");

    const TLine& buy = r.Lines[0];
    // The action is the name of the wrapping aggregate, and the negative TOTAL of 130.00 becomes
    // 130 of money out.
    EXPECT_EQ(buy->InvestmentAction(), u"BUYSTOCK");
    EXPECT_EQ(buy->AmountOut(), 130);
    EXPECT_EQ(buy->Date(), Day(2024, 1, 4)) << "settle before trade";
    EXPECT_EQ(buy->TradeDate(), Day(2024, 1, 2));
    EXPECT_EQ(buy->Quantity(), 10);
    EXPECT_EQ(buy->Price(), 12.5);
    EXPECT_EQ(buy->Commission(), 4.95);
    EXPECT_EQ(buy->Fees(), 0.05);
    EXPECT_EQ(buy->SecurityID(), u"123456789");
    EXPECT_EQ(buy->SecurityType(), u"CUSIP");
    EXPECT_EQ(buy->SecurityName(), u"ACME CORP") << "the list comes after the statement";
    EXPECT_EQ(buy->Ticker(), u"ACME");
    EXPECT_EQ(buy->Memo(), u"YOU BOUGHT");

    EXPECT_EQ(r.Lines[1]->InvestmentAction(), u"INCOME");
    EXPECT_EQ(r.Lines[1]->AmountIn(), 7.5);
    // The banking line inside INVBANKTRAN carries no investment action, only its TRNTYPE.
    EXPECT_EQ(r.Lines[2]->InvestmentAction(), u"");
    EXPECT_EQ(r.Lines[2]->TransType(), u"DEP");
    EXPECT_EQ(r.Lines[2]->AmountIn(), 100);

    // Reading the security list also stored the security in the registry, where it is found by its
    // ID type and ID.
    const TSecurity* security = TSecurities::FindById(u"CUSIP", u"123456789");
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->Name, u"ACME CORP");
    TSecurities::Clear();
}

TEST(OFXParser, BalancePassFollowsTheStatementsOrder) {
    // Each run closes with a ledger balance of 100, which goes to the newest line; the other lines
    // are worked back from it. With oldest first, the last line holds 100 and the line before it
    // holds 100 - 30 = 70.
    const auto balances = [](const QByteArray& transactions) {
        TOFXParser parser;
        const TRunResult r = Parse(parser, "<OFX><STMTRS>" + transactions +
                                               "<LEDGERBAL><BALAMT>100.00</LEDGERBAL></STMTRS>");
        std::vector<double> out;
        for (const auto& t : r.Lines)
            out.push_back(t->Balance());
        return out;
    };
    TDecimalSeparator dot(u'.');
    // Oldest first: walked from the end, the last line holds the closing balance.
    EXPECT_EQ(balances("<STMTTRN><DTPOSTED>20240101<TRNAMT>-10</STMTTRN>"
                       "<STMTTRN><DTPOSTED>20240102<TRNAMT>30</STMTTRN>"),
              (std::vector<double>{70, 100}));
    // Newest first: walked from the start.
    EXPECT_EQ(balances("<STMTTRN><DTPOSTED>20240102<TRNAMT>30</STMTTRN>"
                       "<STMTTRN><DTPOSTED>20240101<TRNAMT>-10</STMTTRN>"),
              (std::vector<double>{100, 70}));
}

TEST(OFXParser, StopWhileReadingDeliversWhatWasRecorded) {
    const QByteArray text = Bank("<STMTTRN><FITID>1</STMTTRN><STMTTRN><FITID>2</STMTTRN>"
                                 "<STMTTRN><FITID>3</STMTTRN>");
    TOFXParser parser;
    // Stop as soon as the first transaction is recorded.
    const TRunResult r = Parse(parser, text, [](int mode, int progress, std::size_t delivered) {
        // False comes back on the first progress call that reports one recorded transaction before
        // any delivery, so reading ends there.
        return !(mode == lmProgress && progress == 1 && delivered == 0);
    });
    // Only the transaction recorded before the stop is counted and delivered. The status records
    // the cancel, yet the callbacks still close with lmFinished.
    EXPECT_EQ(r.Count, 1);
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Lines[0]->Reference(), u"1");
    EXPECT_EQ(parser.Status(), TOFXStatus::Cancelled);
    ExpectFramed(r);
}

TEST(OFXParser, StopDuringDeliveryEndsItAtOnceAlsoForLaterAccounts) {
    const QByteArray text = "<OFX><CCSTMTRS><STMTTRN><FITID>1</STMTTRN><STMTTRN><FITID>2"
                            "</STMTTRN></CCSTMTRS><CCSTMTRS><STMTTRN><FITID>3</STMTTRN>"
                            "</CCSTMTRS></OFX>";
    TOFXParser parser;
    // The answer is false on the first progress call after a line has arrived.
    const TRunResult r = Parse(parser, text, [](int mode, int, std::size_t delivered) {
        return !(mode == lmProgress && delivered > 0);
    });
    EXPECT_EQ(r.Count, 3) << "all were recorded";
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(parser.Status(), TOFXStatus::Cancelled);
    ExpectFramed(r);
    // The cancelling call is the delivery progress 0 that follows the first line. lmFinished comes
    // right after it, so no line from the second account is delivered.
    EXPECT_EQ(r.Calls[r.Calls.size() - 2], std::make_pair(lmProgress, 0));
}

TEST(OFXParser, FindsTheStartTag) {
    const struct {
        const char* Text;
        int Count;
        TOFXStatus Status;
    } cases[] = {
        // The older OFC form: statements in ACCTSTMT, amounts in GENTRN.
        {"<OFC>\n<ACCTSTMT>\n<ACCTFROM><ACCTID>5<ACCTTYPE>0</ACCTFROM>\n<STMTRS>\n<LEDGER>9\n"
         "<STMTTRN>\n<GENTRN><TRNTYPE>1<DTPOSTED>19970108<TRNAMT>-100<FITID>x</GENTRN>\n"
         "<MEMO>Cheque</STMTTRN>\n</STMTRS>\n</ACCTSTMT>\n</OFC>",
         1, TOFXStatus::Ok},
        {"garbage <STMTRS><STMTTRN></STMTTRN>\n<OFX><STMTRS><STMTTRN></STMTTRN>", 1,
         TOFXStatus::Ok},
        {"<ofx><STMTRS><STMTTRN></STMTTRN>", 0, TOFXStatus::NotOFX},
        {"<OFXHEADER>100<STMTRS><STMTTRN></STMTTRN>", 0, TOFXStatus::NotOFX},
        {"", 0, TOFXStatus::NotOFX},
        {"<OFX>", 0, TOFXStatus::Ok},
    };
    // Text before <OFX> is skipped, so only the statement after it counts. The start tag must be
    // upper case and whole: <ofx> and <OFXHEADER> give NotOFX, while a bare <OFX> is Ok with
    // nothing in it.
    for (const auto& c : cases) {
        TOFXParser parser;
        const TRunResult r = Parse(parser, c.Text);
        EXPECT_EQ(r.Count, c.Count) << c.Text;
        EXPECT_EQ(parser.Status(), c.Status) << c.Text;
        ExpectFramed(r);
    }
}

// Writes each UTF-16 code unit low byte first, the little-endian order that the FF FE mark
// announces.
QByteArray Utf16Le(std::u16string_view text) {
    QByteArray bytes;
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST(OFXParser, DecodesTheStatementsBytes) {
    constexpr std::u16string_view kWide = u"<OFX><STMTRS><STMTTRN><NAME>Caf\u00E9</STMTTRN>";
    // Bytes that form valid UTF-8 are read as UTF-8, other bytes as Windows-1252, and a leading FF
    // FE selects UTF-16.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char16_t* Payee;
    } cases[] = {
        {"UTF-8", "<OFX><STMTRS><STMTTRN><NAME>Caf\xC3\xA9 \xE2\x82\xAC</STMTTRN>",
         u"Caf\u00E9 \u20AC"},
        {"Windows-1252", "<OFX><STMTRS><STMTTRN><NAME>Caf\xE9 \x80 Joe\x92s</STMTTRN>",
         u"Caf\u00E9 \u20AC Joe\u2019s"},
        {"UTF-16 with BOM", QByteArray("\xFF\xFE") + Utf16Le(kWide), u"Caf\u00E9"},
    };
    for (const auto& c : cases) {
        TOFXParser parser;
        const TRunResult r = Parse(parser, c.Bytes);
        ASSERT_EQ(r.Lines.size(), 1u) << c.Name;
        EXPECT_EQ(r.Lines[0]->Payee(), QString::fromUtf16(c.Payee)) << c.Name;
        // DecodeStatementBytes alone must already yield text that contains the payee.
        EXPECT_TRUE(TOFXParser::DecodeStatementBytes(c.Bytes).contains(QString::fromUtf16(c.Payee)))
            << c.Name;
    }
}

TEST(OFXParser, FilesAndStreams) {
    test::TTempDir dir;
    const QString path = dir.Path(QStringLiteral("s.qfx"));
    test::WriteBytes(path, Bank("<STMTTRN><FITID>1</STMTTRN>"));

    std::vector<std::pair<int, int>> calls;
    const TLoadCallback load = [&](int mode, int progress) {
        calls.emplace_back(mode, progress);
        return true;
    };
    TOFXParser parser;
    EXPECT_EQ(parser.ParseFile(path, load, {}), 1);
    EXPECT_EQ(parser.Accounts().front()->FileName, path);

    calls.clear();
    // A missing file still gets its lmStart and lmFinished calls, with no progress calls between
    // them.
    EXPECT_EQ(parser.ParseFile(dir.Path(QStringLiteral("missing.ofx")), load, {}), 0);
    EXPECT_EQ(parser.Status(), TOFXStatus::Unreadable);
    EXPECT_TRUE(parser.Accounts().empty()) << "the last run's accounts are gone";
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{lmStart, 0}, {lmFinished, 0}}));

    QFile closed(path);
    // A QFile that was never opened is Unreadable too.
    EXPECT_EQ(parser.ParseStream(closed, path, load, {}), 0);
    EXPECT_EQ(parser.Status(), TOFXStatus::Unreadable);
}

TEST(OFXParser, TooManyTransactionsDeliverNothing) {
    TOFXParser parser;
    // With a limit of 2, a statement of three transactions is rejected whole rather than cut
    // short. A count equal to the limit is allowed, as the second run with 3 shows, and the reused
    // parser reports the status of its latest run only.
    parser.SetMaxTransactions(2);
    const QByteArray three = Bank("<STMTTRN></STMTTRN><STMTTRN></STMTTRN><STMTTRN></STMTTRN>");
    const TRunResult r = Parse(parser, three);
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(r.Lines.empty());
    EXPECT_EQ(parser.Status(), TOFXStatus::TooLarge);
    ExpectFramed(r);

    parser.SetMaxTransactions(3);
    EXPECT_EQ(Parse(parser, three).Count, 3);
    EXPECT_EQ(parser.Status(), TOFXStatus::Ok);
}

TEST(OFXParser, SurvivesMalformedInput) {
    QByteArray deep = "<OFX><STMTRS>";
    // 20000 repeats of three opening tags that are never closed build deep nesting.
    for (int i = 0; i < 20000; ++i)
        deep += "<STMTTRN><INVTRAN><BUYSTOCK>";
    const QByteArray noClose = "<OFX><STMTRS><STMTTRN><NAME>" + QByteArray(200000, 'x');
    const QByteArray oneLongTag = "<OFX><" + QByteArray(300000, 'A');
    const QByteArray strays = "<OFX>" + QByteArray(100000, '>') + "<STMTRS><STMTTRN></STMTTRN>";
    // A static array keeps the NUL bytes. The size less one drops only the terminator, because a
    // QByteArray built from a plain char pointer would stop at the first NUL.
    static const char kNul[] = "<OFX>\0<STMTRS>\0<STMTTRN>\0</STMTTRN>";
    const struct {
        const char* Name;
        QByteArray Text;
        int Count;
    } cases[] = {
        {"nesting without end", deep, 40000 - 1},
        {"a value to the end", noClose, 0},
        {"a tag to the end", oneLongTag, 0},
        {"stray brackets", strays, 1},
        {"brackets only", "<OFX><<<<>>>><><></><", 0},
        {"NUL bytes", QByteArray(kNul, sizeof(kNul) - 1), 1},
        {"an empty tag", "<OFX><STMTRS><><STMTTRN></></STMTTRN>", 1},
        {"invalid UTF-8 and CP1252 gaps", "<OFX><STMTRS><STMTTRN><NAME>\x81\x8D\xC3</STMTTRN>", 1},
        {"investment names as substrings", "<OFX><STMTRS><IN></IN><E><T></STMTRS>", 3},
    };
    // The count pins what the parser recovers from each shape. Delivered lines must equal that
    // count, and the callbacks must still be framed.
    for (const auto& c : cases) {
        TOFXParser parser;
        const TRunResult r = Parse(parser, c.Text);
        EXPECT_EQ(r.Count, c.Count) << c.Name;
        EXPECT_EQ(static_cast<int>(r.Lines.size()), c.Count) << c.Name;
        ExpectFramed(r);
    }
}

// The real statements: each one is read to its end, and a few are checked by hand.
class OFXSamples : public testing::Test {
protected:
    // The folder comes from the QUILLORY_SAMPLES environment variable. When it is unset or has no
    // ofx folder, every sample test is skipped; the security registry is cleared because
    // investment samples fill it.
    void SetUp() override {
        const QByteArray root = qgetenv("QUILLORY_SAMPLES");
        FFolder = QDir(QString::fromLocal8Bit(root) + QStringLiteral("/ofx"));
        if (root.isEmpty() || !FFolder.exists())
            GTEST_SKIP() << "QUILLORY_SAMPLES/ofx is not there: no real statements to read";
        TSecurities::Clear();
    }
    void TearDown() override { TSecurities::Clear(); }

    TRunResult Read(TOFXParser& parser, const char* name) {
        return Parse(parser, test::ReadBytes(FFolder.filePath(QString::fromLatin1(name))));
    }

    QDir FFolder;
};

TEST_F(OFXSamples, EveryFileIsReadToTheEnd) {
    // Transactions per file; files missing here have none (sign-on only, account lists,
    // positions, damaged files).
    const std::map<QString, int> counts = {
        {"autosync__accented_characters_latin1.ofx", 1},
        {"autosync__apostrophe.ofx", 1},
        {"autosync__checking-payee-match.ofx", 1},
        {"autosync__checking_order.ofx", 3},
        {"autosync__comments.ofx", 2},
        {"autosync__cusip.ofx", 2},
        {"autosync__fidelity-one-dtsettle.ofx", 17},
        {"autosync__fidelity.ofx", 17},
        {"autosync__fidelity_fee.ofx", 5},
        {"autosync__income.ofx", 1},
        {"autosync__no-institution.ofx", 3},
        {"bcimport__amex.ofx", 3},
        {"bcimport__checking-emptyledgerbal.ofx", 3},
        {"bcimport__checking2.ofx", 13},
        {"bcimport__fidelity-ira.ofx", 10},
        {"bcimport__fidelity_treasury.ofx", 3},
        {"bcimport__investment_buy_sell_income.ofx", 20},
        {"libofx__another-example.xml", 1},
        {"libofx__example-listing1.xml", 2},
        {"libofx__example-listing2.xml", 2},
        {"libofx__ofx-2.1.1-sect-13.12.ofx", 2},
        {"libofx__ofx-2.1.1-sect-13.13.ofx", 3},
        {"libofx__ofx-2.1.1-sect-16.5.3.2.ofx", 3},
        {"libofx__ofx-2.1.1-sect-16.5.4.2.ofx", 1},
        {"libofx__ofx-2.1.1-sect-16.5.6.2.ofx", 1},
        {"libofx__ofx-2.1.1-sect-16.5.6.5.ofx", 1},
        {"libofx__ofx_spec160_stmtrs_example.sgml", 2},
        {"libofx__ofx_spec201_stmtrs_example.xml", 2},
        {"oca__test_ofx.ofx", 4},
        {"oca__test_ofx_iban.ofx", 4},
        {"oca__test_ofx_wrong.ofx", 4},
        {"ofxparse__anzcc.ofx", 1},
        {"ofxparse__bank_medium.ofx", 3},
        {"ofxparse__checking.ofx", 3},
        {"ofxparse__fail_nice_date_missing.ofx", 3},
        {"ofxparse__fail_nice_decimal_error.ofx", 1},
        {"ofxparse__fail_nice_empty_balance.ofx", 1},
        {"ofxparse__fidelity-savings.ofx", 4},
        {"ofxparse__fidelity.ofx", 17},
        {"ofxparse__investment_401k.ofx", 3},
        {"ofxparse__investment_medium.ofx", 3},
        {"ofxparse__ofx-v102-empty-tags.ofx", 1},
        {"ofxparse__suncorp.ofx", 1},
        {"ofxparse__tiaacref.ofx", 1},
        {"ofxparse__vanguard.ofx", 1},
        {"ofxparse__vanguard401k.ofx", 5},
        {"ofxtools__br_nubank_cc.ofx", 6},
        {"ofxtools__invstmtrs.ofx", 2},
        {"ofxtools__stmtrs.ofx", 2},
        {"ofxtools__stmtrs_euro.ofx", 2},
        {"reds__360Checking.qfx", 4},
        {"reds__OfxDownload-401k.qfx", 5},
        {"reds__OfxDownload.qfx", 2},
        {"reds__etrade_09092023.QFX", 4},
        {"reds__no_seclist.qfx", 1},
        {"reds__no_ticker.qfx", 1},
        {"reds__ofxstatementGenerated.n26.ofx", 1},
        {"reds__transactions.qfx", 2},
        {"reds__with_ticker.qfx", 1},
    };
    // Every file in the folder is read, in name order, and a file absent from the map must give no
    // transaction.
    const QStringList files = FFolder.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int statements = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        TOFXParser parser;
        // The names go through toLatin1, so a sample file name must be Latin-1 to be found.
        const TRunResult r = Read(parser, name.toLatin1().constData());
        const auto it = counts.find(name);
        const int expected = it == counts.end() ? 0 : it->second;
        EXPECT_EQ(r.Count, expected);
        EXPECT_EQ(static_cast<int>(r.Lines.size()), r.Count);
        EXPECT_NE(parser.Status(), TOFXStatus::Cancelled);
        ExpectFramed(r);
        for (const auto& t : r.Lines) {
            // Plausible records: in the account they came with, one side of the amount only,
            // a date in a sensible range unless the file gives none that can be read.
            ASSERT_NE(t->Account(), nullptr);
            EXPECT_TRUE(t->AmountIn() == 0 || t->AmountOut() == 0);
            EXPECT_GE(t->AmountIn(), 0);
            EXPECT_GE(t->AmountOut(), 0);
            if (t->Date() != 0) {
                EXPECT_GE(t->Date(), Day(1990, 1, 1));
                EXPECT_LT(t->Date(), Day(2030, 1, 1));
            }
        }
        // Every listed count is above 0, so comparing this tally with the map size also fails when
        // a listed file is missing from the folder.
        statements += r.Count > 0;
    }
    EXPECT_EQ(statements, static_cast<int>(counts.size()));
}

TEST_F(OFXSamples, ACheckingStatementByHand) {
    TDecimalSeparator dot(u'.');
    TOFXParser parser;
    const TRunResult r = Read(parser, "ofxparse__checking.ofx");
    ASSERT_EQ(r.Lines.size(), 3u);
    const TParsedAccount& account = *parser.Accounts().front();
    EXPECT_EQ(account.AccountID, u"1452687~7");
    EXPECT_EQ(account.BankID, u"5472369148");
    EXPECT_EQ(account.AccountType, atChequing);
    // The available balance follows the ledger balance and takes its place.
    EXPECT_EQ(account.RawBalance, u"75.99");

    EXPECT_EQ(r.Lines[0]->Date(), Day(2011, 3, 31, 12));
    EXPECT_EQ(r.Lines[0]->AmountIn(), 0.01);
    EXPECT_EQ(r.Lines[0]->Reference(), u"0000486");
    EXPECT_EQ(r.Lines[0]->Payee(), u"DIVIDEND EARNED FOR PERIOD OF 03");
    EXPECT_EQ(r.Lines[1]->Date(), Day(2011, 4, 5, 12));
    EXPECT_EQ(r.Lines[1]->AmountOut(), 34.51);
    EXPECT_EQ(r.Lines[1]->Memo(), u"AUTOMATIC WITHDRAWAL, ELECTRIC BILL WEB(S )");
    EXPECT_EQ(r.Lines[2]->AmountOut(), 25);
    EXPECT_EQ(r.Lines[2]->CheckNum(), u"319");
    EXPECT_EQ(r.Lines[2]->TransType(), u"CHECK");
}

TEST_F(OFXSamples, ABankAndACreditCardStatementInOneXmlFile) {
    TOFXParser parser;
    const TRunResult r = Read(parser, "libofx__ofx-2.1.1-sect-16.5.3.2.ofx");
    ASSERT_EQ(r.Lines.size(), 3u);
    ASSERT_EQ(parser.Accounts().size(), 2u);
    EXPECT_EQ(parser.Accounts()[0]->AccountID, u"123456");
    EXPECT_EQ(parser.Accounts()[0]->AccountType, atChequing);
    EXPECT_EQ(parser.Accounts()[1]->AccountID, u"123412341234");
    EXPECT_EQ(parser.Accounts()[1]->AccountType, atCreditCard);

    EXPECT_EQ(r.Lines[0]->Payee(), u"FrogKick Scuba Gear");
    EXPECT_EQ(r.Lines[0]->AmountOut(), 80);
    EXPECT_EQ(r.Lines[0]->Date(), Day(2005, 8, 24, 8));
    EXPECT_EQ(r.Lines[1]->Payee(), u"Interest Charge");
    EXPECT_EQ(r.Lines[1]->AmountOut(), 23);
    // Lines arrive account after account, and the second one already belongs to the card account.
    EXPECT_EQ(r.Lines[1]->Account(), parser.Accounts()[1].get());
    EXPECT_EQ(r.Lines[2]->Payee(), u"Payment - Thank You");
    EXPECT_EQ(r.Lines[2]->AmountIn(), 350);
}

TEST_F(OFXSamples, OddlyWrittenStatementsByHand) {
    {
        // The whole body on one line; securities listed after the statement.
        TOFXParser parser;
        const TRunResult r = Read(parser, "ofxparse__fidelity.ofx");
        ASSERT_EQ(r.Lines.size(), 17u);
        EXPECT_EQ(r.Lines[0]->InvestmentAction(), u"BUYSTOCK");
        EXPECT_EQ(r.Lines[0]->AmountOut(), 2571.45);
        EXPECT_EQ(r.Lines[0]->SecurityName(), u"INTEL CORP");
        EXPECT_EQ(r.Lines[14]->TransType(), u"DEP");
        EXPECT_EQ(r.Lines[14]->AmountIn(), 0.24);
    }
    {
        // Each value on the line after its tag, closed; a stray </BANKTRANLIST> between.
        TOFXParser parser;
        const TRunResult r = Read(parser, "reds__transactions.qfx");
        ASSERT_EQ(r.Lines.size(), 2u);
        EXPECT_EQ(r.Lines[0]->AmountOut(), 55);
        EXPECT_EQ(r.Lines[0]->Payee(), u"Transfer to savings account");
        EXPECT_EQ(r.Lines[0]->Date(), Day(2019, 1, 9, 12, 11, 12));
        EXPECT_EQ(r.Lines[1]->AmountOut(), 1000);
    }
    {
        // Decimal commas in the amounts.
        TOFXParser parser;
        const TRunResult r = Read(parser, "ofxtools__stmtrs_euro.ofx");
        ASSERT_EQ(r.Lines.size(), 2u);
        EXPECT_EQ(r.Lines[0]->AmountOut(), 200);
        EXPECT_EQ(r.Lines[1]->AmountOut(), 300);
    }
    {
        // Windows-1252 byte in the payee; a bare & in SGML data.
        TOFXParser parser;
        ASSERT_EQ(Read(parser, "autosync__accented_characters_latin1.ofx").Lines.size(), 1u);
        // The same parser reads the file again; each Read is a separate run, so earlier results do
        // not carry over.
        EXPECT_EQ(Read(parser, "autosync__accented_characters_latin1.ofx").Lines[0]->Payee(),
                  u"Virement Interac \u00E0: Jean");
        EXPECT_EQ(Read(parser, "libofx__example-listing1.xml").Lines[0]->Payee(), u"GROCER A & Z");
    }
    {
        // An empty date and 31 February: no date; the amounts are still read.
        TOFXParser parser;
        const TRunResult r = Read(parser, "ofxparse__fail_nice_date_missing.ofx");
        ASSERT_EQ(r.Lines.size(), 3u);
        EXPECT_EQ(r.Lines[1]->Date(), 0);
        EXPECT_EQ(r.Lines[2]->Date(), 0);
        EXPECT_EQ(r.Lines[2]->AmountIn(), 200);
    }
}

} // namespace
} // namespace quillory
