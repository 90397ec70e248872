/*
 * Checks the amount recognizer against bank-statement texts. `tryParseAmount` is called with an
 * explicit decimal separator, and `parseAmount` reads the separator set for the whole process.
 * `cleanAmountText` is checked for the normalized form it produces, and `tryStrToFloat` for its
 * strict plain-number parse. The parameterized suites pass each `AmountCase` through
 * `expectAmount`, which also requires a refused text to leave the value at zero. The user's
 * separator is global state, so any test that sets it restores a null `QChar` afterwards.
 */
#include "import/amount_recognizer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace quillory {
namespace {

// Sets the user's decimal separator for one test.
class DecimalSeparator {
public:
    explicit DecimalSeparator(QChar separator) { setUserDecimalSeparator(separator); }
    // Resetting to a null `QChar` in the destructor runs even when an ASSERT leaves the test
    // early, so the setting never carries over into later tests.
    ~DecimalSeparator() { setUserDecimalSeparator(QChar()); }
};

struct AmountCase {
    const char16_t* text;
    std::optional<double> expected; // nothing: not recognized
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing parameter
// by its text instead of dumping the struct's bytes.
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.text).toStdString();
}

void expectAmount(const AmountCase& c, QChar separator) {
    // Seeded with -1 so that the failure branch proves `tryParseAmount` writes 0 itself rather
    // than leaving the value untouched.
    double value = -1;
    const bool ok = tryParseAmount(QStringView(c.text), value, separator);
    if (c.expected) {
        EXPECT_TRUE(ok);
        // A near-equality check is needed because values such as 1234.56 have no exact binary
        // form.
        EXPECT_DOUBLE_EQ(value, *c.expected);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 0.0);
    }
}

class AmountWithDot : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountWithDot, IsRecognized) {
    expectAmount(GetParam(), u'.');
}

// The rows set the rules. A comma followed by exactly three digits groups thousands ("12,345" is
// 12345), while four digits make it decimal ("12,3456"). Parentheses, a trailing minus and the
// words DR, CR, D, OD and DB make the amount negative, but a bare C after the number does not.
// Only the positive side is bounded: 1000000000000 is refused, its negative is not.
INSTANTIATE_TEST_SUITE_P(
    Statements, AmountWithDot,
    testing::Values(
        // Examples
        AmountCase{u"(12.50)", -12.5}, AmountCase{u"USD 1,234.56", 1234.56},
        AmountCase{u"1.234,56", 1234.56}, AmountCase{u"12,5", 12.5}, AmountCase{u"1,234", 1234},
        AmountCase{u"45.00 DR", -45}, AmountCase{u"45.00 CR", -45}, AmountCase{u"45.00C", 45},
        AmountCase{u"1.234.56", std::nullopt},
        // Separators
        AmountCase{u"12,3456", 12.3456}, AmountCase{u"12,345", 12345},
        AmountCase{u"1,234,567", 1234567}, AmountCase{u"1 234,56", 1234.56},
        AmountCase{u"EUR 1.234.567,89", 1234567.89}, AmountCase{u"1'234.50", 1234.5},
        AmountCase{u"1\u00A0234,50", 1234.5},
        // Signs and currency marks
        AmountCase{u"12.50-", -12.5}, AmountCase{u"-12.50", -12.5}, AmountCase{u"+7.95", 7.95},
        AmountCase{u"+00000000000007.9500", 7.95}, AmountCase{u"12.50 D", -12.5},
        AmountCase{u"12.50d", -12.5}, AmountCase{u"100 OD", -100}, AmountCase{u"CR 45.00", -45},
        AmountCase{u"45.00 DB", -45}, AmountCase{u"$1,234.56", 1234.56},
        AmountCase{u"\u20AC12,50", 12.5}, AmountCase{u"\u00A3 3.10", 3.1},
        AmountCase{u"\u00E2\u201A\u00AC 3.10", 3.1}, AmountCase{u"12.50 USD", 12.5},
        AmountCase{u"\u00AF$12.00", -12}, AmountCase{u"\u009612.00", -12},
        // Not amounts
        AmountCase{u"", std::nullopt}, AmountCase{u"-", std::nullopt},
        AmountCase{u".", std::nullopt}, AmountCase{u"1E5", std::nullopt},
        AmountCase{u"abc", std::nullopt}, AmountCase{u"12-5", std::nullopt},
        // Bounds: an upper one only
        AmountCase{u"999999999999.99", 999999999999.99}, AmountCase{u"1000000000000", std::nullopt},
        AmountCase{u"-1000000000000", -1000000000000.0}));

class AmountWithComma : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountWithComma, IsRecognized) {
    expectAmount(GetParam(), u',');
}

// The same grouping rules hold when the user's separator is a comma: both marks are read from the
// digits around them, and parentheses still make the amount negative.
INSTANTIATE_TEST_SUITE_P(Statements, AmountWithComma,
                         testing::Values(AmountCase{u"12.50", 12.5}, AmountCase{u"12,50", 12.5},
                                         AmountCase{u"1,234.56", 1234.56},
                                         AmountCase{u"1.234,56", 1234.56},
                                         // thousand marks, not 1.234
                                         AmountCase{u"1,234", 1234}, AmountCase{u"(3,5)", -3.5}));

TEST(AmountText, LengthLimitIs120Characters) {
    // One minus sign, 118 zeros and a 7 make exactly 120 characters. The second text has one zero
    // more, 121 characters, and must be refused with the value reset to 0.
    const QString negative120 = u'-' + QString(118, u'0') + u'7';
    double value = 0;
    EXPECT_TRUE(tryParseAmount(negative120, value, u'.'));
    EXPECT_EQ(value, -7);
    const QString negative121 = u'-' + QString(119, u'0') + u'7';
    EXPECT_FALSE(tryParseAmount(negative121, value, u'.'));
    EXPECT_EQ(value, 0);
}

TEST(AmountText, ParseAmountUsesTheUserSeparator) {
    {
        // The inner block ends the comma guard before the dot guard is built, so each
        // `parseAmount` call sees exactly one setting.
        const DecimalSeparator comma(u',');
        EXPECT_DOUBLE_EQ(parseAmount(u"12.50"), 12.5);
        EXPECT_EQ(userDecimalSeparator(), u',');
    }
    const DecimalSeparator dot(u'.');
    EXPECT_DOUBLE_EQ(parseAmount(u"1,234"), 1234);
    // `parseAmount` has no success flag and returns 0 for a text it does not recognize, such as
    // one with two dots.
    EXPECT_EQ(parseAmount(u"1.234.56"), 0);
}

TEST(AmountText, CleaningTurnsSignWordsIntoMinus) {
    const struct {
        const char16_t* text;
        const char16_t* cleaned;
    } cases[] = {
        {u" (12.50) ", u"-12.50"}, {u"45.00 dr", u"45.00-"},  {u"45.00D", u"-45.00"},
        {u"45.00C", u"45.00"},     {u"1.234,56", u"1234.56"}, {u"--5", u"5"},
        {u"USD 12", u" 12"},       {u"POS 3.00", u" 3.00"},
    };
    // The expected strings show the form that parsing works on. Parentheses and a D become a
    // leading minus, and "dr" becomes a trailing one. A doubled minus cancels out, a bare C and
    // currency words drop out but leave their blank, and grouping marks go so that only the
    // decimal point remains.
    for (const auto& c : cases)
        EXPECT_EQ(cleanAmountText(c.text), QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(AmountText, PlainNumbersInTheUserFormat) {
    double value = 0;
    EXPECT_TRUE(tryStrToFloat(u" -1234,5 ", value, u','));
    EXPECT_DOUBLE_EQ(value, -1234.5);
    EXPECT_TRUE(tryStrToFloat(u"1.5E3", value, u'.'));
    EXPECT_DOUBLE_EQ(value, 1500);
    // Unlike `tryParseAmount`, this accepts an exponent and surrounding blanks but no thousands
    // marks. Mixed marks, trailing letters, a bare exponent marker and an overflowing exponent all
    // fail and zero the value.
    for (const char16_t* text : {u"", u"-", u"1.234,5", u"1,234.5", u"12a", u"1e", u"1e999"}) {
        EXPECT_FALSE(tryStrToFloat(text, value, u'.')) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(value, 0);
    }
}

} // namespace
} // namespace quillory
