/*
 * Tests KeywordMatcher, which normalizes a value and matches it against a comma list of quoted
 * keywords, given as raw text or as a built MatchList, in exact, starts-with or contains mode. It
 * also tests StatementLine::enhanceMemo, which moves such boilerplate from the payee into the
 * memo.
 */
#include "import/keyword_matcher.h"
#include "import/statement.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

const char16_t* const kBoilerPlate =
    u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
    u"\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\",\"ACH ELECTRONIC CREDIT\","
    u"\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\"";

// Each case is checked against both the raw list text and the MatchList, which must agree. The
// value loses punctuation and blanks and is put in capitals, so "P.O.S. Purchase" and "sign-based"
// match exactly; the empty value matches nothing.
TEST(match, ModesOverTheBoilerPlateList) {
    const struct {
        const char16_t* value;
        bool exact;
        bool startWith;
        bool expected;
    } cases[] = {
        {u"POS PURCHASE - 1234", false, true, true}, // punctuation and blanks go first
        {u"pos purchase", true, false, true},
        {u"P.O.S. Purchase", true, false, true},
        {u"POS PURCHASE 1", true, false, false},
        {u"VISA POS PURCHASE", false, false, true},
        {u"VISA POS PURCHASE", false, true, false},
        {u"mobile purchase sign-based", true, false, true},
        {u"", false, false, false},
    };
    const MatchList list(kBoilerPlate);
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        EXPECT_EQ(KeywordMatcher::match(c.value, kBoilerPlate, c.exact, c.startWith), c.expected);
        EXPECT_EQ(KeywordMatcher::match(c.value, list, c.exact, c.startWith), c.expected);
    }
}

// From the list items, only blanks and dots are removed, while the value loses its hyphen and
// apostrophe, so these two items can never equal any value.
TEST(match, ListSideKeepsItsOtherPunctuation) {
    // Only blanks and dots leave the list, so these items can never match.
    EXPECT_FALSE(KeywordMatcher::match(u"E-MAIL", u"\"E-MAIL\"", true, false));
    EXPECT_FALSE(KeywordMatcher::match(u"O'HARA", u"\"O'HARA\"", false, false));
    EXPECT_TRUE(KeywordMatcher::match(u"St. Louis", u"\"ST. LOUIS\"", true, false));
}

TEST(match, CommaTextItemsAndExtraValue) {
    // Quoted items may hold commas, a doubled quote is one quote, and blank or empty items are
    // dropped. The extra value is added in capitals, unless the list already holds it.
    const MatchList list(u"\"A,B\",C, \"D\"\"E\", ,", u"extra");
    EXPECT_EQ(list.items(), QStringList({QStringLiteral("A,B"), QStringLiteral("C"),
                                         QStringLiteral("D\"E"), QStringLiteral("EXTRA")}));
    EXPECT_TRUE(KeywordMatcher::match(u"foo", u"\"BAR\"", true, false, u"Foo"));
    EXPECT_EQ(MatchList(u"\"FOO\"", u"foo").items().size(), 1);
    // The first letter decides which items are tried, also beyond ASCII.
    EXPECT_TRUE(KeywordMatcher::match(u"\u00c9lan vital", u"\"X\",\"\u00c9LAN\"", false, true));
    EXPECT_TRUE(KeywordMatcher::match(u"\u00e9lan", u"\"X\",\"\u00c9LAN\"", true, false));
    EXPECT_FALSE(KeywordMatcher::match(u"vital \u00e9lan", u"\"\u00c9LAN\"", false, true));
    EXPECT_TRUE(KeywordMatcher::match(u"vital \u00e9lan", u"\"\u00c9LAN\"", false, false));
}

TEST(match, PaymentSKeepsItsBlankAsUnderscore) {
    // Only the blank in "payment s" is kept, as an underscore; every other blank, the punctuation
    // and the euro sign are dropped.
    EXPECT_EQ(KeywordMatcher::normalizeValue(u"Bill Payment s 12"), u"BILLPAYMENT_S12");
    EXPECT_EQ(KeywordMatcher::normalizeValue(u"payment spayment s"), u"PAYMENT_SPAYMENT_S");
    EXPECT_EQ(KeywordMatcher::normalizeValue(u"Caf\u00e9 payment s \u20ac"), u"CAF\u00c9PAYMENT_S");
    EXPECT_EQ(KeywordMatcher::normalizeValue(u"a(b)c: d/e$f|g=h#i'j`k*l&m\\n"), u"ABCDEFGHIJKLMN");
}

// The cases show enhanceMemo at work. A payee that is only boilerplate is replaced by the memo,
// and a payee with boilerplate and more is appended to the memo. Runs of blanks collapse to one,
// and with an empty memo the payee stays as it is.
TEST(enhanceMemo, MovesBoilerPlateOutOfThePayee) {
    const struct {
        const char16_t* payee;
        const char16_t* memo;
        const char16_t* newPayee;
        const char16_t* newMemo;
    } cases[] = {
        {u"POS PURCHASE", u"STORE 42", u"STORE 42", u"STORE 42"},
        {u"POS PURCHASE 0417", u"STORE 42", u"STORE 42", u"STORE 42 POS PURCHASE 0417"},
        {u"ACME", u"DEBIT CARD PURCHASE 12", u"ACME", u"ACME DEBIT CARD PURCHASE 12"},
        {u"STORE  42", u"STORE  42", u"STORE 42", u"STORE 42"},
        {u"POS PURCHASE 1", u"", u"POS PURCHASE 1", u""},
        {u"Grocer   Inc", u"weekly  shop", u"Grocer Inc", u"weekly shop"},
    };
    for (const auto& c : cases) {
        StatementLine t;
        t.setPayee(QString::fromUtf16(c.payee));
        t.setMemo(QString::fromUtf16(c.memo));
        t.enhanceMemo();
        SCOPED_TRACE(QString::fromUtf16(c.payee).toStdString());
        EXPECT_EQ(t.payee(), QString::fromUtf16(c.newPayee));
        EXPECT_EQ(t.memo(), QString::fromUtf16(c.newMemo));
    }
}

} // namespace
} // namespace quillory
