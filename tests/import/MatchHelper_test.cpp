/*
 * Checks TMatchHelper::Match with a raw comma text and with a prebuilt TMatchList. It also checks
 * the value normalization behind the match, and TParsedTransaction::EnhanceMemo, which moves
 * boilerplate between payee and memo. In these cases the value side loses case, blanks and
 * punctuation, while list items lose only case, blanks and dots.
 */
#include "import/MatchHelper.h"
#include "import/ParsedTransaction.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

const char16_t* const kBoilerPlate =
    u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
    u"\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\",\"ACH ELECTRONIC CREDIT\","
    u"\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\"";

TEST(Match, ModesOverTheBoilerPlateList) {
    // Exact needs the whole normalized value to equal an item, and StartWith needs the value to
    // begin with one. With neither flag, an item anywhere in the value matches, as the two VISA
    // rows show. In the exact row, "mobile purchase sign-based" becomes MOBILEPURCHASESIGNBASED,
    // the same as its item with the blanks removed.
    const struct {
        const char16_t* Value;
        bool Exact;
        bool StartWith;
        bool Expected;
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
    const TMatchList list(kBoilerPlate);
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Value).toStdString());
        // Both overloads run on every case, so the parsed list and the raw text must give the same
        // answer.
        EXPECT_EQ(TMatchHelper::Match(c.Value, kBoilerPlate, c.Exact, c.StartWith), c.Expected);
        EXPECT_EQ(TMatchHelper::Match(c.Value, list, c.Exact, c.StartWith), c.Expected);
    }
}

TEST(Match, ListSideKeepsItsOtherPunctuation) {
    // Only blanks and dots leave the list, so these items can never match.
    EXPECT_FALSE(TMatchHelper::Match(u"E-MAIL", u"\"E-MAIL\"", true, false));
    EXPECT_FALSE(TMatchHelper::Match(u"O'HARA", u"\"O'HARA\"", false, false));
    EXPECT_TRUE(TMatchHelper::Match(u"St. Louis", u"\"ST. LOUIS\"", true, false));
}

TEST(Match, CommaTextItemsAndExtraValue) {
    // A quoted comma stays inside its item and a doubled quote becomes one quote. Blank and empty
    // items are dropped, and the extra value joins the list upper-cased.
    const TMatchList list(u"\"A,B\",C, \"D\"\"E\", ,", u"extra");
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("A,B"), QStringLiteral("C"),
                                         QStringLiteral("D\"E"), QStringLiteral("EXTRA")}));
    EXPECT_TRUE(TMatchHelper::Match(u"foo", u"\"BAR\"", true, false, u"Foo"));
    // An extra value equal to an item adds no second copy.
    EXPECT_EQ(TMatchList(u"\"FOO\"", u"foo").Items().size(), 1);
    // The first letter decides which items are tried, also beyond ASCII.
    EXPECT_TRUE(TMatchHelper::Match(u"\u00c9lan vital", u"\"X\",\"\u00c9LAN\"", false, true));
    EXPECT_TRUE(TMatchHelper::Match(u"\u00e9lan", u"\"X\",\"\u00c9LAN\"", true, false));
    // With StartWith the item must open the value; without it, the same item matches further in.
    EXPECT_FALSE(TMatchHelper::Match(u"vital \u00e9lan", u"\"\u00c9LAN\"", false, true));
    EXPECT_TRUE(TMatchHelper::Match(u"vital \u00e9lan", u"\"\u00c9LAN\"", false, false));
}

TEST(Match, PaymentSKeepsItsBlankAsUnderscore) {
    // Only the blank between PAYMENT and a following S survives, as an underscore; every other
    // blank goes, so "Bill Payment s 12" becomes BILLPAYMENT_S12.
    EXPECT_EQ(TMatchHelper::NormalizeValue(u"Bill Payment s 12"), u"BILLPAYMENT_S12");
    EXPECT_EQ(TMatchHelper::NormalizeValue(u"payment spayment s"), u"PAYMENT_SPAYMENT_S");
    EXPECT_EQ(TMatchHelper::NormalizeValue(u"Caf\u00e9 payment s \u20ac"), u"CAF\u00c9PAYMENT_S");
    EXPECT_EQ(TMatchHelper::NormalizeValue(u"a(b)c: d/e$f|g=h#i'j`k*l&m\\n"), u"ABCDEFGHIJKLMN");
}

TEST(EnhanceMemo, MovesBoilerPlateOutOfThePayee) {
    const struct {
        const char16_t* Payee;
        const char16_t* Memo;
        const char16_t* NewPayee;
        const char16_t* NewMemo;
    } cases[] = {
        {u"POS PURCHASE", u"STORE 42", u"STORE 42", u"STORE 42"},
        {u"POS PURCHASE 0417", u"STORE 42", u"STORE 42", u"STORE 42 POS PURCHASE 0417"},
        {u"ACME", u"DEBIT CARD PURCHASE 12", u"ACME", u"ACME DEBIT CARD PURCHASE 12"},
        {u"STORE  42", u"STORE  42", u"STORE 42", u"STORE 42"},
        {u"POS PURCHASE 1", u"", u"POS PURCHASE 1", u""},
        {u"Grocer   Inc", u"weekly  shop", u"Grocer Inc", u"weekly shop"},
    };
    // A payee that is exactly boilerplate gives way to the memo. One that only starts with
    // boilerplate is replaced too and appended to the memo. A boilerplate memo gets the payee in
    // front, an empty memo leaves both as they were, and runs of blanks collapse to one.
    for (const auto& c : cases) {
        TParsedTransaction t;
        t.SetPayee(QString::fromUtf16(c.Payee));
        t.SetMemo(QString::fromUtf16(c.Memo));
        t.EnhanceMemo();
        SCOPED_TRACE(QString::fromUtf16(c.Payee).toStdString());
        EXPECT_EQ(t.Payee(), QString::fromUtf16(c.NewPayee));
        EXPECT_EQ(t.Memo(), QString::fromUtf16(c.NewMemo));
    }
}

} // namespace
} // namespace quillory
