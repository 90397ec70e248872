/*
 * Tests the OFX statement reader by feeding it bytes, files, streams and string lists, then
 * checking the accounts, statement lines, status and load-callback calls it produces. The parse
 * helper wraps parseBytes and records every callback call in a RunResult. It files each progress
 * value by whether a line had been delivered yet, and it lets a test's Answer stop the run.
 * expectFramed checks the lmStart…lmFinished frame, and Snapshot turns a line into one comparable
 * value so runs over different encodings can be compared whole. Tests that touch the shared
 * Securities registry clear it before and after, and the OfxSamples fixture reads real files from
 * a folder named by an environment variable.
 */
#include "import/amount_recognizer.h"
#include "import/ofx_reader.h"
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

using Line = std::shared_ptr<StatementLine>;

// The prefix comes from the compile-time QUILLORY_TEST_DATA macro. The name is read as Latin-1, so
// only plain ASCII file names are meant.
QString dataFile(const char* name) {
    return QStringLiteral(QUILLORY_TEST_DATA "/ofx/") + QString::fromLatin1(name);
}

// Sets the user's decimal separator for one test.
class DecimalSeparator {
public:
    // Every reading of amounts and of date fractions below depends on this setting, so tests that
    // assert exact numbers set it first.
    explicit DecimalSeparator(QChar separator) { setUserDecimalSeparator(separator); }
    // The destructor always writes a null QChar, not the separator that was in force before. With
    // nested instances the inner one's end does not bring back the outer one's value.
    ~DecimalSeparator() { setUserDecimalSeparator(QChar()); }
};

// One run of a parser, with everything its callbacks saw.
struct RunResult {
    // The value parseBytes returns, which is the number of transactions the reader reports, not
    // necessarily the number delivered.
    int count = 0;
    std::vector<Line> lines;
    // Every call in order, including lmStart and lmFinished, as given to the callback.
    std::vector<std::pair<int, int>> calls; // (loadmode, progress)
    std::vector<int> readingProgress;       // lmProgress before the first line was delivered
    std::vector<int> deliveryProgress;      // and after
};

// Answers the load callback: true goes on, false stops. Gets the call and the lines so far.
using Answer = std::function<bool(int loadmode, int progress, std::size_t delivered)>;

// Each call is stored before the answer is asked, so the call that stops the run is still in
// calls. Where a progress value goes depends on result.lines at that moment: with no line
// delivered yet it lands in readingProgress, and otherwise in deliveryProgress.
RunResult parse(OfxReader& parser, const QByteArray& text, const Answer& answer = {}) {
    RunResult result;
    // The fixed path is what accounts record as fileName, and what credit-card accounts take as
    // their name in the tests below.
    result.count = parser.parseBytes(
        text, QStringLiteral("/home/me/statement.ofx"),
        [&](int mode, int progress) {
            result.calls.emplace_back(mode, progress);
            if (mode == lmProgress)
                (result.lines.empty() ? result.readingProgress : result.deliveryProgress)
                    .push_back(progress);
            // With no answer given, every call returns true and the run goes to its end. Otherwise
            // the answer also sees how many lines had arrived when the call was made.
            return !answer || answer(mode, progress, result.lines.size());
        },
        [&](const Line& line) { result.lines.push_back(line); });
    return result;
}

// A bank statement around the given transactions, in the SGML form.
QByteArray bank(const QByteArray& transactions) {
    // The wrapper opens one STMTRS with CURDEF USD and account 42 of type CHECKING, so
    // transactions without their own currency fall back to USD. The transactions sit on their own
    // line inside BANKTRANLIST.
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
           "<CURDEF>USD\n<BANKACCTFROM><ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
           "<BANKTRANLIST>\n" +
           transactions + "\n</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// Turns a DayNumber back into a QDateTime, so failed checks print a readable date and time.
QDateTime when(DayNumber day) {
    return dayNumberToDateTime(day);
}
// Builds the expected DayNumber from a local date and time, midnight by default. Fractions of a
// day are added as seconds/86400, as in the ofxStrToDate cases.
DayNumber day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return dateTimeToDayNumber(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

// Every call pattern ends with lmFinished, whatever happened before.
void expectFramed(const RunResult& r) {
    // A run needs at least a start call and a finish call. Only the calls strictly between them,
    // from index 1 up to size-2, must be progress calls, and there may be none.
    ASSERT_GE(r.calls.size(), 2u);
    EXPECT_EQ(r.calls.front(), std::make_pair(lmStart, 0));
    EXPECT_EQ(r.calls.back(), std::make_pair(lmFinished, 0));
    for (std::size_t i = 1; i + 1 < r.calls.size(); ++i)
        EXPECT_EQ(r.calls[i].first, lmProgress) << "call " << i;
}

// The fields the import reads, and a few more, as one comparable value.
struct Snapshot {
    // The defaulted operator== compares every field, doubles exactly, so two runs match only if
    // they agree bit for bit on each amount, date and rate.
    int row;
    DayNumber date, initiatedDate, settleDate, tradeDate;
    double in, out, rate;
    bool hasAmount;
    QString payee, memo, rawName, rawMemo, reference, reference2, checkNum, transType, currency;
    QString accountID;
    // Holds 255 when the line has no account (see snap), so a missing account still compares.
    std::uint8_t accountType;
    bool operator==(const Snapshot&) const = default;
};

// The account fields are read only when account() is set. Otherwise they fall back to an empty ID
// and type 255, so a line with no account still gives a full snapshot.
Snapshot snap(const Line& t) {
    return {t->row(),
            t->date(),
            t->initiatedDate(),
            t->settleDate(),
            t->tradeDate(),
            t->amountIn(),
            t->amountOut(),
            t->rate(),
            t->hasAmount(),
            t->payee(),
            t->memo(),
            t->rawName(),
            t->rawMemo(),
            t->reference(),
            t->reference2(),
            t->checkNum(),
            t->transType(),
            t->currency(),
            t->account() ? t->account()->accountID : QString(),
            t->account() ? t->account()->accountType : std::uint8_t(255)};
}

// Keeps the delivery order, so comparing two vectors also checks that the lines came in the same
// order.
std::vector<Snapshot> snaps(const std::vector<Line>& lines) {
    std::vector<Snapshot> out;
    for (const auto& line : lines)
        out.push_back(snap(line));
    return out;
}

// The main SGML sample: one account, four lines that cover entity handling, continued values,
// foreign currency and a line with no date.
TEST(OFXParser, ReadsASgmlBankStatement) {
    DecimalSeparator dot(u'.');
    OfxReader parser;
    // The file is read under a dot separator, so amounts like 12.5 and 1.25 are read as written.
    const RunResult r = parse(parser, test::readBytes(dataFile("bank_sgml.ofx")));
    EXPECT_EQ(parser.status(), OfxStatus::Ok);
    ASSERT_EQ(r.count, 4);
    ASSERT_EQ(r.lines.size(), 4u);
    expectFramed(r);

    ASSERT_EQ(parser.accounts().size(), 1u);
    const StatementAccount& account = *parser.accounts().front();
    EXPECT_EQ(account.accountID, u"0123456789");
    EXPECT_EQ(account.bankID, u"121000358");
    EXPECT_EQ(account.branchID, u"007");
    EXPECT_EQ(account.currency, u"USD");
    EXPECT_EQ(account.accountType, atChequing);
    EXPECT_EQ(account.accountRawType, u"CHECKING");
    EXPECT_EQ(account.accountName, u"") << "the account type clears the name";
    EXPECT_EQ(account.rawBalance, u"1234.56");
    EXPECT_EQ(account.fileName, u"/home/me/statement.ofx");
    EXPECT_TRUE(account.financialOrganization.isEmpty()) << "sign-on fields are outside";

    const Line& t1 = r.lines[0];
    EXPECT_EQ(t1->row(), 1);
    // A line's account is the very object held in accounts(), not a copy, so the lines point into
    // the reader's own account list.
    EXPECT_EQ(t1->account(), &account);
    EXPECT_EQ(when(t1->date()), QDateTime(QDate(2024, 3, 4), QTime(12, 0)));
    EXPECT_EQ(t1->initiatedDate(), t1->date());
    EXPECT_EQ(t1->amountOut(), 12.5) << "a leaf followed at once by the next tag";
    EXPECT_EQ(t1->amountIn(), 0);
    EXPECT_EQ(t1->reference(), u"1001");
    EXPECT_EQ(t1->payee(), u"A&P STORES");
    EXPECT_EQ(t1->rawName(), u"A&P STORES");
    EXPECT_EQ(t1->memo(), u"Sale &lt;42&gt;") << "only &amp; is decoded";
    EXPECT_EQ(t1->transType(), u"DEBIT");
    // transactionType is a number apart from the raw TRNTYPE text kept in transType.
    EXPECT_EQ(t1->transactionType(), 0);

    const Line& t2 = r.lines[1];
    EXPECT_EQ(when(t2->date()), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    // initiatedDate takes DTUSER, 5 March, while date keeps the posted 6 March. Settle and trade
    // dates, absent here, take the date.
    EXPECT_EQ(t2->initiatedDate(), day(2024, 3, 5));
    EXPECT_EQ(t2->settleDate(), t2->date());
    EXPECT_EQ(t2->tradeDate(), t2->date());
    EXPECT_EQ(t2->amountOut(), 1250);
    EXPECT_EQ(t2->checkNum(), u"319");
    EXPECT_EQ(t2->reference2(), u"R-77");
    EXPECT_EQ(t2->payee(), u"SPRINGFIELDELECTRIC") << "continued lines join without a blank";
    EXPECT_EQ(t2->notes(), u"Invoice 7 R-77");

    const Line& t3 = r.lines[2];
    EXPECT_EQ(t3->date(), day(2024, 3, 10)) << "only DTUSER: it is the date";
    EXPECT_EQ(t3->amountIn(), 2000);
    EXPECT_EQ(t3->rate(), 1.25);
    EXPECT_EQ(t3->currency(), u"CAD");
    EXPECT_EQ(r.lines[0]->currency(), u"USD") << "falls back to the account's";

    const Line& t4 = r.lines[3];
    // A DayNumber of 0 stands for no date throughout these tests.
    EXPECT_EQ(t4->date(), 0) << "no date at all";
    EXPECT_EQ(t4->amountIn(), 0);
    EXPECT_EQ(t4->amountOut(), 0);
    EXPECT_TRUE(t4->hasAmount()) << "0.00 is recorded as money out";
    EXPECT_EQ(t4->payee(), u"STORE 42") << "tidied before delivery";
    EXPECT_EQ(t4->memo(), u"STORE 42 POS PURCHASE 0417");
    EXPECT_EQ(t4->row(), 4);

    // Progress while reading counts the transactions recorded so far; while delivering, the
    // position of each line in its account.
    ASSERT_FALSE(r.readingProgress.empty());
    EXPECT_EQ(r.readingProgress.front(), 0);
    EXPECT_EQ(r.readingProgress.back(), 4);
    EXPECT_TRUE(std::is_sorted(r.readingProgress.begin(), r.readingProgress.end()));
    // There is one progress call per delivered line, giving its position from 0. The 0 lands here
    // rather than in readingProgress only because the first line was handed over before its
    // progress call.
    EXPECT_EQ(r.deliveryProgress, (std::vector<int>{0, 1, 2, 3}));
}

// Each variant is read by a fresh reader and must give snapshots equal to the plain SGML run: the
// XML form of the same statement, CR LF and bare CR line ends, and a UTF-8 byte order mark.
TEST(OFXParser, XmlFormAndOtherLineEndsGiveTheSameStatement) {
    DecimalSeparator dot(u'.');
    OfxReader sgmlParser;
    const QByteArray sgml = test::readBytes(dataFile("bank_sgml.ofx"));
    const auto expected = snaps(parse(sgmlParser, sgml).lines);
    ASSERT_EQ(expected.size(), 4u);

    QByteArray crlf = sgml;
    // QByteArray::replace changes every newline, so the header lines and the body both end in CR
    // LF.
    crlf.replace("\n", "\r\n");
    QByteArray cr = sgml;
    cr.replace("\n", "\r");
    const std::pair<const char*, QByteArray> variants[] = {
        {"XML", test::readBytes(dataFile("bank_xml.ofx"))},
        {"CR LF", crlf},
        {"CR", cr},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + sgml},
    };
    for (const auto& [name, bytes] : variants) {
        OfxReader parser;
        EXPECT_EQ(snaps(parse(parser, bytes).lines), expected) << name;
    }

    // The lines of a file handed over as a list.
    OfxReader listParser;
    std::vector<Line> lines;
    // Splitting on newlines drops them, so parseStrings must treat each list entry as one line of
    // the file.
    const QStringList list = QString::fromLatin1(sgml).split(u'\n');
    // An empty load callback is passed; the returned count must still be 4.
    EXPECT_EQ(listParser.parseStrings(list, QStringLiteral("/home/me/statement.ofx"), {},
                                      [&](const Line& t) { lines.push_back(t); }),
              4);
    EXPECT_EQ(snaps(lines), expected);
}

// A tag name broken by a line break and indent ("TRN" then "  AMT") must read as TRNAMT. A name
// spread over two lines is trimmed at each end and joined with no blank, giving ACMEHARDWARE.
// Blank lines before a memo are dropped. Tags in lower or mixed case, with closing tags in another
// case, still match.
TEST(OFXParser, TagsAndValuesAcrossLinesReadAsIfTheLinesWereJoined) {
    OfxReader parser;
    const RunResult r = parse(parser, bank("<STMTTRN><TRN\n  AMT>-5.25\n<NAME>  ACME   \n"
                                           "  HARDWARE  <MEMO>\n\nnote\n</STMTTRN>\n"
                                           "<stmttrn><trnamt>7</STMTTRN>"
                                           "<StmtTrn><TrnAmt>8<dtPosted>20240105</StmtTrn>"));
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]->amountOut(), 5.25);
    EXPECT_EQ(r.lines[0]->payee(), u"ACMEHARDWARE");
    EXPECT_EQ(r.lines[0]->memo(), u"note");
    EXPECT_EQ(r.lines[1]->amountIn(), 7) << "tags are upper-cased";
    EXPECT_EQ(when(r.lines[2]->date()), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
}

// Each case is one transaction with the fields given. Reading the cases in order: with only
// DTSETTLE and DTTRADE, date and initiated take settle and trade keeps its own. With only DTTRADE,
// all four take it. An empty DTPOSTED lets DTUSER fill all four. An impossible DTPOSTED (31
// February) leaves date, settle and trade at 0 while DTUSER still sets initiated. With no date
// tag, everything stays 0.
TEST(OFXParser, DatesFallBackInOrder) {
    const struct {
        const char* fields;
        DayNumber date, initiated, settle, trade;
    } cases[] = {
        {"<DTPOSTED>20240105<DTUSER>20240104<DTSETTLE>20240106<DTTRADE>20240103", day(2024, 1, 5),
         day(2024, 1, 4), day(2024, 1, 6), day(2024, 1, 3)},
        {"<DTSETTLE>20240106<DTTRADE>20240103", day(2024, 1, 6), day(2024, 1, 6), day(2024, 1, 6),
         day(2024, 1, 3)},
        {"<DTTRADE>20240103", day(2024, 1, 3), day(2024, 1, 3), day(2024, 1, 3), day(2024, 1, 3)},
        {"<DTPOSTED><DTUSER>20240104", day(2024, 1, 4), day(2024, 1, 4), day(2024, 1, 4),
         day(2024, 1, 4)},
        {"<DTPOSTED>20240231<DTUSER>20240104", 0, day(2024, 1, 4), 0, 0},
        {"<NAME>none", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        OfxReader parser;
        const RunResult r = parse(parser, bank(QByteArray("<STMTTRN>") + c.fields + "</STMTTRN>"));
        ASSERT_EQ(r.lines.size(), 1u) << c.fields;
        const Line& t = r.lines[0];
        EXPECT_EQ(t->date(), c.date) << c.fields;
        EXPECT_EQ(t->initiatedDate(), c.initiated) << c.fields;
        EXPECT_EQ(t->settleDate(), c.settle) << c.fields;
        EXPECT_EQ(t->tradeDate(), c.trade) << c.fields;
        // Every parsed line comes out marked touched, whatever dates it had.
        EXPECT_TRUE(t->isTouched()) << c.fields;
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
    // The expected value comes from parseAmount under the same separator, so the test checks that
    // the reader agrees with it, not fixed numbers. Both separators are tried because texts like
    // "-200,00" and "1.234.56" read differently under each.
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        DecimalSeparator user(separator);
        for (const char* text : amounts) {
            OfxReader parser;
            const RunResult r =
                parse(parser, bank(QByteArray("<STMTTRN><TRNAMT>") + text + "</STMTTRN>"));
            ASSERT_EQ(r.lines.size(), 1u) << text;
            // setAmount on a bare StatementLine shows how a signed amount is split into in and
            // out, giving the two sides to compare.
            StatementLine expected;
            expected.setAmount(parseAmount(QString::fromLatin1(text)));
            EXPECT_EQ(r.lines[0]->amountIn(), expected.amountIn())
                << text << " " << separator.toLatin1();
            EXPECT_EQ(r.lines[0]->amountOut(), expected.amountOut())
                << text << " " << separator.toLatin1();
        }
    }

    OfxReader parser;
    // A single run checks the follow-up rules: TOTAL after TRNAMT, no amount at all, a zero rate
    // with a currency symbol, and a negative rate.
    const RunResult r = parse(parser, bank("<STMTTRN><TRNAMT>-5<TOTAL>8</STMTTRN>"
                                           "<STMTTRN><NAME>no amount</STMTTRN>"
                                           "<STMTTRN><TRNAMT>1<CURRATE>0<CURSYM>EUR</STMTTRN>"
                                           "<STMTTRN><TRNAMT>1<CURRATE>-2</STMTTRN>"));
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0]->amount(), 8) << "the later of TRNAMT and TOTAL wins";
    EXPECT_FALSE(r.lines[1]->hasAmount());
    EXPECT_EQ(r.lines[1]->amountOut(), 0);
    EXPECT_EQ(r.lines[2]->rate(), 1.0) << "a rate must be above 0";
    EXPECT_EQ(r.lines[2]->currency(), u"EUR");
    // A negative rate is refused the same way as zero.
    EXPECT_EQ(r.lines[3]->rate(), 1.0);
}

TEST(OFXParser, ofxStrToDate) {
    const struct {
        const char16_t* text;
        DayNumber expected;
    } cases[] = {
        {u"20240315", day(2024, 3, 15)},
        {u"20240315123045", day(2024, 3, 15, 12, 30, 45)},
        {u"20240315123045.500[-5:EST]", day(2024, 3, 15, 12, 30, 45) + 0.5 / 86400},
        {u"202403151230", day(2024, 3, 15, 12, 30)},
        {u"20240315123045:014", day(2024, 3, 15, 12, 30, 45)},
        {u"20240315[+0:UTC]", day(2024, 3, 15)},
        {u"20240229", day(2024, 2, 29)},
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
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the half-second case needs,
    // since 0.5/86400 is not exact in binary.
    DecimalSeparator dot(u'.');
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(OfxReader::ofxStrToDate(c.text), c.expected)
            << QString::fromUtf16(c.text).toStdString();

    // The fraction of a second is read in the user's format: with a decimal comma it is lost,
    // the date is not.
    DecimalSeparator comma(u',');
    EXPECT_DOUBLE_EQ(OfxReader::ofxStrToDate(u"20240315123045.500"), day(2024, 3, 15, 12, 30, 45));
}

TEST(OFXParser, DecodesOnlyAmpersandEntities) {
    // The entity name is matched in any case: &amp;, &AMP; and &Amp; all become &.
    EXPECT_EQ(OfxReader::decodeOfxText(u"A&amp;P &AMP; B&Amp;C"), u"A&P & B&C");
    // Decoding is one pass: &amp;amp; loses only its first &amp;, and &lt; and &gt; stay as
    // written.
    EXPECT_EQ(OfxReader::decodeOfxText(u"&lt;x&gt; &amp;amp;"), u"&lt;x&gt; &amp;");
}

// Two credit-card statements in one file give two accounts. Lines arrive in file order, and row
// keeps counting across accounts, so b1 is row 3.
TEST(OFXParser, CreditCardStatementsAreDeliveredAccountAfterAccount) {
    const QByteArray text =
        "<OFX><CREDITCARDMSGSRSV1>"
        "<CCSTMTTRNRS><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>1111</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><TRNAMT>-1<FITID>a1</STMTTRN><STMTTRN><TRNAMT>-2<FITID>a2</STMTTRN>"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS>"
        "<CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>2222</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><TRNAMT>-3<FITID>b1</STMTTRN>"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    OfxReader parser;
    const RunResult r = parse(parser, text);
    ASSERT_EQ(r.count, 3);
    ASSERT_EQ(parser.accounts().size(), 2u);
    for (const auto& account : parser.accounts()) {
        EXPECT_EQ(account->accountType, atCreditCard);
        EXPECT_EQ(account->accountRawType, u"CREDITCARD");
        // For credit-card accounts the name is the file path given to parse, unlike the bank
        // sample where it stays empty.
        EXPECT_EQ(account->accountName, u"/home/me/statement.ofx");
    }
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]->reference(), u"a1");
    EXPECT_EQ(r.lines[1]->reference(), u"a2");
    EXPECT_EQ(r.lines[2]->reference(), u"b1");
    EXPECT_EQ(r.lines[2]->row(), 3);
    EXPECT_EQ(r.lines[0]->account()->accountID, u"1111");
    EXPECT_EQ(r.lines[2]->account()->accountID, u"2222");
    EXPECT_EQ(r.lines[2]->currency(), u"EUR");
    // Delivery progress starts again at 0 with each account: two lines in 1111, then one in 2222.
    EXPECT_EQ(r.deliveryProgress, (std::vector<int>{0, 1, 0})) << "positions in each account";
}

TEST(OFXParser, StatementBoundaries) {
    // A statement that closes while its transaction is open keeps that transaction.
    {
        OfxReader parser;
        // The transaction "open" has no closing tag, yet the closing STMTRS records it under
        // account A before B begins.
        const RunResult r =
            parse(parser, "<OFX><STMTRS><ACCTID>A<STMTTRN><TRNAMT>-1<FITID>open</STMTRS>"
                          "<STMTRS><ACCTID>B<STMTTRN><TRNAMT>-2<FITID>next</STMTTRN></STMTRS>");
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0]->reference(), u"open");
        EXPECT_EQ(r.lines[0]->account()->accountID, u"A");
        EXPECT_EQ(r.lines[1]->account()->accountID, u"B");
    }
    // An opening tag within an open statement closes it first; an empty one is dropped.
    {
        OfxReader parser;
        const RunResult r =
            parse(parser, "<OFX><STMTRS><ACCTID>A<STMTTRN><FITID>1<STMTRS><ACCTID>B<STMTTRN>"
                          "<FITID>2</STMTTRN><STMTRS><ACCTID>C</STMTRS><STMTRS><ACCTID>D"
                          "<STMTTRN><FITID>3</STMTTRN></STMTRS></OFX>");
        ASSERT_EQ(r.lines.size(), 3u);
        // The statement for C held no transactions, so only three accounts remain, in file order.
        ASSERT_EQ(parser.accounts().size(), 3u);
        EXPECT_EQ(parser.accounts()[0]->accountID, u"A");
        EXPECT_EQ(parser.accounts()[1]->accountID, u"B");
        EXPECT_EQ(parser.accounts()[2]->accountID, u"D");
    }
    // A transaction list without a statement opens a bank statement; a transaction whose
    // closing tag never comes is not recorded.
    {
        OfxReader parser;
        // BANKTRANLIST with no enclosing statement still gives a chequing account. The second
        // transaction never closes, so count stays 1 and the status is still Ok.
        const RunResult r = parse(parser, "<OFX><BANKTRANLIST><STMTTRN><FITID>1</STMTTRN>"
                                          "<STMTTRN><FITID>2<TRNAMT>-9");
        ASSERT_EQ(r.count, 1);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0]->account()->accountType, atChequing);
        EXPECT_EQ(parser.status(), OfxStatus::Ok);
    }
    // A stray closing tag outside any statement is ignored, and so are the account tags after
    // it: there is no account for them.
    {
        OfxReader parser;
        const RunResult r = parse(parser, "<OFX></STMTRS><ACCTID>X<STMTTRN><FITID>lost</STMTTRN>"
                                          "</CCSTMTRS><STMTRS><STMTTRN><FITID>1</STMTTRN>");
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0]->reference(), u"1");
        // The ACCTID X came while no statement was open, and the transaction "lost" with it, so
        // the one line's account has an empty ID.
        EXPECT_EQ(r.lines[0]->account()->accountID, u"");
    }
}

// Transfer-to tags inside transactions split one credit-card statement into accounts keyed by
// sub-account ID. The statement's account takes the first ID, A. A new ID, B, opens a second
// account that keeps the account ID, type and currency. Transaction 4, with no CCACCTTO, stays
// with the latest account, B.
TEST(OFXParser, TransferToAccountsSplitACreditCardStatement) {
    const QByteArray text = "<OFX><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>9999</CCACCTFROM>"
                            "<STMTTRN><FITID>1<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>2<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>3<CCACCTTO><ACCTID>B</CCACCTTO></STMTTRN>"
                            "<STMTTRN><FITID>4</STMTTRN></CCSTMTRS></OFX>";
    OfxReader parser;
    const RunResult r = parse(parser, text);
    ASSERT_EQ(r.lines.size(), 4u);
    ASSERT_EQ(parser.accounts().size(), 2u);
    const StatementAccount& first = *parser.accounts()[0];
    const StatementAccount& second = *parser.accounts()[1];
    EXPECT_EQ(first.accountID, u"9999");
    EXPECT_EQ(first.subAccountID, u"A");
    EXPECT_EQ(second.accountID, u"9999");
    EXPECT_EQ(second.subAccountID, u"B");
    EXPECT_EQ(second.accountType, atCreditCard);
    EXPECT_EQ(second.currency, u"USD");
    EXPECT_EQ(r.lines[1]->account(), &first);
    EXPECT_EQ(r.lines[2]->account(), &second);
    EXPECT_EQ(r.lines[3]->account(), &second);
}

// BANKACCTTO inside a transaction names the other side of a payment. Its BANKID, ACCTID and
// ACCTTYPE must not change the statement's own account.
TEST(OFXParser, TheOtherSideOfATransferLeavesTheStatementAccountAlone) {
    OfxReader parser;
    const RunResult r =
        parse(parser, "<OFX><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM><STMTTRN>"
                      "<TRNAMT>500<NAME>PAYMENT<BANKACCTTO><BANKID>1<ACCTID>55"
                      "<ACCTTYPE>CHECKING</BANKACCTTO></STMTTRN><STMTTRN><TRNAMT>-3</STMTTRN>"
                      "</CCSTMTRS></OFX>");
    ASSERT_EQ(r.lines.size(), 2u);
    const StatementAccount& account = *parser.accounts().front();
    EXPECT_EQ(account.accountID, u"4111");
    EXPECT_EQ(account.accountType, atCreditCard) << "the payment rule rests on it";
    EXPECT_EQ(account.bankID, u"");
}

// Securities is a shared registry, so it is cleared before this test and again at its end, leaving
// other tests an empty one.
TEST(OFXParser, InvestmentStatementWithSecurities) {
    Securities::clear();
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
    OfxReader parser;
    const RunResult r = parse(parser, text);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(parser.accounts().front()->accountType, atInvestment);
    EXPECT_EQ(parser.accounts().front()->accountID, u"777");

    const Line& buy = r.lines[0];
    EXPECT_EQ(buy->investmentAction(), u"BUYSTOCK");
    // The buy's TOTAL of -130.00 becomes 130 of money out.
    EXPECT_EQ(buy->amountOut(), 130);
    // With both DTTRADE and DTSETTLE given, the date takes settle, 4 January, and tradeDate keeps
    // 2 January.
    EXPECT_EQ(buy->date(), day(2024, 1, 4)) << "settle before trade";
    EXPECT_EQ(buy->tradeDate(), day(2024, 1, 2));
    EXPECT_EQ(buy->quantity(), 10);
    EXPECT_EQ(buy->price(), 12.5);
    EXPECT_EQ(buy->commission(), 4.95);
    EXPECT_EQ(buy->fees(), 0.05);
    EXPECT_EQ(buy->securityID(), u"123456789");
    EXPECT_EQ(buy->securityType(), u"CUSIP");
    // The SECLIST is read after the transactions, yet the line carries its name and ticker,
    // because lines are delivered only once the whole file has been read.
    EXPECT_EQ(buy->securityName(), u"ACME CORP") << "the list comes after the statement";
    EXPECT_EQ(buy->ticker(), u"ACME");
    EXPECT_EQ(buy->memo(), u"YOU BOUGHT");

    EXPECT_EQ(r.lines[1]->investmentAction(), u"INCOME");
    EXPECT_EQ(r.lines[1]->amountIn(), 7.5);
    // A bank transaction wrapped in INVBANKTRAN has no investment action, and its TRNTYPE stays as
    // transType.
    EXPECT_EQ(r.lines[2]->investmentAction(), u"");
    EXPECT_EQ(r.lines[2]->transType(), u"DEP");
    EXPECT_EQ(r.lines[2]->amountIn(), 100);

    // The reader leaves the security in the registry after the run, findable by ID type and ID.
    const Security* security = Securities::findById(u"CUSIP", u"123456789");
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->name, u"ACME CORP");
    Securities::clear();
}

// The LEDGERBAL of 100.00 is the closing balance, and other balances are worked back from it in
// whichever direction the dates run.
TEST(OFXParser, BalancePassFollowsTheStatementsOrder) {
    const auto balances = [](const QByteArray& transactions) {
        OfxReader parser;
        const RunResult r = parse(parser, "<OFX><STMTRS>" + transactions +
                                              "<LEDGERBAL><BALAMT>100.00</LEDGERBAL></STMTRS>");
        std::vector<double> out;
        for (const auto& t : r.lines)
            out.push_back(t->balance());
        return out;
    };
    DecimalSeparator dot(u'.');
    // Oldest first: walked from the end, the last line holds the closing balance.
    EXPECT_EQ(balances("<STMTTRN><DTPOSTED>20240101<TRNAMT>-10</STMTTRN>"
                       "<STMTTRN><DTPOSTED>20240102<TRNAMT>30</STMTTRN>"),
              (std::vector<double>{70, 100}));
    // Newest first: walked from the start.
    EXPECT_EQ(balances("<STMTTRN><DTPOSTED>20240102<TRNAMT>30</STMTTRN>"
                       "<STMTTRN><DTPOSTED>20240101<TRNAMT>-10</STMTTRN>"),
              (std::vector<double>{100, 70}));
}

// The answer refuses only the reading progress call that reports one transaction while nothing has
// been delivered. The reader still delivers that one line, reports Cancelled and ends with
// lmFinished.
TEST(OFXParser, StopWhileReadingDeliversWhatWasRecorded) {
    const QByteArray text = bank("<STMTTRN><FITID>1</STMTTRN><STMTTRN><FITID>2</STMTTRN>"
                                 "<STMTTRN><FITID>3</STMTTRN>");
    OfxReader parser;
    // Stop as soon as the first transaction is recorded.
    const RunResult r = parse(parser, text, [](int mode, int progress, std::size_t delivered) {
        return !(mode == lmProgress && progress == 1 && delivered == 0);
    });
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0]->reference(), u"1");
    EXPECT_EQ(parser.status(), OfxStatus::Cancelled);
    expectFramed(r);
}

// The answer refuses the first progress call made after a line is delivered. All three
// transactions were recorded, but only the first line arrives, and the second statement's line is
// never delivered.
TEST(OFXParser, StopDuringDeliveryEndsItAtOnceAlsoForLaterAccounts) {
    const QByteArray text = "<OFX><CCSTMTRS><STMTTRN><FITID>1</STMTTRN><STMTTRN><FITID>2"
                            "</STMTTRN></CCSTMTRS><CCSTMTRS><STMTTRN><FITID>3</STMTTRN>"
                            "</CCSTMTRS></OFX>";
    OfxReader parser;
    const RunResult r = parse(parser, text, [](int mode, int, std::size_t delivered) {
        return !(mode == lmProgress && delivered > 0);
    });
    EXPECT_EQ(r.count, 3) << "all were recorded";
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(parser.status(), OfxStatus::Cancelled);
    expectFramed(r);
    // The call just before lmFinished is the refused progress 0 that followed the first line, so
    // no later account started delivering.
    EXPECT_EQ(r.calls[r.calls.size() - 2], std::make_pair(lmProgress, 0));
}

// Reading starts at the first <OFX> or <OFC>. Text before it, even a whole STMTRS, is skipped,
// which is why the second case counts 1 rather than 2. The search is case-sensitive: <ofx> and
// <OFXHEADER> count as no start. Empty input is NotOFX, while a bare <OFX> is Ok with nothing in
// it. Every case, failing ones too, must be framed by lmStart and lmFinished.
TEST(OFXParser, FindsTheStartTag) {
    const struct {
        const char* text;
        int count;
        OfxStatus status;
    } cases[] = {
        // The older OFC form: statements in ACCTSTMT, amounts in GENTRN.
        {"<OFC>\n<ACCTSTMT>\n<ACCTFROM><ACCTID>5<ACCTTYPE>0</ACCTFROM>\n<STMTRS>\n<LEDGER>9\n"
         "<STMTTRN>\n<GENTRN><TRNTYPE>1<DTPOSTED>19970108<TRNAMT>-100<FITID>x</GENTRN>\n"
         "<MEMO>Cheque</STMTTRN>\n</STMTRS>\n</ACCTSTMT>\n</OFC>",
         1, OfxStatus::Ok},
        {"garbage <STMTRS><STMTTRN></STMTTRN>\n<OFX><STMTRS><STMTTRN></STMTTRN>", 1, OfxStatus::Ok},
        {"<ofx><STMTRS><STMTTRN></STMTTRN>", 0, OfxStatus::NotOFX},
        {"<OFXHEADER>100<STMTRS><STMTTRN></STMTTRN>", 0, OfxStatus::NotOFX},
        {"", 0, OfxStatus::NotOFX},
        {"<OFX>", 0, OfxStatus::Ok},
    };
    for (const auto& c : cases) {
        OfxReader parser;
        const RunResult r = parse(parser, c.text);
        EXPECT_EQ(r.count, c.count) << c.text;
        EXPECT_EQ(parser.status(), c.status) << c.text;
        expectFramed(r);
    }
}

// Writes each UTF-16 code unit low byte first. Text outside the basic plane would need surrogate
// pairs, which the test strings do not use.
QByteArray utf16Le(std::u16string_view text) {
    QByteArray bytes;
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Each encoding must give the same payee both through parsing and through decodeStatementBytes,
// which returns the decoded text of the whole file.
TEST(OFXParser, DecodesTheStatementsBytes) {
    constexpr std::u16string_view kWide = u"<OFX><STMTRS><STMTTRN><NAME>Caf\u00E9</STMTTRN>";
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* payee;
    } cases[] = {
        {"UTF-8", "<OFX><STMTRS><STMTTRN><NAME>Caf\xC3\xA9 \xE2\x82\xAC</STMTTRN>",
         u"Caf\u00E9 \u20AC"},
        {"Windows-1252", "<OFX><STMTRS><STMTTRN><NAME>Caf\xE9 \x80 Joe\x92s</STMTTRN>",
         u"Caf\u00E9 \u20AC Joe\u2019s"},
        {"UTF-16 with BOM", QByteArray("\xFF\xFE") + utf16Le(kWide), u"Caf\u00E9"},
    };
    for (const auto& c : cases) {
        OfxReader parser;
        const RunResult r = parse(parser, c.bytes);
        ASSERT_EQ(r.lines.size(), 1u) << c.name;
        EXPECT_EQ(r.lines[0]->payee(), QString::fromUtf16(c.payee)) << c.name;
        EXPECT_TRUE(OfxReader::decodeStatementBytes(c.bytes).contains(QString::fromUtf16(c.payee)))
            << c.name;
    }
}

// Each case writes a file and reads it with parseFile, so the header or XML declaration is seen as
// the reader would find it on disk.
TEST(OFXParser, ReadsAFileInTheCharsetItsHeaderDeclares) {
    // "Привет" in Windows-1251 and KOI8-R, "Łódź" in ISO-8859-2.
    const QByteArray cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const QByteArray koi8r = "\xF0\xD2\xC9\xD7\xC5\xD4";
    const QByteArray iso2 = "\xA3\xF3\x64\xBC";
    // A statement of one line whose payee is name, under the header line given.
    const auto sgml = [](const char* header, const QByteArray& name) {
        // The extra header lines go straight after DATA:OFXSGML, inside the SGML header.
        return bank("<STMTTRN><TRNAMT>-1<NAME>" + name + "</STMTTRN>")
            .replace("DATA:OFXSGML\n", "DATA:OFXSGML\n" + QByteArray(header) + "\n");
    };
    const auto xml = [](const char* encoding, const QByteArray& name) {
        const QByteArray body = bank("<STMTTRN><TRNAMT>-1<NAME>" + name + "</NAME></STMTTRN>");
        // An XML declaration with the given encoding replaces the SGML header; the body is kept
        // from <OFX> on.
        return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?>\n" +
               body.sliced(body.indexOf("<OFX>"));
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char16_t* payee;
    } cases[] = {
        {"CHARSET:1251", sgml("ENCODING:USASCII\nCHARSET:1251", cp1251),
         u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"XML encoding=\"KOI8-R\"", xml("KOI8-R", koi8r), u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"XML encoding=\"windows-1251\"", xml("windows-1251", cp1251),
         u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"CHARSET:ISO-8859-2", sgml("CHARSET:ISO-8859-2", iso2), u"\u0141\u00F3d\u017A"},
        // The declaration does not outrank the rule's first steps.
        {"valid UTF-8 stays UTF-8", sgml("CHARSET:1251", "Caf\xC3\xA9"), u"Caf\u00E9"},
        {"CHARSET:1252", sgml("CHARSET:1252", "Caf\xE9 \x80"), u"Caf\u00E9 \u20AC"},
        {"a charset Qt does not know", sgml("CHARSET:NOSUCH", "Caf\xE9"), u"Caf\u00E9"},
        {"CHARSET: in a memo is no header", sgml("VERSION:102", "Caf\xE9<MEMO>CHARSET:1251"),
         u"Caf\u00E9"},
    };
    // All cases share one file name in the temporary folder, each overwriting the last before it
    // is read.
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path(QStringLiteral("declared.ofx"));
        test::writeBytes(path, c.bytes);
        OfxReader parser;
        std::vector<Line> lines;
        parser.parseFile(path, {}, [&](const Line& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->payee(), QString::fromUtf16(c.payee));
    }
}

// One reader is reused for all three reads, so each run must reset what the last one left.
TEST(OFXParser, FilesAndStreams) {
    test::TempDir dir;
    const QString path = dir.path(QStringLiteral("s.qfx"));
    test::writeBytes(path, bank("<STMTTRN><FITID>1</STMTTRN>"));

    std::vector<std::pair<int, int>> calls;
    const LoadCallback load = [&](int mode, int progress) {
        calls.emplace_back(mode, progress);
        return true;
    };
    OfxReader parser;
    EXPECT_EQ(parser.parseFile(path, load, {}), 1);
    // The account records the exact path passed to parseFile.
    EXPECT_EQ(parser.accounts().front()->fileName, path);

    calls.clear();
    EXPECT_EQ(parser.parseFile(dir.path(QStringLiteral("missing.ofx")), load, {}), 0);
    EXPECT_EQ(parser.status(), OfxStatus::Unreadable);
    EXPECT_TRUE(parser.accounts().empty()) << "the last run's accounts are gone";
    // A missing file still gets a start and finish call with no progress between them.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{lmStart, 0}, {lmFinished, 0}}));

    QFile closed(path);
    // The file exists but the QFile was never opened. parseStream gives 0 and Unreadable, so it
    // reads only from an opened device.
    EXPECT_EQ(parser.parseStream(closed, path, load, {}), 0);
    EXPECT_EQ(parser.status(), OfxStatus::Unreadable);
}

// With a limit of 2, three transactions deliver nothing and count 0. With a limit of 3 the same
// text passes, so a count equal to the limit is allowed. The reused reader reports Ok again.
TEST(OFXParser, TooManyTransactionsDeliverNothing) {
    OfxReader parser;
    parser.setMaxTransactions(2);
    const QByteArray three = bank("<STMTTRN></STMTTRN><STMTTRN></STMTTRN><STMTTRN></STMTTRN>");
    const RunResult r = parse(parser, three);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(parser.status(), OfxStatus::TooLarge);
    expectFramed(r);

    parser.setMaxTransactions(3);
    EXPECT_EQ(parse(parser, three).count, 3);
    EXPECT_EQ(parser.status(), OfxStatus::Ok);
}

TEST(OFXParser, SurvivesMalformedInput) {
    QByteArray deep = "<OFX><STMTRS>";
    // 20000 repetitions of three opening tags with no closing tags build very deep nesting.
    for (int i = 0; i < 20000; ++i)
        deep += "<STMTTRN><INVTRAN><BUYSTOCK>";
    // Values and tag names that run to the end of the input, and runs of stray brackets, must
    // still end framed.
    const QByteArray noClose = "<OFX><STMTRS><STMTTRN><NAME>" + QByteArray(200000, 'x');
    const QByteArray oneLongTag = "<OFX><" + QByteArray(300000, 'A');
    const QByteArray strays = "<OFX>" + QByteArray(100000, '>') + "<STMTRS><STMTTRN></STMTTRN>";
    // A static array keeps the inner NUL bytes; taking sizeof minus 1 drops only the final one.
    // Building a QByteArray from the bare pointer would stop at the first NUL.
    static const char kNul[] = "<OFX>\0<STMTRS>\0<STMTTRN>\0</STMTTRN>";
    const struct {
        const char* name;
        QByteArray text;
        int count;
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
    // Each case must give as many delivered lines as counted, and be framed, whatever the input.
    for (const auto& c : cases) {
        OfxReader parser;
        const RunResult r = parse(parser, c.text);
        EXPECT_EQ(r.count, c.count) << c.name;
        EXPECT_EQ(static_cast<int>(r.lines.size()), c.count) << c.name;
        expectFramed(r);
    }
}

// The real statements: each one is read to its end, and a few are checked by hand.
class OfxSamples : public testing::Test {
protected:
    // A skip from SetUp also skips the test body, so these tests pass when the folder is not set
    // or does not exist. The registry is cleared because investment samples add securities to it.
    void SetUp() override {
        const QByteArray root = qgetenv("QUILLORY_SAMPLES");
        m_folder = QDir(QString::fromLocal8Bit(root) + QStringLiteral("/ofx"));
        if (root.isEmpty() || !m_folder.exists())
            GTEST_SKIP() << "QUILLORY_SAMPLES/ofx is not there: no real statements to read";
        Securities::clear();
    }
    void TearDown() override { Securities::clear(); }

    // Reads through parse with no answer, so a sample run is never stopped by the test.
    RunResult read(OfxReader& parser, const char* name) {
        return parse(parser, test::readBytes(m_folder.filePath(QString::fromLatin1(name))));
    }

    QDir m_folder;
};

TEST_F(OfxSamples, EveryFileIsReadToTheEnd) {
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
    const QStringList files = m_folder.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int statements = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        OfxReader parser;
        const RunResult r = read(parser, name.toLatin1().constData());
        const auto it = counts.find(name);
        // A file not in the map must give no transactions at all.
        const int expected = it == counts.end() ? 0 : it->second;
        EXPECT_EQ(r.count, expected);
        EXPECT_EQ(static_cast<int>(r.lines.size()), r.count);
        // Nothing here stops a run, so Cancelled would mean the reader stopped itself.
        EXPECT_NE(parser.status(), OfxStatus::Cancelled);
        expectFramed(r);
        for (const auto& t : r.lines) {
            // Plausible records: in the account they came with, one side of the amount only,
            // a date in a sensible range unless the file gives none that can be read.
            ASSERT_NE(t->account(), nullptr);
            // A line puts money on one side only, and neither side is negative.
            EXPECT_TRUE(t->amountIn() == 0 || t->amountOut() == 0);
            EXPECT_GE(t->amountIn(), 0);
            EXPECT_GE(t->amountOut(), 0);
            if (t->date() != 0) {
                EXPECT_GE(t->date(), day(1990, 1, 1));
                EXPECT_LT(t->date(), day(2030, 1, 1));
            }
        }
        // Counts files that gave at least one line. Since each file must match its map entry, this
        // equals the map size only if every listed file is present in the folder.
        statements += r.count > 0;
    }
    EXPECT_EQ(statements, static_cast<int>(counts.size()));
}

TEST_F(OfxSamples, ACheckingStatementByHand) {
    DecimalSeparator dot(u'.');
    OfxReader parser;
    const RunResult r = read(parser, "ofxparse__checking.ofx");
    ASSERT_EQ(r.lines.size(), 3u);
    const StatementAccount& account = *parser.accounts().front();
    EXPECT_EQ(account.accountID, u"1452687~7");
    EXPECT_EQ(account.bankID, u"5472369148");
    EXPECT_EQ(account.accountType, atChequing);
    // The available balance follows the ledger balance and takes its place.
    EXPECT_EQ(account.rawBalance, u"75.99");

    // Noon, 12:00, on 31 March 2011.
    EXPECT_EQ(r.lines[0]->date(), day(2011, 3, 31, 12));
    EXPECT_EQ(r.lines[0]->amountIn(), 0.01);
    EXPECT_EQ(r.lines[0]->reference(), u"0000486");
    EXPECT_EQ(r.lines[0]->payee(), u"DIVIDEND EARNED FOR PERIOD OF 03");
    EXPECT_EQ(r.lines[1]->date(), day(2011, 4, 5, 12));
    EXPECT_EQ(r.lines[1]->amountOut(), 34.51);
    EXPECT_EQ(r.lines[1]->memo(), u"AUTOMATIC WITHDRAWAL, ELECTRIC BILL WEB(S )");
    EXPECT_EQ(r.lines[2]->amountOut(), 25);
    EXPECT_EQ(r.lines[2]->checkNum(), u"319");
    EXPECT_EQ(r.lines[2]->transType(), u"CHECK");
}

TEST_F(OfxSamples, ABankAndACreditCardStatementInOneXmlFile) {
    OfxReader parser;
    const RunResult r = read(parser, "libofx__ofx-2.1.1-sect-16.5.3.2.ofx");
    ASSERT_EQ(r.lines.size(), 3u);
    ASSERT_EQ(parser.accounts().size(), 2u);
    EXPECT_EQ(parser.accounts()[0]->accountID, u"123456");
    EXPECT_EQ(parser.accounts()[0]->accountType, atChequing);
    EXPECT_EQ(parser.accounts()[1]->accountID, u"123412341234");
    EXPECT_EQ(parser.accounts()[1]->accountType, atCreditCard);

    EXPECT_EQ(r.lines[0]->payee(), u"FrogKick Scuba Gear");
    EXPECT_EQ(r.lines[0]->amountOut(), 80);
    EXPECT_EQ(r.lines[0]->date(), day(2005, 8, 24, 8));
    EXPECT_EQ(r.lines[1]->payee(), u"Interest Charge");
    EXPECT_EQ(r.lines[1]->amountOut(), 23);
    // The second line is the first in the credit-card statement, so it must point at the second
    // account.
    EXPECT_EQ(r.lines[1]->account(), parser.accounts()[1].get());
    EXPECT_EQ(r.lines[2]->payee(), u"Payment - Thank You");
    EXPECT_EQ(r.lines[2]->amountIn(), 350);
}

TEST_F(OfxSamples, OddlyWrittenStatementsByHand) {
    {
        // The whole body on one line; securities listed after the statement.
        OfxReader parser;
        const RunResult r = read(parser, "ofxparse__fidelity.ofx");
        ASSERT_EQ(r.lines.size(), 17u);
        EXPECT_EQ(r.lines[0]->investmentAction(), u"BUYSTOCK");
        EXPECT_EQ(r.lines[0]->amountOut(), 2571.45);
        EXPECT_EQ(r.lines[0]->securityName(), u"INTEL CORP");
        EXPECT_EQ(r.lines[14]->transType(), u"DEP");
        EXPECT_EQ(r.lines[14]->amountIn(), 0.24);
    }
    {
        // Each value on the line after its tag, closed; a stray </BANKTRANLIST> between.
        OfxReader parser;
        const RunResult r = read(parser, "reds__transactions.qfx");
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0]->amountOut(), 55);
        EXPECT_EQ(r.lines[0]->payee(), u"Transfer to savings account");
        EXPECT_EQ(r.lines[0]->date(), day(2019, 1, 9, 12, 11, 12));
        EXPECT_EQ(r.lines[1]->amountOut(), 1000);
    }
    {
        // Decimal commas in the amounts.
        OfxReader parser;
        const RunResult r = read(parser, "ofxtools__stmtrs_euro.ofx");
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0]->amountOut(), 200);
        EXPECT_EQ(r.lines[1]->amountOut(), 300);
    }
    {
        // Windows-1252 byte in the payee; a bare & in SGML data.
        OfxReader parser;
        // The same reader reads the file twice and must give the same payee the second time, so
        // nothing from one run carries over to the next.
        ASSERT_EQ(read(parser, "autosync__accented_characters_latin1.ofx").lines.size(), 1u);
        EXPECT_EQ(read(parser, "autosync__accented_characters_latin1.ofx").lines[0]->payee(),
                  u"Virement Interac \u00E0: Jean");
        // A bare & in the data is kept as written.
        EXPECT_EQ(read(parser, "libofx__example-listing1.xml").lines[0]->payee(), u"GROCER A & Z");
    }
    {
        // An empty date and 31 February: no date; the amounts are still read.
        OfxReader parser;
        const RunResult r = read(parser, "ofxparse__fail_nice_date_missing.ofx");
        ASSERT_EQ(r.lines.size(), 3u);
        // The second and third lines have no readable date, yet they are still delivered with
        // their amounts.
        EXPECT_EQ(r.lines[1]->date(), 0);
        EXPECT_EQ(r.lines[2]->date(), 0);
        EXPECT_EQ(r.lines[2]->amountIn(), 200);
    }
}

} // namespace
} // namespace quillory
