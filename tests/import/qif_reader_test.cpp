/*
 * Exercises the QIF reader through its public entry points: splitQifLine on single lines,
 * parseStrings on in-memory text through the parse helper, and parseFile on files in a temporary
 * directory or a sample directory. The parse helper routes every callback of parseStrings into one
 * QifResult, so each test can check delivered lines, memorized lines, categories, progress calls
 * and created accounts together. The fixture pins the recognizer's current year to 2024 so
 * two-digit and apostrophe years resolve the same way on every run. Afterwards it restores the
 * year and the preferred date format, because a parse leaves the process-wide preferred format set
 * to the order it was given.
 */
#include "import/date_recognizer.h"
#include "import/qif_reader.h"
#include "support/temp_home.h"

#include <QDate>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace quillory {
namespace {

// Everything one run hands out.
struct QifResult {
    // Return value of parseStrings; it can be larger than lines.size() because memorized
    // transactions are counted too (4 against 3 delivered lines in the sections test).
    int count = 0;
    // Transactions handed to the transaction callback, in file order.
    std::vector<std::shared_ptr<StatementLine>> lines;
    // Entries of a !Type:Memorized section, which go to their own callback and not to lines.
    std::vector<std::shared_ptr<StatementLine>> memorized;
    // Entries of !Type:Cat sections, copied by value as they arrive.
    std::vector<StatementCategory> categories;
    // Every (mode, progress) pair the reader reports, start and finish included, in call order, so
    // tests can check both the count of calls and the value carried by each.
    std::vector<std::pair<int, int>> progress;
    // Receives the accounts the run creates; passing its address hands their ownership to the
    // caller, so they live exactly as long as this result holds them.
    StatementAccounts accounts;
};

// Parses text; stopAfter > 0 answers "stop" to that progress call.
QifResult parse(const QString& text, const QString& order = QStringLiteral("m/d/y"),
                int stopAfter = 0) {
    QifResult r;
    // Counts only lmProgress calls, so start and finish calls never trigger a stop.
    int calls = 0;
    // Arguments in order: the lines, a path whose file name alone becomes the account's fileName,
    // the progress callback, the transaction, category and memorized callbacks, a
    // default-constructed argument, the date order, the currency and the accounts out-parameter.
    r.count = QifReader::parseStrings(
        QifReader::splitLines(text), QStringLiteral("/home/me/bank.qif"),
        [&](int mode, int progress) {
            r.progress.emplace_back(mode, progress);
            // Returning false asks the reader to stop. The increment runs only for lmProgress
            // calls because of short-circuiting, and since it starts from 1, a stopAfter of 0
            // never matches and the run always continues.
            return !(mode == lmProgress && ++calls == stopAfter);
        },
        [&](const auto& t) { r.lines.push_back(t); },
        [&](const StatementCategory& c) { r.categories.push_back(c); },
        [&](const auto& t) { r.memorized.push_back(t); }, {}, order, QStringLiteral("EUR"),
        &r.accounts);
    return r;
}

QDate dayOf(const StatementLine& t) {
    // Day numbers below 1 mean the reader left the date unset, which becomes a null QDate so such
    // cases compare against QDate() in the tables.
    return t.date() >= 1 ? dayNumberToDate(t.date()) : QDate();
}

class QifReaderTest : public testing::Test {
protected:
    // A fixed year makes two-digit years such as '24 and 97 resolve identically regardless of the
    // day the tests run.
    void SetUp() override { DateRecognizer::initCurrentYear(2024); }
    void TearDown() override {
        DateRecognizer::initCurrentYear();
        // Parsing with "d/m/y" changes the shared preferred format, so it is put back to keep
        // later tests independent of order.
        DateRecognizer::setPreferredDateFormat(u"m/d/y");
    }
};

// The tag is one character, except K and X lines, which keep a second character; only ! and M
// lines split a sub-tag at the colon, so "PA: B" keeps its colon in the value. Surrounding quotes
// and trailing blanks are stripped, and fullValue is everything after the tag, sub-tag included.
TEST(QIFLine, SplitsTagSubTagAndValue) {
    const struct {
        const char16_t* line;
        const char16_t* tag;
        const char16_t* subTag;
        const char16_t* value;
        const char16_t* fullValue;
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
        // Each case is checked on its own; the trace shows which input line failed.
        const auto tv = QifReader::splitQifLine(c.line);
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        EXPECT_EQ(tv.tag, QString::fromUtf16(c.tag));
        EXPECT_EQ(tv.subTag, QString::fromUtf16(c.subTag));
        EXPECT_EQ(tv.value, QString::fromUtf16(c.value));
        EXPECT_EQ(tv.fullValue, QString::fromUtf16(c.fullValue));
    }
}

TEST_F(QifReaderTest, ReadsARecord) {
    const auto r = parse(QStringLiteral("!Type:Bank\nD3/15'24\nT-12.50\nPGrocer\nLFood\n"
                                        "MWeekly: fruit\nN1001\n^\n"));
    ASSERT_EQ(r.count, 1);
    ASSERT_EQ(r.lines.size(), 1u);
    const StatementLine& t = *r.lines[0];
    EXPECT_EQ(dayOf(t), QDate(2024, 3, 15));
    // A date line with no time still gets a fraction of 13/24 of a day, i.e. 13:00; subtracting
    // the floor isolates that fraction from the day number.
    EXPECT_NEAR(t.date() - std::floor(t.date()), 13.0 / 24, 1e-9);
    // The raw date keeps the text after D exactly, apostrophe included, while date() holds the
    // recognized value.
    EXPECT_EQ(t.rawDate(), u"3/15'24");
    // A negative T amount is stored as a positive amountOut with amountIn left at zero.
    EXPECT_EQ(t.amountOut(), 12.5);
    EXPECT_EQ(t.amountIn(), 0);
    EXPECT_EQ(t.payee(), u"Grocer");
    EXPECT_EQ(t.rawJustCategory(), u"Food");
    EXPECT_EQ(t.memo(), u"Weekly: fruit");
    EXPECT_EQ(t.checkNum(), u"1001");
    // Rows count delivered transactions from 1, per account.
    EXPECT_EQ(t.row(), 1);
    // The balance is the account's running total after this line: a single line at -12.50 gives
    // -12.50.
    EXPECT_EQ(t.balance(), -12.5);

    ASSERT_EQ(r.accounts.size(), 1u);
    const StatementAccount& account = *r.accounts[0];
    EXPECT_EQ(t.account(), &account);
    // The section type Bank decides both the account type and, with no !Account block, the account
    // name.
    EXPECT_EQ(account.accountType, atChequing);
    EXPECT_EQ(account.accountName, u"Bank");
    // Only the file name of "/home/me/bank.qif" is kept.
    EXPECT_EQ(account.fileName, u"bank.qif");
    // The currency passed to parseStrings is assigned to every account the run creates.
    EXPECT_EQ(account.currency, u"EUR");
}

TEST_F(QifReaderTest, DatesFollowTheChosenOrderOrStayUnread) {
    const struct {
        const char* date;
        const char* order;
        QDate expected;
    } cases[] = {
        {"D 3/15' 4", "m/d/y", QDate(2004, 3, 15)}, // blanks go before recognition
        {"D04/05/2024", "m/d/y", QDate(2024, 4, 5)},
        {"D04/05/2024", "d/m/y", QDate(2024, 5, 4)},
        {"D13/05/2024", "m/d/y", QDate(2024, 5, 13)},
        {"D13/05/2024", "d/m/y", QDate(2024, 5, 13)},
        {"D 8/ 1/97", "m/d/y", QDate(1997, 8, 1)},
        // Not today's date, as before: the line has none.
        {"Dsoon", "m/d/y", QDate()},
        {"D02/29/2023", "m/d/y", QDate()},
    };
    for (const auto& c : cases) {
        const auto r = parse(QString::fromLatin1(c.date) + QStringLiteral("\nT1\n^\n"),
                             QString::fromLatin1(c.order));
        // Undated lines are still delivered, so every case yields exactly one line.
        ASSERT_EQ(r.lines.size(), 1u) << c.date;
        EXPECT_EQ(dayOf(*r.lines[0]), c.expected) << c.date << " " << c.order;
        // The order given to the parse becomes the preferred format afterwards, whichever order
        // the dates themselves forced.
        EXPECT_EQ(DateRecognizer::preferredDateFormat(), QString::fromLatin1(c.order));
    }
}

TEST_F(QifReaderTest, RecordBoundaries) {
    // ^ with text after it ends one record and starts the next.
    auto r = parse(QStringLiteral("D1/1/2024\nT1\n^D1/2/2024\nT2\n^^\n"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(dayOf(*r.lines[1]), QDate(2024, 1, 2));
    // Text after ^ on the same line is read as the first field of the next record, here D1/2/2024.
    EXPECT_EQ(r.lines[1]->amount(), 2);

    // The last record needs no ^.
    r = parse(QStringLiteral("D1/1/2024\nT1\n^\nD1/3/2024\nT3"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1]->amount(), 3);

    // A blank line before a cleared-status line ends the record before it.
    r = parse(QStringLiteral("D1/1/2024\nT1\n\nCX\nD1/4/2024\nT4\n^\n"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1]->cleared(), u"X");
    EXPECT_EQ(r.lines[1]->amount(), 4);

    // Empty records and blank lines make no transactions.
    r = parse(QStringLiteral("^\n\n^\n\nD1/1/2024\nT5\n^\n\n"));
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.accounts.size(), 1u);
    // The account holds only the one real transaction; the empty records between carets never
    // reach it.
    EXPECT_EQ(r.accounts[0]->transactions().size(), 1u);

    // A new section ends an open record instead of merging two.
    r = parse(QStringLiteral("!Type:Bank\nT1\nPFirst\n!Type:CCard\nT2\nPSecond\n^\n"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0]->payee(), u"First");
    EXPECT_EQ(r.lines[1]->payee(), u"Second");
}

TEST_F(QifReaderTest, AmountsFromTAndU) {
    const struct {
        const char* lines;
        double in;
        double out;
    } cases[] = {
        {"T-12.50\nU-99", 0, 12.5}, // U after a non-zero T changes nothing
        {"U1,234.56", 1234.56, 0},  // U alone sets it
        {"T0\nU7", 7, 0},           {"Tjunk", 0, 0}, {"T0.00", 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = parse(QString::fromLatin1(c.lines) + QStringLiteral("\n^\n"));
        ASSERT_EQ(r.lines.size(), 1u) << c.lines;
        EXPECT_EQ(r.lines[0]->amountIn(), c.in) << c.lines;
        EXPECT_EQ(r.lines[0]->amountOut(), c.out) << c.lines;
    }
}

TEST_F(QifReaderTest, SplitRecordsAreDeliveredOnceAsTheParent) {
    const auto r = parse(QStringLiteral("!Type:Bank\nD10/11/97\nT-98.05\nPBofA\nLTextbooks\n"
                                        "STextbooks\nEFall term\n$-53.30\n"
                                        "SHousehold\nEWal-Mart\n$-44.75\n^\n"
                                        "D10/12/97\nT-5\nSA\n$0\nSB\n^\n"));
    ASSERT_EQ(r.count, 2);
    ASSERT_EQ(r.lines.size(), 2u);

    // The first record has two S/$ pairs that sum to its T of -98.05 and becomes a split parent.
    const StatementLine& split = *r.lines[0];
    EXPECT_EQ(split.amountOut(), 98.05);
    EXPECT_TRUE(split.splitParent());
    ASSERT_EQ(split.split().size(), 2u);
    const StatementLine& second = *split.split()[1];
    // Each part keeps its own category, memo and split amount from its S, E and $ lines, and takes
    // payee and date from the parent.
    EXPECT_TRUE(second.splitPart());
    EXPECT_EQ(second.rawJustCategory(), u"Household");
    EXPECT_EQ(second.memo(), u"Wal-Mart");
    EXPECT_EQ(second.splitAmount(), -44.75);
    EXPECT_EQ(second.payee(), u"BofA");
    EXPECT_EQ(second.date(), split.date());

    // All split amounts zero: a plain transaction, its lines gone from the account too.
    const StatementLine& plain = *r.lines[1];
    EXPECT_FALSE(plain.splitParent());
    EXPECT_TRUE(plain.split().empty());
    EXPECT_EQ(plain.amount(), -5);
    ASSERT_EQ(r.accounts.size(), 1u);
    // The first record contributes its parent and two parts, the second record only itself, since
    // its all-zero parts were discarded: 1 + 2 + 1 = 4.
    EXPECT_EQ(r.accounts[0]->transactions().size(), 4u); // two parents, two split lines
}

TEST_F(QifReaderTest, DollarLineWithoutSplitIsAmountOrTransfer) {
    // Without an S line, $ gives the amount of a record that has no T (12); after a T it is kept
    // as amountTransferred (7) and the amount stays 5.
    const auto r = parse(QStringLiteral("$12\n^\nT5\n$7\n^\n"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0]->amount(), 12);
    EXPECT_EQ(r.lines[1]->amount(), 5);
    EXPECT_EQ(r.lines[1]->amountTransferred(), 7);
}

TEST_F(QifReaderTest, SectionsAccountsCategoriesAndMemorized) {
    // Covers account blocks, categories, bank, credit-card and investment sections, memorized
    // entries, classes and securities in one file, so the checks below also show that the sections
    // do not disturb one another.
    const auto r = parse(QStringLiteral(
        "!Option:AutoSwitch\n!Account\nNIgnored\nTBank\n^\n!Clear:AutoSwitch\n"
        "!Type:Cat\nNFood\nDGroceries\nE\nB250.00\n^\nNSalary\nI\nT\nRW-2\n^\n"
        "!Account\nNEveryday\nTBank\n^\n!Type:Bank\nD1/5/2024\nT-10\nPShop\n^\n"
        "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD1/6/2024\nT-20\nPDiner\n^\n"
        "!Account\nNBroker\nTInvst\n^\n!Type:Invst\nD1/7/2024\nNBuy\nYACME\nI10\nQ3\nO1\nT-31\n^\n"
        "!Type:Memorized\nT-50.00\nPLandlord\nKC\n^\n"
        "!Type:Class\nNmy class\n^\n!Type:Security\nNAcme Corp\nSACM\nTStock\n^\n"));

    ASSERT_EQ(r.categories.size(), 2u);
    EXPECT_EQ(r.categories[0].name, u"Food");
    EXPECT_EQ(r.categories[0].description, u"Groceries");
    EXPECT_EQ(r.categories[0].categoryType, u"E");
    EXPECT_EQ(r.categories[0].budget, 250);
    EXPECT_EQ(r.categories[1].categoryType, u"I");
    EXPECT_TRUE(r.categories[1].tax);
    EXPECT_EQ(r.categories[1].taxRecurring, u"W-2");
    // Category rows count entries within the category section, starting at 1.
    EXPECT_EQ(r.categories[1].row, 2);

    ASSERT_EQ(r.lines.size(), 3u);
    // Each !Account block names the account that the following !Type section fills.
    EXPECT_EQ(r.lines[0]->account()->accountName, u"Everyday");
    EXPECT_EQ(r.lines[0]->account()->accountType, atChequing);
    EXPECT_EQ(r.lines[1]->account()->accountName, u"Visa");
    EXPECT_EQ(r.lines[1]->account()->accountType, atCreditCard);
    const StatementLine& buy = *r.lines[2];
    EXPECT_EQ(buy.account()->accountType, atInvestment);
    EXPECT_EQ(buy.investmentAction(), u"Buy");
    // In an investment record N is the action, so it does not become a check number; Y, I, Q and O
    // give security, price, quantity and commission.
    EXPECT_TRUE(buy.checkNum().isEmpty());
    EXPECT_EQ(buy.securityName(), u"ACME");
    EXPECT_EQ(buy.price(), 10);
    EXPECT_EQ(buy.quantity(), 3);
    EXPECT_EQ(buy.commission(), 1);

    ASSERT_EQ(r.memorized.size(), 1u);
    EXPECT_EQ(r.memorized[0]->payee(), u"Landlord");
    // A K line of C in a memorized entry turns into the transaction type text shown here.
    EXPECT_EQ(r.memorized[0]->transType(), u"Check transaction");
    EXPECT_EQ(r.count, 4); // memorized ones count too

    // The account list and the empty first header leave no accounts behind.
    ASSERT_EQ(r.accounts.size(), 3u);
    EXPECT_EQ(r.accounts[0]->accountName, u"Everyday");

    // Security entries land in the global Securities registry; the lookup matches "Acme Corp"
    // under a name of different case, and S provides the ticker.
    const Security* security = Securities::findByName(u"ACME CORP");
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->ticker, u"ACM");
}

TEST_F(QifReaderTest, CategoryListAloneDeliversNoTransactions) {
    // The last category has no closing ^ and is still delivered.
    const auto r = parse(QStringLiteral("!Type:Cat\nNFood\nE\n^\nNRent\nE"));
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.categories.size(), 2u); // the last one without ^ as well
    // A file holding only categories creates no account.
    EXPECT_TRUE(r.accounts.empty());
}

TEST_F(QifReaderTest, NoHeaderMeansOneUnnamedAccountOfUnknownType) {
    const auto r = parse(QStringLiteral("D1/1/2024\nT-1\n^\nD1/2/2024\nT-2\n^\n"));
    ASSERT_EQ(r.accounts.size(), 1u);
    EXPECT_EQ(r.accounts[0]->accountType, atUnknown);
    EXPECT_TRUE(r.accounts[0]->accountName.isEmpty());
    // Without a header every record goes to the same account, so rows and balance keep running
    // across records: -1 then -2 gives row 2 and a balance of -3.
    EXPECT_EQ(r.lines[1]->row(), 2);
    EXPECT_EQ(r.lines[1]->balance(), -3); // the account's running balance
}

TEST_F(QifReaderTest, ProgressAndStop) {
    const QString text = QStringLiteral("D1/1/2024\nT1\n^\nD1/2/2024\nT2\n^\nD1/3/2024\nT3\n^\n");
    auto r = parse(text);
    // Nine text lines give one start call, nine per-line calls and one finish call.
    ASSERT_EQ(r.progress.size(), 11u); // start, one per line, finish
    EXPECT_EQ(r.progress.front(), std::make_pair(lmStart, 0));
    // The per-line value is the number of records delivered so far: at the fourth line only the
    // first record has closed.
    EXPECT_EQ(r.progress[4], std::make_pair(lmProgress, 1)); // recorded so far
    EXPECT_EQ(r.progress.back(), std::make_pair(lmFinished, 3));

    // Stopping before the fifth line: one record delivered, the open one dropped, finish sent.
    r.accounts.clear();
    const int before = StatementAccount::registeredCount();
    // The fifth lmProgress call returns false, so the reader stops while the second record is
    // still open.
    r = parse(text, QStringLiteral("m/d/y"), 5);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.lines.size(), 1u);
    // A stopped run still sends lmFinished, carrying the count actually delivered.
    EXPECT_EQ(r.progress.back(), std::make_pair(lmFinished, 1));
    ASSERT_EQ(r.accounts.size(), 1u);
    EXPECT_EQ(r.accounts[0]->transactions().size(), 1u);

    // Dropping what the run made frees it; the delivered line outlives its account.
    const std::weak_ptr<StatementLine> dropped = r.accounts[0]->transactions().front();
    r.accounts.clear();
    EXPECT_EQ(StatementAccount::registeredCount(), before);
    // Releasing the accounts clears each line's back-pointer instead of leaving it dangling.
    EXPECT_EQ(r.lines[0]->account(), nullptr);
    r.lines.clear();
    // The line is freed only once the caller's last reference goes.
    EXPECT_TRUE(dropped.expired());
}

TEST_F(QifReaderTest, AccountsAreDestroyedWhenTheCallerDoesNotTakeThem) {
    const int before = StatementAccount::registeredCount();
    std::vector<std::shared_ptr<StatementLine>> lines;
    // Called with fewer arguments and no accounts pointer, so the reader keeps ownership of its
    // accounts and releases them before returning.
    const int count = QifReader::parseStrings(
        {QStringLiteral("!Type:Bank"), QStringLiteral("T1"), QStringLiteral("^")},
        QStringLiteral("a.qif"), {}, [&](const auto& t) { lines.push_back(t); });
    EXPECT_EQ(count, 1);
    // No account is left registered after the call, yet the delivered line remains usable.
    EXPECT_EQ(StatementAccount::registeredCount(), before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->amount(), 1);
}

TEST_F(QifReaderTest, ReadsFilesInUtf8OrLatin1WithAnyLineEnd) {
    const test::TempDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf8.qif", QByteArray("\xEF\xBB\xBF!Type:Bank\r\nPCaf\xC3\xA9\r\nT-3\r\n^\r\n")},
        {"latin1.qif", QByteArray("!Type:Bank\rPCaf\xE9\rT-3\r^\r")},
    };
    for (const auto& f : files) {
        const QString path = dir.path(QString::fromLatin1(f.name));
        test::writeBytes(path, f.bytes);
        std::vector<std::shared_ptr<StatementLine>> lines;
        StatementAccounts accounts;
        EXPECT_EQ(QifReader::parseFile(
                      path, {}, [&](const auto& t) { lines.push_back(t); }, QStringLiteral("m/d/y"),
                      &accounts),
                  1)
            << f.name;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->payee(), QStringLiteral(u"Caf\u00E9")) << f.name;
        // The account name still comes from the !Type header after the BOM is removed.
        EXPECT_EQ(accounts[0]->accountName, u"Bank");
    }
    // A file that cannot be opened returns -1, distinct from a readable file with no records.
    EXPECT_EQ(QifReader::parseFile(dir.path(QStringLiteral("missing.qif")), {}, {}), -1);
}

// Real statements: every file reads without trouble, and the counts are what the files hold.
TEST_F(QifReaderTest, SampleStatements) {
    // The sample statements are found only through this variable, and the test skips when the
    // variable or its qif subdirectory is missing.
    const QByteArray samples = qgetenv("QUILLORY_SAMPLES");
    if (samples.isEmpty() ||
        !QDir(QString::fromLocal8Bit(samples) + QStringLiteral("/qif")).exists())
        GTEST_SKIP() << "QUILLORY_SAMPLES does not name the sample statements";
    const QDir dir(QString::fromLocal8Bit(samples) + QStringLiteral("/qif"));

    const struct {
        const char* file;
        const char* order;
        int delivered;
        const char* firstPayee;
        QDate firstDate;
        double firstAmount;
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
        SCOPED_TRACE(e.file);
        std::vector<std::shared_ptr<StatementLine>> lines;
        const int count = QifReader::parseFile(
            dir.filePath(QString::fromLatin1(e.file)), {},
            [&](const auto& t) { lines.push_back(t); }, QString::fromLatin1(e.order));
        // At least as many counted as delivered, since memorized entries count without being
        // delivered.
        EXPECT_GE(count, e.delivered);
        ASSERT_EQ(static_cast<int>(lines.size()), e.delivered);
        if (e.firstPayee) {
            EXPECT_EQ(lines[0]->payee(), QString::fromLatin1(e.firstPayee));
            EXPECT_DOUBLE_EQ(lines[0]->amount(), e.firstAmount);
        }
        if (e.firstDate.isValid()) {
            EXPECT_EQ(dayOf(*lines[0]), e.firstDate);
        }
    }

    // Every QIF file in the directory, listed in the table or not, must deliver at least one
    // transaction.
    for (const QString& name : dir.entryList({QStringLiteral("*.qif")}, QDir::Files)) {
        int delivered = 0;
        const int count =
            QifReader::parseFile(dir.filePath(name), {}, [&](const auto&) { ++delivered; });
        EXPECT_GE(count, delivered) << name.toStdString();
        EXPECT_GT(delivered, 0) << name.toStdString();
    }
}

} // namespace
} // namespace quillory
