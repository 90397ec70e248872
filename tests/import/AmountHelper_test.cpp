/*
 * Tests amount parsing for imported statements: TryParseAmount with an explicit decimal separator
 * over currency marks, sign words and thousand marks, ParseAmount with the user's separator,
 * CleanAmountText on its own and TryStrToFloat for plain numbers. Each case gives a text and
 * either the expected value or nothing when it must be rejected, and a rejected parse must leave
 * the value at 0.
 */
#include "import/AmountHelper.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace quillory {
namespace {

// Sets the user's decimal separator for one test.
class TDecimalSeparator {
public:
    // The separator set here would outlast the test, so the destructor sets it back to a null
    // QChar.
    explicit TDecimalSeparator(QChar separator) { SetUserDecimalSeparator(separator); }
    ~TDecimalSeparator() { SetUserDecimalSeparator(QChar()); }
};

struct TAmountCase {
    const char16_t* Text;
    std::optional<double> Expected; // nothing: not recognized
};

// Lets gtest print the case's text in parameterized test names and failures instead of the raw
// struct.
void PrintTo(const TAmountCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.Text).toStdString();
}

void ExpectAmount(const TAmountCase& c, QChar separator) {
    // Starting at -1 shows that a failed parse writes 0 itself rather than leaving the value
    // untouched.
    double value = -1;
    const bool ok = TryParseAmount(QStringView(c.Text), value, separator);
    if (c.Expected) {
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(value, *c.Expected);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 0.0);
    }
}

class AmountWithDot : public testing::TestWithParam<TAmountCase> {};

TEST_P(AmountWithDot, IsRecognized) {
    ExpectAmount(GetParam(), u'.');
}

// Expected shapes: one mark followed by exactly three digits is thousands ("12,345" is 12345),
// other digit counts make it decimal ("12,3456"); with both marks the last is decimal; "1.234.56"
// is rejected. DR, D, OD, DB and also CR make an amount negative, a bare trailing "C" does not.
INSTANTIATE_TEST_SUITE_P(
    Statements, AmountWithDot,
    testing::Values(
        // Examples
        TAmountCase{u"(12.50)", -12.5}, TAmountCase{u"USD 1,234.56", 1234.56},
        TAmountCase{u"1.234,56", 1234.56}, TAmountCase{u"12,5", 12.5}, TAmountCase{u"1,234", 1234},
        TAmountCase{u"45.00 DR", -45}, TAmountCase{u"45.00 CR", -45}, TAmountCase{u"45.00C", 45},
        TAmountCase{u"1.234.56", std::nullopt},
        // Separators
        TAmountCase{u"12,3456", 12.3456}, TAmountCase{u"12,345", 12345},
        TAmountCase{u"1,234,567", 1234567}, TAmountCase{u"1 234,56", 1234.56},
        TAmountCase{u"EUR 1.234.567,89", 1234567.89}, TAmountCase{u"1'234.50", 1234.5},
        TAmountCase{u"1\u00A0234,50", 1234.5},
        // Signs and currency marks
        TAmountCase{u"12.50-", -12.5}, TAmountCase{u"-12.50", -12.5}, TAmountCase{u"+7.95", 7.95},
        TAmountCase{u"+00000000000007.9500", 7.95}, TAmountCase{u"12.50 D", -12.5},
        TAmountCase{u"12.50d", -12.5}, TAmountCase{u"100 OD", -100}, TAmountCase{u"CR 45.00", -45},
        TAmountCase{u"45.00 DB", -45}, TAmountCase{u"$1,234.56", 1234.56},
        TAmountCase{u"\u20AC12,50", 12.5}, TAmountCase{u"\u00A3 3.10", 3.1},
        TAmountCase{u"\u00E2\u201A\u00AC 3.10", 3.1}, TAmountCase{u"12.50 USD", 12.5},
        TAmountCase{u"\u00AF$12.00", -12}, TAmountCase{u"\u009612.00", -12},
        // Not amounts
        TAmountCase{u"", std::nullopt}, TAmountCase{u"-", std::nullopt},
        TAmountCase{u".", std::nullopt}, TAmountCase{u"1E5", std::nullopt},
        TAmountCase{u"abc", std::nullopt}, TAmountCase{u"12-5", std::nullopt},
        // Bounds: an upper one only
        TAmountCase{u"999999999999.99", 999999999999.99},
        TAmountCase{u"1000000000000", std::nullopt},
        TAmountCase{u"-1000000000000", -1000000000000.0}));

class AmountWithComma : public testing::TestWithParam<TAmountCase> {};

TEST_P(AmountWithComma, IsRecognized) {
    ExpectAmount(GetParam(), u',');
}

// With a comma separator "12.50" is still 12.5: one mark followed by two digits is decimal either
// way, and three digits make "1,234" thousands.
INSTANTIATE_TEST_SUITE_P(Statements, AmountWithComma,
                         testing::Values(TAmountCase{u"12.50", 12.5}, TAmountCase{u"12,50", 12.5},
                                         TAmountCase{u"1,234.56", 1234.56},
                                         TAmountCase{u"1.234,56", 1234.56},
                                         // thousand marks, not 1.234
                                         TAmountCase{u"1,234", 1234}, TAmountCase{u"(3,5)", -3.5}));

TEST(AmountText, LengthLimitIs120Characters) {
    // One sign, 118 zeros and a digit make 120 characters and parse to -7; one more zero makes
    // 121, which is rejected with value 0.
    const QString negative120 = u'-' + QString(118, u'0') + u'7';
    double value = 0;
    EXPECT_TRUE(TryParseAmount(negative120, value, u'.'));
    EXPECT_EQ(value, -7);
    const QString negative121 = u'-' + QString(119, u'0') + u'7';
    EXPECT_FALSE(TryParseAmount(negative121, value, u'.'));
    EXPECT_EQ(value, 0);
}

TEST(AmountText, ParseAmountUsesTheUserSeparator) {
    {
        const TDecimalSeparator comma(u',');
        EXPECT_DOUBLE_EQ(ParseAmount(u"12.50"), 12.5);
        EXPECT_EQ(UserDecimalSeparator(), u',');
    }
    const TDecimalSeparator dot(u'.');
    EXPECT_DOUBLE_EQ(ParseAmount(u"1,234"), 1234);
    EXPECT_EQ(ParseAmount(u"1.234.56"), 0);
}

// "dr" becomes a trailing minus but "D" a leading one, "--5" loses both signs, thousand marks go
// and the decimal mark becomes ".", and currency words are dropped while the space before the
// number stays.
TEST(AmountText, CleaningTurnsSignWordsIntoMinus) {
    const struct {
        const char16_t* Text;
        const char16_t* Cleaned;
    } cases[] = {
        {u" (12.50) ", u"-12.50"}, {u"45.00 dr", u"45.00-"},  {u"45.00D", u"-45.00"},
        {u"45.00C", u"45.00"},     {u"1.234,56", u"1234.56"}, {u"--5", u"5"},
        {u"USD 12", u" 12"},       {u"POS 3.00", u" 3.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanAmountText(c.Text), QString::fromUtf16(c.Cleaned))
            << QString::fromUtf16(c.Text).toStdString();
}

// TryStrToFloat accepts surrounding spaces and exponents but rejects thousand marks, a mismatched
// separator, a bare sign, a dangling "e" and an out-of-range exponent ("1e999"), setting value to
// 0 each time.
TEST(AmountText, PlainNumbersInTheUserFormat) {
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(u" -1234,5 ", value, u','));
    EXPECT_DOUBLE_EQ(value, -1234.5);
    EXPECT_TRUE(TryStrToFloat(u"1.5E3", value, u'.'));
    EXPECT_DOUBLE_EQ(value, 1500);
    for (const char16_t* text : {u"", u"-", u"1.234,5", u"1,234.5", u"12a", u"1e", u"1e999"}) {
        EXPECT_FALSE(TryStrToFloat(text, value, u'.')) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(value, 0);
    }
}

} // namespace
} // namespace quillory
