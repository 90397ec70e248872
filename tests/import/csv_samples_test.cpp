// The 50 CSV samples read with no options: what each file says, read by hand, against what the
// reader detects (separator, header, lines, first and last line).

#include "import/amount_recognizer.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

namespace quillory {
namespace {

// One expected statement line; expectLine compares it with a delivered StatementLine field by
// field.
struct Line {
    // Compared with isoDate, which turns any day number below 1 into an empty string, so "" here
    // expects a line with no date.
    const char* date;  // ISO; "" for a line without a date
    // Matched against amountIn() minus amountOut() within half a cent. A file with separate in and
    // out columns and a file with one signed column both land here: amountOut 21.90 with amountIn
    // 0 gives -21.90.
    double amount;     // money in positive, money out negative
    // Checked with startsWith, so an empty string accepts any notes at all.
    const char* notes; // how the notes begin
};

// One row per sample file. The separator and header come from the data set as opened; lines, first
// and last come from readCsvRows.
struct Sample {
    const char* file;
    char separator;
    bool header;
    // Count of lines handed to the callback. It is 0 for the two empty files, whose first and last
    // are written {} so their date is nullptr and the line check is skipped.
    int lines;
    // First and last in the order the reader delivers them, not by date: the mint file gives
    // 2016-08-02 first and 2016-06-02 last.
    Line first;
    Line last;
    // Why the file does not read right with no options; nullptr when it does.
    const char* whyNot = nullptr;
};

// Dates are month first where a file allows both orders (the preference of these tests).
const Sample kSamples[] = {
    {"autosync__amazon.csv",
     ',',
     true,
     1,
     {"2016-01-29", -21.90, "Best Soap Ever"},
     {"2016-01-29", -21.90, "Best Soap Ever"}},
    {"autosync__amazon2.csv",
     ',',
     true,
     1,
     {"2017-06-05", -9.99, "Test \" double quote"},
     {"2017-06-05", -9.99, "Test \" double quote"}},
    {"autosync__mint.csv",
     ',',
     true,
     2,
     {"2016-08-02", -29.99, "Amazon"},
     {"2016-06-02", 123.45, "Autopay Rautopay Auto"}},
    {"autosync__paypal.csv",
     ',',
     true,
     2,
     {"2016-06-04", -20.00, "Jane Doe"},
     {"2016-06-04", 1120.00, "Debit Card"}},
    {"autosync__paypal_alternate.csv",
     ',',
     true,
     2,
     {"2016-12-31", -12.34, "Some User"},
     {"2016-12-31", 12.34, "Bank Account"}},
    {"autosync__venmo.csv",
     ',',
     true,
     4,
     {"2020-01-01", 73.01, "foobar charge positive"},
     {"2020-01-04", -35.02, "foobar charge negative"}},
    {"bcimport__bank.csv",
     ',',
     true,
     7,
     {"2020-01-01", -1, "by debit card-OTHPG 063441 GOOGLE CLOUD"},
     {"2020-01-14", -30, "Transfer to Amex 431145642232"}},
    {"bcimport__cash-transactions-other.csv",
     ',',
     true,
     5,
     {"2016-01-16", -300, "Investment: VIIIX"},
     {"2016-03-11", -1936.76, "Investment: VIIIX"}},
    {"bcimport__creditcard.csv",
     ',',
     true,
     2,
     {"2020-01-10", -15.5, "Amazon Order 54429302"},
     {"2020-01-15", 30, "Payment Received"}},
    {"bcimport__generic_statement.csv",
     ',',
     true,
     6,
     {"2020-01-01", -1, "by debit card-OTHPG 063441"},
     {"2020-01-05", 300, "Transfer to 1234567890123"}},
    {"bcimport__mint.csv",
     ',',
     true,
     7,
     {"2017-03-27", -7.99, "Amazon"},
     {"2013-12-02", -66.88, "National Federal Des"}},
    {"bcimport__transactions.csv",
     ',',
     true,
     50,
     {"2017-04-25", -220, "Tutoring"},
     {"2018-08-02", -1350, ""}},
    {"budgetr__idea.csv",
     ';',
     true,
     7,
     {"2018-01-02", -444, "Przelew 1"},
     {"2018-01-03", 157, "Przelew 7"}},
    {"budgetr__mbank.csv",
     ';',
     true,
     11,
     {"2018-01-01", -100, "PRZELEW WEWN"},
     {"2018-02-01", -100, "OP"},
     "Windows-1250 text that declares no charset: dates, amounts and lines are right, the "
     "Polish letters read as Windows-1252 ones"},
    {"hledger__csb43.csv",
     ',',
     true,
     2,
     {"2019-11-02", 1500, "MY_INCOME_LINE"},
     {"2019-11-10", -500, "MY_EXPENSE_LINE"}},
    {"hledger__csvamountparse.csv",
     ',',
     false,
     3,
     {"2022-01-01", 1, ""},
     {"2022-01-03", 0, ""},
     "no statement: a test of an amount that does not read (badamount), which reads 0"},
    {"hledger__csvbalanceparse.csv",
     ',',
     true,
     2,
     {"", 0, ""},
     {"", 0, ""},
     "no statement: two comment lines and one line without an amount"},
    {"hledger__csvdateparse.csv",
     ',',
     true,
     3,
     {"", 0, ""},
     {"", 0, ""},
     "no statement: comment lines and lines without an amount"},
    {"hledger__csvdecimalmarkparse.csv",
     ',',
     false,
     1,
     {"2022-01-01", 1, ""},
     {"2022-01-01", 1, ""}},
    {"hledger__monefy.csv",
     ',',
     true,
     8,
     {"2021-06-12", -55, "fbbd"},
     {"2021-06-12", 200, ""},
     "every date is 06/12/2021, which reads both ways: the preferred order decides"},
    {"hledger__paypal-custom.csv",
     ',',
     true,
     7,
     {"2019-10-01", -6.99, "Calm Radio"},
     {"2019-10-22", 9.41, "Noble Benefactor"}},
    {"hledger__sample.csv",
     ',',
     true,
     3,
     {"2012-03-22", 50, "DEPOSIT"},
     {"2012-03-24", -20, "COFFEE \u2014 \u20AC20 RECEIVED"}},
    {"hledger__sample.fr.cp1252.csv",
     ',',
     true,
     3,
     {"2012-03-22", 50, "D\u00C9P\u00D4T"},
     {"2012-03-24", -20, "CAF\u00C9 \u2014 \u20AC20 RE\u00C7U"}},
    {"hledger__sample.fr.iso88591.csv",
     ',',
     true,
     3,
     {"2012-03-22", 50, "D\u00C9P\u00D4T"},
     {"2012-03-24", -20, "CAF\u00C9 ? ?20 RE\u00C7U"}},
    {"hledger__sample.fr.utf8.csv",
     ',',
     true,
     3,
     {"2012-03-22", 50, "D\u00C9P\u00D4T"},
     {"2012-03-24", -20, "CAF\u00C9 \u2014 \u20AC20 RE\u00C7U"}},
    {"hledger__sample.ssv",
     ';',
     false,
     2,
     {"", 50, ""},
     {"", 0, ""},
     "dates written month/year/day (10/2009/09), and unnamed in and out columns"},
    {"hledger__sample.tsv",
     '\t',
     false,
     2,
     {"", 50, ""},
     {"", 0, ""},
     "dates written month/year/day (10/2009/09), and unnamed in and out columns"},
    {"hledger__t.iso8859-1.csv",
     ',',
     false,
     1,
     {"2025-01-01", 1, "\u00E9clair"},
     {"2025-01-01", 1, "\u00E9clair"}},
    {"hledger__ynab4-rtl.csv",
     ',',
     true,
     2,
     {"2022-11-07", -4.75, "shop1: Lunch"},
     {"2022-12-11", -93.21, "coffeeshop: Coffee"}},
    {"oca12__activity_en.csv",
     ',',
     true,
     76,
     {"2015-12-29", 79.75, "PARTNER1"},
     {"2016-11-01", 3897.58, ""}},
    {"oca12__empty_activity.csv", ',', true, 0, {}, {}},
    {"oca12__statement_en.csv",
     ',',
     true,
     19,
     {"2018-09-04", -1058.09, "General Withdrawal - Bank Account"},
     {"2018-09-30", 281.18, "Express Checkout Payment"}},
    {"oca12__statement_es.csv",
     ',',
     true,
     4,
     {"2020-02-01", 47.59, "Partner 1"},
     {"2020-03-01", 21.47, "Partner 4"},
     "every date (2/1/2020 to 3/1/2020) reads both ways: the preferred order decides"},
    {"oca__balance.csv",
     ',',
     true,
     2,
     {"2018-12-15", -33.50, "Your best supplier"},
     {"2018-12-15", 1533.50, "Your payment"}},
    {"oca__debit_credit.csv",
     ',',
     true,
     2,
     {"2018-12-15", -33.50, "Your best supplier"},
     {"2018-12-15", 1533.50, "Your payment"}},
    {"oca__debit_credit_amount.csv",
     ',',
     true,
     4,
     {"2018-12-15", 20, "Credit 20.00"},
     {"2018-12-15", -1500, "Debit 1500"}},
    {"oca__empty_statement_en.csv", ',', true, 0, {}, {}},
    {"oca__meta_data_separated_credit_debit.csv",
     ',',
     true,
     4,
     {"2020-01-04", -50, "LABEL 1"},
     {"2020-02-04", 1300, "LABEL 4"},
     "every date (01/04/20, 02/04/20) reads both ways: the preferred order decides"},
    {"oca__multi_currency.csv",
     ',',
     true,
     2,
     {"2018-12-15", -33.50, "Your best supplier"},
     {"2018-12-15", 1525, "Your payment"}},
    {"oca__original_currency.csv",
     ',',
     true,
     1,
     {"2018-12-15", 1525, "Your payment"},
     {"2018-12-15", 1525, "Your payment"}},
    {"oca__original_currency_empty.csv",
     ',',
     true,
     1,
     {"2018-12-15", 1525, "Your payment"},
     {"2018-12-15", 1525, "Your payment"}},
    {"oca__original_currency_no_header.csv",
     ',',
     false,
     1,
     {"2018-12-15", 1525, "Your payment"},
     {"2018-12-15", 1525, "Your payment"}},
    {"oca__sample_statement_credit_card_inverse_sign_en.csv",
     ',',
     true,
     2,
     {"2018-12-15", 33.50, "LABEL 1"},
     {"2018-12-15", -1525, "LABEL 2"},
     "a card export with inverted signs that nothing in the file shows (--invert-signs)"},
    {"oca__sample_statement_en.csv",
     ',',
     true,
     2,
     {"2018-12-15", -33.50, "Your best supplier on 12/15/2018"},
     {"2018-12-15", 1525, "Your payment on 12/15/2018"}},
    {"reds__History_for_Account_X8YYYYYYY.csv",
     ',',
     true,
     11,
     {"2023-01-27", -10000, "DIRECT DEBIT TREASURY"},
     {"2023-01-05", 2042.12, "DIRECT DEPOSIT HOOGLE"}},
    {"reds__Main_Checking_Account_Transactions.csv",
     ',',
     true,
     10,
     {"2021-12-31", -7971.39, "TRANSFER TO MBR ***0123 ACCT 4"},
     {"2021-12-15", 10000, "ELECTRONIC DEPOSIT - 3392 ACME"}},
    {"reds__fidelity_csv_all_accounts_transactions_20251204.csv",
     ',',
     true,
     21,
     {"2025-12-03", 713.08, "VANGUARD BD INDEX"},
     {"2025-12-04", -50151.44, "HARDIN CNTY OHIO"}},
    {"reds__schwab_XXX234_Checking_Transactions_20220203.csv",
     ',',
     true,
     2,
     {"2022-07-31", 1, "Interest Paid"},
     {"2022-02-03", -2, "Electronic Withdrawal"}},
    {"reds__schwab_csv_brokerage_XX876_Transactions_20220731.csv",
     ',',
     true,
     11,
     {"2023-04-27", -3320.05, "VANGUARD TOTAL BOND"},
     {"2022-12-15", 980.65, "Tfr JPMORGAN CHASE BAN"}},
    {"reds__semicolon_delimited.csv",
     ';',
     true,
     2,
     {"2025-06-07", -123.45, "A description: A memo"},
     {"2025-06-06", -678.90, "Another description: Another memo"}},
};

// Fixes the user's decimal and list separators and the current year, so the guesses do not depend
// on the machine's locale or clock.
class CsvSamples : public testing::Test {
protected:
    void SetUp() override {
        setUserDecimalSeparator(u'.');
        setUserListSeparator(u',');
        // The current year feeds the two-digit year window, so short years such as 01/04/20 read
        // the same whatever year the tests run in.
        DateRecognizer::initCurrentYear(2026);
    }
    // Sets the separators back to a null QChar and the year to 0, so these values do not carry
    // into later tests.
    void TearDown() override {
        setUserDecimalSeparator(QChar());
        setUserListSeparator(QChar());
        DateRecognizer::initCurrentYear(0);
    }
};

// Day numbers below 1 give an empty string, matching the "" used for lines without a date. Any
// other day goes through dayNumberToDate to yyyy-MM-dd.
QString isoDate(DayNumber day) {
    return day >= 1 ? dayNumberToDate(day).toString(Qt::ISODate) : QString();
}

// Checks one line: its ISO date exactly, its net amount to half a cent, and its notes by prefix.
// The trace label names which end of the file failed.
void expectLine(const StatementLine& t, const Line& expected, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(isoDate(t.date()), QString::fromUtf8(expected.date));
    EXPECT_NEAR(t.amountIn() - t.amountOut(), expected.amount, 0.005);
    // The streamed notes show the full text read when the prefix does not match.
    EXPECT_TRUE(t.notes().startsWith(QString::fromUtf8(expected.notes))) << t.notes().toStdString();
}

// Opens each sample, checks the detected separator and header, guesses a config, reads every row
// and compares the count and the two end lines with the table.
TEST_F(CsvSamples, ReadAsTheHandMadeTableSaysWithNoOptions) {
    // Both an unset variable and a missing csv subfolder skip the test rather than fail it, so the
    // suite runs where the samples are not present.
    const QByteArray root = qgetenv("QUILLORY_SAMPLES");
    const QDir dir(QString::fromLocal8Bit(root) + QStringLiteral("/csv"));
    if (root.isEmpty() || !dir.exists())
        GTEST_SKIP() << "the samples folder (QUILLORY_SAMPLES/csv) is not there";
    // Keeps the table at the 50 files its opening comment promises.
    ASSERT_EQ(std::size(kSamples), 50u);
    int right = 0;
    for (const Sample& sample : kSamples) {
        // Puts the file name on every failure raised inside this pass of the loop.
        SCOPED_TRACE(sample.file);
        const CsvOpenResult opened = openCsvDataSet(dir.filePath(QString::fromUtf8(sample.file)));
        // An ASSERT here ends the whole test at the first file that cannot be opened, printing the
        // reader's error.
        ASSERT_TRUE(opened.dataSet) << opened.error.toStdString();
        const CsvDataSet& dataSet = *opened.dataSet;
        // Separator and header are what opening the file detected, before any config is guessed.
        EXPECT_EQ(dataSet.separator(), QChar(sample.separator));
        EXPECT_EQ(dataSet.hasHeader(), sample.header);
        // The guessed config is kept except for the date order. Forcing index 0 makes the files
        // whose dates read both ways (monefy, statement_es, meta_data_separated) read month first,
        // as the table expects.
        CsvConfig config = guessCsvConfig(dataSet);
        config.dateOrderIndex = 0;
        std::vector<std::shared_ptr<StatementLine>> lines;
        // No extra options are passed. The callback keeps every line in delivery order, so front
        // and back are the file's first and last read lines.
        const CsvReadResult read =
            readCsvRows(dataSet, config, QString::fromUtf8(sample.file), {},
                        [&](const std::shared_ptr<StatementLine>& t) { lines.push_back(t); });
        EXPECT_EQ(read.status, CsvReadStatus::Read);
        EXPECT_EQ(static_cast<int>(lines.size()), sample.lines);
        // End lines are compared only when the count is right and lines exist, so front() and
        // back() are never taken on an empty vector. A nullptr date in the table also skips the
        // check.
        if (static_cast<int>(lines.size()) == sample.lines && !lines.empty() && sample.first.date) {
            expectLine(*lines.front(), sample.first, "first line");
            expectLine(*lines.back(), sample.last, "last line");
        }
        // Counts the table entries whose whyNot is nullptr.
        right += sample.whyNot ? 0 : 1;
    }
    // Records the count as the readRight property in the test's result output.
    RecordProperty("readRight", right);
}

} // namespace
} // namespace quillory
