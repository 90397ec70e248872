/*
 * Tests the QIF reader from single lines up to whole files: tag and value splitting, record
 * boundaries, dates read in a chosen order with today as the fallback, amounts from T, U and $
 * lines, split records, sections for accounts, categories, memorized lines, classes and
 * securities, and progress reporting with early stop. Parse wraps ParseStrings and collects every
 * callback and every created account into one TQIFResult. The QIFReader fixture pins the current
 * year to 2024 before each test and restores the date-helper state afterwards. Later tests check
 * who owns the accounts and lines a run creates, file encodings and line endings, and, when an
 * environment variable names them, a directory of sample statements.
 */
#include "import/DateHelper.h"
#include "import/QIFParser.h"
#include "support/temp_home.h"

#include <QDate>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace quillory {
namespace {

// Everything one run hands out.
struct TQIFResult {
    // Count is the value ParseStrings returns; memorized lines are included in it (see
    // SectionsAccountsCategoriesAndMemorized, where three lines plus one memorized line give 4).
    int Count = 0;
    std::vector<std::shared_ptr<TParsedTransaction>> Lines;
    std::vector<std::shared_ptr<TParsedTransaction>> Memorized;
    std::vector<TParsedCategory> Categories;
    // Each progress call is stored as a (mode, value) pair, including the start and finish calls.
    std::vector<std::pair<int, int>> Progress;
    // The accounts the run creates are handed here, and this container keeps them alive after the
    // run.
    TParsedAccounts Accounts;
};

// Parses text; stopAfter > 0 answers "stop" to that progress call.
TQIFResult Parse(const QString& text, const QString& order = QStringLiteral("m/d/y"),
                 int stopAfter = 0) {
    TQIFResult r;
    int calls = 0;
    // The file name part of the path ("bank.qif") becomes the account's FileName, and "EUR"
    // becomes the currency of the accounts the run creates.
    r.Count = TQIFParser::ParseStrings(
        TQIFParser::SplitLines(text), QStringLiteral("/home/me/bank.qif"),
        [&](int mode, int progress) {
            r.Progress.emplace_back(mode, progress);
            // Returning false asks the reader to stop; calls only counts lmProgress calls because
            // of the short-circuit, and with stopAfter 0 it never matches, since calls starts
            // counting at 1.
            return !(mode == lmProgress && ++calls == stopAfter);
        },
        [&](const auto& t) { r.Lines.push_back(t); },
        [&](const TParsedCategory& c) { r.Categories.push_back(c); },
        [&](const auto& t) { r.Memorized.push_back(t); }, {}, order, QStringLiteral("EUR"),
        &r.Accounts);
    return r;
}

// Date() is a day number with a fractional time of day; the conversion keeps only the calendar
// day.
QDate DayOf(const TParsedTransaction& t) {
    return DayNumberToDate(t.Date());
}

class QIFReader : public testing::Test {
protected:
    // Pinning the year to 2024 makes two-digit and apostrophe years resolve the same way on every
    // run.
    void SetUp() override { TDateHelper::InitCurrentYear(2024); }
    // Parsing changes the preferred date format (see the check at the end of
    // DatesFollowTheChosenOrderAndFallBackToToday), so it is set back to m/d/y for the next test.
    void TearDown() override {
        TDateHelper::InitCurrentYear();
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
    }
};

// Cases show trailing blanks trimmed, a sub-tag taken before the colon of "!Type:Bank" and of the
// M line but not of the P line, two-letter tags such as KC and XA, surrounding quotes stripped
// even when the closing one is missing, and an empty line giving all-empty fields; FullValue
// always keeps the text after the tag.
TEST(QIFLine, SplitsTagSubTagAndValue) {
    const struct {
        const char16_t* Line;
        const char16_t* Tag;
        const char16_t* SubTag;
        const char16_t* Value;
        const char16_t* FullValue;
    } cases[] = {
        {u"!Type:Bank ", u"!", u"Type", u"Bank", u"Type:Bank"},
        {u"!Account", u"!", u"", u"Account", u"Account"},
        {u"MInvoice: 7", u"M", u"Invoice", u"7", u"Invoice: 7"},
        {u"PA: B", u"P", u"", u"A: B", u"A: B"},
        {u"KC", u"KC", u"", u"", u""},
        {u"XAsecond line", u"XA", u"", u"second line", u"second line"},
        {u"\"T-12.50\"", u"T", u"", u"-12.50", u"-12.50"},
        {u"\"PQuoted", u"P", u"", u"Quoted", u"Quoted"},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const auto tv = TQIFParser::SplitQIFLine(c.Line);
        SCOPED_TRACE(QString::fromUtf16(c.Line).toStdString());
        EXPECT_EQ(tv.Tag, QString::fromUtf16(c.Tag));
        EXPECT_EQ(tv.SubTag, QString::fromUtf16(c.SubTag));
        EXPECT_EQ(tv.Value, QString::fromUtf16(c.Value));
        EXPECT_EQ(tv.FullValue, QString::fromUtf16(c.FullValue));
    }
}

// The apostrophe form 3/15'24 gives 2024, and the fractional part of the day number is 13/24;
// -12.50 lands on AmountOut, and the running balance from zero is -12.5.
TEST_F(QIFReader, ReadsARecord) {
    const auto r = Parse(QStringLiteral("!Type:Bank\nD3/15'24\nT-12.50\nPGrocer\nLFood\n"
                                        "MWeekly: fruit\nN1001\n^\n"));
    ASSERT_EQ(r.Count, 1);
    ASSERT_EQ(r.Lines.size(), 1u);
    const TParsedTransaction& t = *r.Lines[0];
    EXPECT_EQ(DayOf(t), QDate(2024, 3, 15));
    EXPECT_NEAR(t.Date() - std::floor(t.Date()), 13.0 / 24, 1e-9);
    EXPECT_EQ(t.RawDate(), u"3/15'24");
    EXPECT_EQ(t.AmountOut(), 12.5);
    EXPECT_EQ(t.AmountIn(), 0);
    EXPECT_EQ(t.Payee(), u"Grocer");
    EXPECT_EQ(t.RawJustCategory(), u"Food");
    EXPECT_EQ(t.Memo(), u"Weekly: fruit");
    EXPECT_EQ(t.CheckNum(), u"1001");
    EXPECT_EQ(t.Row(), 1);
    EXPECT_EQ(t.Balance(), -12.5);

    // The "!Type:Bank" header alone creates one account named "Bank" of chequing type.
    ASSERT_EQ(r.Accounts.size(), 1u);
    const TParsedAccount& account = *r.Accounts[0];
    EXPECT_EQ(t.Account(), &account);
    EXPECT_EQ(account.AccountType, atChequing);
    EXPECT_EQ(account.AccountName, u"Bank");
    EXPECT_EQ(account.FileName, u"bank.qif");
    EXPECT_EQ(account.Currency, u"EUR");
}

// Blanks inside the date are removed first, so " 3/15' 4" reads as 2004; a first number above 12
// is read as the day whatever the order, while 04/05 follows the order; text that is not a date,
// and 29 February of a non-leap year, give today.
TEST_F(QIFReader, DatesFollowTheChosenOrderAndFallBackToToday) {
    const struct {
        const char* Date;
        const char* Order;
        QDate Expected;
    } cases[] = {
        {"D 3/15' 4", "m/d/y", QDate(2004, 3, 15)}, // blanks go before recognition
        {"D04/05/2024", "m/d/y", QDate(2024, 4, 5)},
        {"D04/05/2024", "d/m/y", QDate(2024, 5, 4)},
        {"D13/05/2024", "m/d/y", QDate(2024, 5, 13)},
        {"D13/05/2024", "d/m/y", QDate(2024, 5, 13)},
        {"D 8/ 1/97", "m/d/y", QDate(1997, 8, 1)},
        {"Dsoon", "m/d/y", QDate::currentDate()},
        {"D02/29/2023", "m/d/y", QDate::currentDate()},
    };
    for (const auto& c : cases) {
        const auto r = Parse(QString::fromLatin1(c.Date) + QStringLiteral("\nT1\n^\n"),
                             QString::fromLatin1(c.Order));
        ASSERT_EQ(r.Lines.size(), 1u) << c.Date;
        EXPECT_EQ(DayOf(*r.Lines[0]), c.Expected) << c.Date << " " << c.Order;
        // After each parse the preferred format equals the order that was passed in.
        EXPECT_EQ(TDateHelper::PreferredDateFormat(), QString::fromLatin1(c.Order));
    }
}

// Each sub-case parses a new text and replaces r, so the counts below refer to that text alone.
TEST_F(QIFReader, RecordBoundaries) {
    // ^ with text after it ends one record and starts the next.
    auto r = Parse(QStringLiteral("D1/1/2024\nT1\n^D1/2/2024\nT2\n^^\n"));
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(DayOf(*r.Lines[1]), QDate(2024, 1, 2));
    EXPECT_EQ(r.Lines[1]->Amount(), 2);

    // The last record needs no ^.
    r = Parse(QStringLiteral("D1/1/2024\nT1\n^\nD1/3/2024\nT3"));
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[1]->Amount(), 3);

    // A blank line before a cleared-status line ends the record before it.
    r = Parse(QStringLiteral("D1/1/2024\nT1\n\nCX\nD1/4/2024\nT4\n^\n"));
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[1]->Cleared(), u"X");
    EXPECT_EQ(r.Lines[1]->Amount(), 4);

    // Empty records and blank lines make no transactions.
    r = Parse(QStringLiteral("^\n\n^\n\nD1/1/2024\nT5\n^\n\n"));
    EXPECT_EQ(r.Count, 1);
    ASSERT_EQ(r.Accounts.size(), 1u);
    EXPECT_EQ(r.Accounts[0]->Transactions().size(), 1u);

    // A new section ends an open record instead of merging two.
    r = Parse(QStringLiteral("!Type:Bank\nT1\nPFirst\n!Type:CCard\nT2\nPSecond\n^\n"));
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[0]->Payee(), u"First");
    EXPECT_EQ(r.Lines[1]->Payee(), u"Second");
}

// A non-zero T wins over a later U; U applies when T is absent or zero, and it accepts a thousands
// comma; text that is not a number, or "0.00", leaves both sides at 0.
TEST_F(QIFReader, AmountsFromTAndU) {
    const struct {
        const char* Lines;
        double In;
        double Out;
    } cases[] = {
        {"T-12.50\nU-99", 0, 12.5}, // U after a non-zero T changes nothing
        {"U1,234.56", 1234.56, 0},  // U alone sets it
        {"T0\nU7", 7, 0},           {"Tjunk", 0, 0}, {"T0.00", 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = Parse(QString::fromLatin1(c.Lines) + QStringLiteral("\n^\n"));
        ASSERT_EQ(r.Lines.size(), 1u) << c.Lines;
        EXPECT_EQ(r.Lines[0]->AmountIn(), c.In) << c.Lines;
        EXPECT_EQ(r.Lines[0]->AmountOut(), c.Out) << c.Lines;
    }
}

// S opens a split line, E gives its memo and $ its amount; split lines take the parent's payee and
// date, and only the parent is delivered to the callback.
TEST_F(QIFReader, SplitRecordsAreDeliveredOnceAsTheParent) {
    const auto r = Parse(QStringLiteral("!Type:Bank\nD10/11/97\nT-98.05\nPBofA\nLTextbooks\n"
                                        "STextbooks\nEFall term\n$-53.30\n"
                                        "SHousehold\nEWal-Mart\n$-44.75\n^\n"
                                        "D10/12/97\nT-5\nSA\n$0\nSB\n^\n"));
    ASSERT_EQ(r.Count, 2);
    ASSERT_EQ(r.Lines.size(), 2u);

    const TParsedTransaction& split = *r.Lines[0];
    EXPECT_EQ(split.AmountOut(), 98.05);
    EXPECT_TRUE(split.SplitParent());
    ASSERT_EQ(split.Split().size(), 2u);
    const TParsedTransaction& second = *split.Split()[1];
    EXPECT_TRUE(second.SplitPart());
    EXPECT_EQ(second.RawJustCategory(), u"Household");
    EXPECT_EQ(second.Memo(), u"Wal-Mart");
    EXPECT_EQ(second.SplitAmount(), -44.75);
    EXPECT_EQ(second.Payee(), u"BofA");
    EXPECT_EQ(second.Date(), split.Date());

    // All split amounts zero: a plain transaction, its lines gone from the account too.
    const TParsedTransaction& plain = *r.Lines[1];
    EXPECT_FALSE(plain.SplitParent());
    EXPECT_TRUE(plain.Split().empty());
    EXPECT_EQ(plain.Amount(), -5);
    ASSERT_EQ(r.Accounts.size(), 1u);
    // Four entries remain: the two parents plus the first record's two split lines; the second
    // record's split lines were removed.
    EXPECT_EQ(r.Accounts[0]->Transactions().size(), 4u); // two parents, two split lines
}

// Without an S line, $ acts as the amount when there is no T, and as the transferred amount when a
// T is present.
TEST_F(QIFReader, DollarLineWithoutSplitIsAmountOrTransfer) {
    const auto r = Parse(QStringLiteral("$12\n^\nT5\n$7\n^\n"));
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[0]->Amount(), 12);
    EXPECT_EQ(r.Lines[1]->Amount(), 5);
    EXPECT_EQ(r.Lines[1]->AmountTransferred(), 7);
}

// The text contains an auto-switch account list, a category list, three "!Account" headers each
// followed by its section, a memorized section, a class and a security.
TEST_F(QIFReader, SectionsAccountsCategoriesAndMemorized) {
    const auto r = Parse(QStringLiteral(
        "!Option:AutoSwitch\n!Account\nNIgnored\nTBank\n^\n!Clear:AutoSwitch\n"
        "!Type:Cat\nNFood\nDGroceries\nE\nB250.00\n^\nNSalary\nI\nT\nRW-2\n^\n"
        "!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD1/5/2024\nT-10\nPShop\n^\n"
        "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD1/6/2024\nT-20\nPDiner\n^\n"
        "!Account\nNBroker\nTInvst\n^\n!Type:Invst\nD1/7/2024\nNBuy\nYACME\nI10\nQ3\nO1\nT-31\n^\n"
        "!Type:Memorized\nT-50.00\nPLandlord\nKC\n^\n"
        "!Type:Class\nNmy class\n^\n!Type:Security\nNAcme Corp\nSACM\nTStock\n^\n"));

    ASSERT_EQ(r.Categories.size(), 2u);
    EXPECT_EQ(r.Categories[0].Name, u"Food");
    EXPECT_EQ(r.Categories[0].Description, u"Groceries");
    EXPECT_EQ(r.Categories[0].CategoryType, u"E");
    EXPECT_EQ(r.Categories[0].Budget, 250);
    EXPECT_EQ(r.Categories[1].CategoryType, u"I");
    EXPECT_TRUE(r.Categories[1].Tax);
    EXPECT_EQ(r.Categories[1].TaxSchedule, u"W-2");
    EXPECT_EQ(r.Categories[1].Row, 2);

    ASSERT_EQ(r.Lines.size(), 3u);
    EXPECT_EQ(r.Lines[0]->Account()->AccountName, u"Everyday");
    EXPECT_EQ(r.Lines[0]->Account()->AccountType, atChequing);
    EXPECT_EQ(r.Lines[1]->Account()->AccountName, u"Visa");
    EXPECT_EQ(r.Lines[1]->Account()->AccountType, atCreditCard);
    const TParsedTransaction& buy = *r.Lines[2];
    EXPECT_EQ(buy.Account()->AccountType, atInvestment);
    EXPECT_EQ(buy.InvestmentAction(), u"Buy");
    EXPECT_TRUE(buy.CheckNum().isEmpty());
    EXPECT_EQ(buy.SecurityName(), u"ACME");
    EXPECT_EQ(buy.Price(), 10);
    EXPECT_EQ(buy.Quantity(), 3);
    EXPECT_EQ(buy.Commission(), 1);

    ASSERT_EQ(r.Memorized.size(), 1u);
    EXPECT_EQ(r.Memorized[0]->Payee(), u"Landlord");
    // The KC line is stored as the words "Check transaction".
    EXPECT_EQ(r.Memorized[0]->TransType(), u"Check transaction");
    EXPECT_EQ(r.Count, 4); // memorized ones count too

    // The account list and the empty first header leave no accounts behind.
    ASSERT_EQ(r.Accounts.size(), 3u);
    EXPECT_EQ(r.Accounts[0]->AccountName, u"Everyday");

    // The security section adds to the static securities table, and the lookup by name ignores
    // case.
    const TSecurity* security = TSecurities::FindByName(u"ACME CORP");
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->Ticker, u"ACM");
}

// Only categories are read, so no account is created; the final category is kept even though no ^
// follows it.
TEST_F(QIFReader, CategoryListAloneDeliversNoTransactions) {
    const auto r = Parse(QStringLiteral("!Type:Cat\nNFood\nE\n^\nNRent\nE"));
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(r.Lines.empty());
    EXPECT_EQ(r.Categories.size(), 2u); // the last one without ^ as well
    EXPECT_TRUE(r.Accounts.empty());
}

// Rows count the records of the account, and the balance accumulates -1 and -2 to give -3.
TEST_F(QIFReader, NoHeaderMeansOneUnnamedAccountOfUnknownType) {
    const auto r = Parse(QStringLiteral("D1/1/2024\nT-1\n^\nD1/2/2024\nT-2\n^\n"));
    ASSERT_EQ(r.Accounts.size(), 1u);
    EXPECT_EQ(r.Accounts[0]->AccountType, atUnknown);
    EXPECT_TRUE(r.Accounts[0]->AccountName.isEmpty());
    EXPECT_EQ(r.Lines[1]->Row(), 2);
    EXPECT_EQ(r.Lines[1]->Balance(), -3); // the account's running balance
}

// Eleven calls: one start, one per input line (nine lines) and one finish. Index 4 follows the
// fourth line, by which point one record is complete.
TEST_F(QIFReader, ProgressAndStop) {
    const QString text = QStringLiteral("D1/1/2024\nT1\n^\nD1/2/2024\nT2\n^\nD1/3/2024\nT3\n^\n");
    auto r = Parse(text);
    ASSERT_EQ(r.Progress.size(), 11u); // start, one per line, finish
    EXPECT_EQ(r.Progress.front(), std::make_pair(lmStart, 0));
    EXPECT_EQ(r.Progress[4], std::make_pair(lmProgress, 1)); // recorded so far
    EXPECT_EQ(r.Progress.back(), std::make_pair(lmFinished, 3));

    // Stopping before the fifth line: one record delivered, the open one dropped, finish sent.
    r.Accounts.clear();
    const int before = TParsedAccount::RegisteredCount();
    // The fifth lmProgress call returns false, so the reader stops while the second record is
    // still open; the finish call still reports 1.
    r = Parse(text, QStringLiteral("m/d/y"), 5);
    EXPECT_EQ(r.Count, 1);
    EXPECT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Progress.back(), std::make_pair(lmFinished, 1));
    ASSERT_EQ(r.Accounts.size(), 1u);
    EXPECT_EQ(r.Accounts[0]->Transactions().size(), 1u);

    // Dropping what the run made frees it; the delivered line outlives its account.
    const std::weak_ptr<TParsedTransaction> dropped = r.Accounts[0]->Transactions().front();
    r.Accounts.clear();
    EXPECT_EQ(TParsedAccount::RegisteredCount(), before);
    // The delivered line outlives its account, with the account link cleared rather than left
    // dangling.
    EXPECT_EQ(r.Lines[0]->Account(), nullptr);
    r.Lines.clear();
    EXPECT_TRUE(dropped.expired());
}

// No accounts container is passed, so every account the run creates is destroyed when it ends, and
// the registry count returns to its earlier value.
TEST_F(QIFReader, AccountsAreDestroyedWhenTheCallerDoesNotTakeThem) {
    const int before = TParsedAccount::RegisteredCount();
    std::vector<std::shared_ptr<TParsedTransaction>> lines;
    const int count = TQIFParser::ParseStrings(
        {QStringLiteral("!Type:Bank"), QStringLiteral("T1"), QStringLiteral("^")},
        QStringLiteral("a.qif"), {}, [&](const auto& t) { lines.push_back(t); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TParsedAccount::RegisteredCount(), before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Amount(), 1);
}

// One file is UTF-8 with a byte-order mark and CRLF line ends, the other is Latin-1 with bare CR
// line ends; both must give the payee "Café".
TEST_F(QIFReader, ReadsFilesInUtf8OrLatin1WithAnyLineEnd) {
    const test::TTempDir dir;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } files[] = {
        {"utf8.qif", QByteArray("\xEF\xBB\xBF!Type:Bank\r\nPCaf\xC3\xA9\r\nT-3\r\n^\r\n")},
        {"latin1.qif", QByteArray("!Type:Bank\rPCaf\xE9\rT-3\r^\r")},
    };
    for (const auto& f : files) {
        const QString path = dir.Path(QString::fromLatin1(f.Name));
        test::WriteBytes(path, f.Bytes);
        std::vector<std::shared_ptr<TParsedTransaction>> lines;
        TParsedAccounts accounts;
        EXPECT_EQ(TQIFParser::ParseFile(
                      path, {}, [&](const auto& t) { lines.push_back(t); }, QStringLiteral("m/d/y"),
                      &accounts),
                  1)
            << f.Name;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Payee(), QStringLiteral(u"Caf\u00E9")) << f.Name;
        EXPECT_EQ(accounts[0]->AccountName, u"Bank");
    }
    // A path that does not exist returns -1.
    EXPECT_EQ(TQIFParser::ParseFile(dir.Path(QStringLiteral("missing.qif")), {}, {}), -1);
}

// Real statements: every file reads without trouble, and the counts are what the files hold.
TEST_F(QIFReader, SampleStatements) {
    // The test is skipped unless QUILLORY_SAMPLES names a directory that has a qif subdirectory.
    const QByteArray samples = qgetenv("QUILLORY_SAMPLES");
    if (samples.isEmpty() ||
        !QDir(QString::fromLocal8Bit(samples) + QStringLiteral("/qif")).exists())
        GTEST_SKIP() << "QUILLORY_SAMPLES does not name the sample statements";
    const QDir dir(QString::fromLocal8Bit(samples) + QStringLiteral("/qif"));

    // A null FirstPayee skips the payee and amount checks, and an invalid FirstDate skips the date
    // check.
    const struct {
        const char* File;
        const char* Order;
        int Delivered;
        const char* FirstPayee;
        QDate FirstDate;
        double FirstAmount;
    } expected[] = {
        {"gnucash__abc.qif", "m/d/y", 7, "from my pillow case", QDate(1997, 6, 17), 2345},
        {"gnucash__cbb-export.qif", "m/d/y", 9, "AT&T/063", QDate(1997, 10, 11), -6.19},
        {"oca__test_qif.qif", "m/d/y", 5, "Delta PC", QDate(2013, 8, 12), -1000},
        {"qifparse__file.qif", "d/m/y", 5, "", QDate(2013, 10, 23), -6.5},
        {"budgetr__money.qif", "m/d/y", 9, "Opening Balance", QDate(2017, 9, 17), 0},
        {"gnucash__ymd-compact.qif", "m/d/y", 1, nullptr, QDate(2024, 1, 2), 0},
        {"gnucash__ymd-apostrophe.qif", "m/d/y", 1, nullptr, QDate(2024, 1, 2), 0},
        {"gnucash__test-1-bank-txn.qif", "m/d/y", 1, nullptr, QDate(), 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.File);
        std::vector<std::shared_ptr<TParsedTransaction>> lines;
        const int count = TQIFParser::ParseFile(
            dir.filePath(QString::fromLatin1(e.File)), {},
            [&](const auto& t) { lines.push_back(t); }, QString::fromLatin1(e.Order));
        // count may exceed the number of delivered lines, because memorized lines are counted as
        // well.
        EXPECT_GE(count, e.Delivered);
        ASSERT_EQ(static_cast<int>(lines.size()), e.Delivered);
        if (e.FirstPayee) {
            EXPECT_EQ(lines[0]->Payee(), QString::fromLatin1(e.FirstPayee));
            EXPECT_DOUBLE_EQ(lines[0]->Amount(), e.FirstAmount);
        }
        if (e.FirstDate.isValid()) {
            EXPECT_EQ(DayOf(*lines[0]), e.FirstDate);
        }
    }

    // Every .qif file in the directory, whether it is listed above or not, must deliver at least
    // one line.
    for (const QString& name : dir.entryList({QStringLiteral("*.qif")}, QDir::Files)) {
        int delivered = 0;
        const int count =
            TQIFParser::ParseFile(dir.filePath(name), {}, [&](const auto&) { ++delivered; });
        EXPECT_GE(count, delivered) << name.toStdString();
        EXPECT_GT(delivered, 0) << name.toStdString();
    }
}

} // namespace
} // namespace quillory
