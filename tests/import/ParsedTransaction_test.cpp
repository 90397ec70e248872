/*
 * Exercises the parsed-transaction model: setters that mark a line as touched, amounts split into
 * in and out sides, cleanup of typographic marks, derived notes and descriptions, split amounts
 * and the currency a line takes from its account. Accounts are tested for account-type words, a
 * live-instance registry, shared ownership of their lines, moving lines between accounts, removal
 * of split lines and the date range of their dated lines. A fixture runs the running-balance pass
 * forwards and backwards. The securities table and the user decimal separator are process-wide
 * state, so each test that changes them resets them before it ends.
 */
#include "import/AmountHelper.h"
#include "import/ParsedTransaction.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace quillory {
namespace {

// A default line has rate 1, amount 0, no amount, memo or category flags and no owning account;
// each setter is then checked on its own fresh object.
TEST(ParsedTransaction, StartsEmptyAndEverySetterTouchesIt) {
    const TParsedTransaction fresh;
    EXPECT_FALSE(fresh.isTouched());
    EXPECT_EQ(fresh.Rate(), 1.0);
    EXPECT_EQ(fresh.Amount(), 0.0);
    EXPECT_FALSE(fresh.HasAmount() || fresh.HasMemo() || fresh.HasCategory());
    EXPECT_EQ(fresh.Account(), nullptr);

    // The QIF reader drops lines no setter touched, so a setter that forgets is a lost line.
    const QString s = QStringLiteral("x");
    // Each lambda runs on a separate instance, so a setter that sets nothing cannot hide behind an
    // earlier one; the failure message gives its position in this list.
    const std::function<void(TParsedTransaction&)> setters[] = {
        [](auto& t) { t.SetRow(1); },
        [](auto& t) { t.SetId(1); },
        [&](auto& t) { t.SetRawDate(s); },
        [](auto& t) { t.SetDate(1); },
        [](auto& t) { t.SetSettleDate(1); },
        [](auto& t) { t.SetTradeDate(1); },
        [](auto& t) { t.SetInitiatedDate(1); },
        [](auto& t) { t.SetTransactionType(1); },
        [](auto& t) { t.SetAmountIn(1); },
        [](auto& t) { t.SetAmountOut(1); },
        [](auto& t) { t.SetAmount(1); },
        [](auto& t) { t.SetRate(2); },
        [&](auto& t) { t.SetRawCategory(s); },
        [&](auto& t) { t.SetRawTag(s); },
        [&](auto& t) { t.SetRawMemo(s); },
        [&](auto& t) { t.SetMemo(s); },
        [&](auto& t) { t.SetPayee(s); },
        [&](auto& t) { t.SetRawName(s); },
        [&](auto& t) { t.SetReference(s); },
        [&](auto& t) { t.SetReference2(s); },
        [&](auto& t) { t.SetCheckNum(s); },
        [&](auto& t) { t.SetTransType(s); },
        [&](auto& t) { t.SetCurrency(s); },
        [](auto& t) { t.SetBalance(1); },
        [](auto& t) { t.SetSplitPart(true); },
        [](auto& t) { t.SetSplitParent(true); },
        [](auto& t) { t.SetSplitAmount(1); },
        [&](auto& t) { t.SetRawClass(s); },
        [&](auto& t) { t.SetParentClass(s); },
        [&](auto& t) { t.SetIIFType(s); },
        [&](auto& t) { t.SetNameType(s); },
        [](auto& t) { t.SetAlreadyAdded(1); },
        [&](auto& t) { t.SetAddress(s); },
        [&](auto& t) { t.SetAddress2(s); },
        [&](auto& t) { t.SetCleared(s); },
        [](auto& t) { t.SetReimbursed(true); },
        [&](auto& t) { t.SetInvestmentAction(s); },
        [&](auto& t) { t.SetRawInvestmentAction(s); },
        [&](auto& t) { t.SetSecurityName(s); },
        [&](auto& t) { t.SetSecurityID(s); },
        [&](auto& t) { t.SetTicker(s); },
        [&](auto& t) { t.SetSecurityType(s); },
        [](auto& t) { t.SetPrice(1); },
        [](auto& t) { t.SetQuantity(1); },
        [](auto& t) { t.SetCommission(1); },
        [](auto& t) { t.SetAmountTransferred(1); },
        [](auto& t) { t.SetFees(1); },
        [](auto& t) { t.SetMarkup(1); },
        [&](auto& t) { t.SetOptionSellType(s); },
        [&](auto& t) { t.SetOptionBuyType(s); },
        [](auto& t) { t.SetIsAdjustment(true); },
        [&](auto& t) { t.SetEntry(s); },
        [](auto& t) { t.SetBillable(true); },
        [&](auto& t) { t.SetMappedPayee(s); },
        [&](auto& t) { t.SetInvItem(s); },
        [&](auto& t) { t.SetMappedCategory(s); },
        [](auto& t) { t.SetCategory(1); },
    };
    int index = 0;
    for (const auto& set : setters) {
        TParsedTransaction t;
        set(t);
        EXPECT_TRUE(t.isTouched()) << "setter #" << index;
        ++index;
    }

    // SetNotTouched must undo the flag even after an explicit SetTouched.
    TParsedTransaction t;
    t.SetTouched();
    t.SetNotTouched();
    EXPECT_FALSE(t.isTouched());
}

// The sign of the amount picks the side: 12.5 gives In 12.5 and Out 0, -3 gives In 0 and Out 3,
// and 0 leaves both at 0.
TEST(ParsedTransaction, AmountSplitsIntoInAndOut) {
    const struct {
        double Value;
        double In;
        double Out;
    } cases[] = {{12.5, 12.5, 0}, {-3, 0, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        TParsedTransaction t;
        // Both sides start at 99, so the test shows that SetAmount overwrites both sides and not
        // only the one it fills.
        t.SetAmountIn(99);
        t.SetAmountOut(99);
        t.SetAmount(c.Value);
        EXPECT_EQ(t.AmountIn(), c.In) << c.Value;
        EXPECT_EQ(t.AmountOut(), c.Out) << c.Value;
        // EXPECT_EQ treats -0.0 as equal to 0, so the sign bit is checked on its own; negating a
        // zero amount would fail here.
        EXPECT_FALSE(std::signbit(t.AmountOut())) << "no negative zero";
        EXPECT_EQ(t.Amount(), c.Value);
        EXPECT_TRUE(t.HasAmount());
    }
}

// The middle dot and the bullet become a hyphen and the left single quote becomes an apostrophe;
// SetPayee also fills MappedPayee with the cleaned text.
TEST(ParsedTransaction, TextSettersCleanTypographicMarks) {
    TParsedTransaction t;
    t.SetPayee(QStringLiteral(u"Coffee \u00B7 Shop"));
    EXPECT_EQ(t.Payee(), u"Coffee - Shop");
    EXPECT_EQ(t.MappedPayee(), u"Coffee - Shop");
    t.SetMemo(QStringLiteral(u"\u2022 Joe\u2018s"));
    EXPECT_EQ(t.Memo(), u"- Joe's");
    EXPECT_TRUE(t.HasMemo());
    t.SetRawCategory(QStringLiteral(u"Food\u00B7Dining"));
    // RawJustCategory returns the cleaned category text, and setting it makes HasCategory true.
    EXPECT_EQ(t.RawJustCategory(), u"Food-Dining");
    EXPECT_TRUE(t.HasCategory());
    t.SetReference(QStringLiteral(u"A\u2022B"));
    EXPECT_EQ(t.Reference(), u"A-B");
    // Not every text is cleaned: the type word stays as read.
    t.SetTransType(QStringLiteral(u"A\u2022B"));
    EXPECT_EQ(t.TransType(), QStringLiteral(u"A\u2022B"));
}

// Expected values by case: Notes joins memo and Reference2 with one space and trims the result
// ("Invoice 7 R-2" from " Invoice 7"); NotesWithoutCategory is "payee: memo" when both are
// present, and otherwise whichever is present, untrimmed; Description is the payee, or the
// untrimmed memo when there is no payee.
TEST(ParsedTransaction, NotesAndDescriptions) {
    const struct {
        const char16_t* Payee;
        const char16_t* Memo;
        const char16_t* Reference2;
        const char16_t* Notes;
        const char16_t* WithoutCategory;
        const char16_t* Description;
    } cases[] = {
        {u"ACME", u"Invoice 7", u"", u"Invoice 7", u"ACME: Invoice 7", u"ACME"},
        {u"ACME", u"", u"R-2", u"R-2", u"ACME", u"ACME"},
        {u"", u" Invoice 7", u"R-2", u"Invoice 7 R-2", u" Invoice 7", u" Invoice 7"},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        TParsedTransaction t;
        t.SetPayee(QString::fromUtf16(c.Payee));
        t.SetMemo(QString::fromUtf16(c.Memo));
        t.SetReference2(QString::fromUtf16(c.Reference2));
        // The trace labels any failure with "payee|memo", because the table rows have no names.
        SCOPED_TRACE(QString::fromUtf16(c.Payee).toStdString() + "|" +
                     QString::fromUtf16(c.Memo).toStdString());
        EXPECT_EQ(t.Notes(), QString::fromUtf16(c.Notes));
        EXPECT_EQ(t.NotesWithoutCategory(), QString::fromUtf16(c.WithoutCategory));
        EXPECT_EQ(t.Description(), QString::fromUtf16(c.Description));
    }
}

// The tag is trimmed and joined after the category with " /", so "Food" plus " trip " gives "Food
// /trip".
TEST(ParsedTransaction, CategoryTagSplitAmountAndCurrency) {
    TParsedTransaction t;
    t.SetRawCategory(QStringLiteral("Food"));
    EXPECT_EQ(t.RawCategory(), u"Food");
    t.SetRawTag(QStringLiteral(" trip "));
    EXPECT_EQ(t.RawCategory(), u"Food /trip");

    // SplitAmount depends on the flags: a plain line reports Amount (-20), a split part reports
    // its own split amount (-5), and once the parent flag is also set it reports 0.
    t.SetAmount(-20);
    t.SetSplitAmount(-5);
    EXPECT_EQ(t.SplitAmount(), -20); // a plain line: its amount
    t.SetSplitPart(true);
    EXPECT_EQ(t.SplitAmount(), -5);
    t.SetSplitParent(true);
    EXPECT_EQ(t.SplitAmount(), 0);

    // Create copies the account's currency into the new line as its default; SetCurrency then
    // overrides it for that line alone.
    TParsedAccount account;
    account.Currency = QStringLiteral("CAD");
    const auto line = TParsedTransaction::Create(&account);
    EXPECT_EQ(line->Currency(), u"CAD");
    line->SetCurrency(QStringLiteral("USD"));
    EXPECT_EQ(line->Currency(), u"USD");
}

// Matching ignores case, but a space inside a word prevents a match: "Credit Union" and "Credit
// Line" give atUnknown, while "creditunion" and "CREDITLINE" are recognised; card names and
// "CCard" all map to atCreditCard.
TEST(ParsedAccount, AccountTypeWords) {
    const struct {
        const char16_t* Text;
        std::uint8_t Code;
    } cases[] = {
        {u"Checking", atChequing},      {u"CHEQUING", atChequing},
        {u"Credit Union", atUnknown},   {u"creditunion", atChequing},
        {u"DEBIT VISA", atChequing},    {u"CASH VISA", atCash},
        {u"Credit Line", atUnknown},    {u"CREDITLINE", atCreditLine},
        {u"Savings", atSaving},         {u"INVST", atInvestment},
        {u"MasterCard", atCreditCard},  {u"American Express", atCreditCard},
        {u"credit card", atCreditCard}, {u"CCard", atCreditCard},
        {u"Oth A", atUnknown},          {u"", atUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TParsedAccount::GetAccountType(c.Text), c.Code)
            << QString::fromUtf16(c.Text).toStdString();
    // The reverse lookup returns upper-case words; a code outside the known set, such as 200,
    // gives "UNKNOWN".
    EXPECT_EQ(TParsedAccount::GetAccountRawType(atCreditCard), u"CREDITCARD");
    EXPECT_EQ(TParsedAccount::GetAccountRawType(atSaving), u"SAVING");
    EXPECT_EQ(TParsedAccount::GetAccountRawType(200), u"UNKNOWN");
}

// Create already attaches the line to the account, so the explicit AddTransaction afterwards still
// leaves exactly one entry.
TEST(ParsedAccount, KeepsEachLineOnceAndMovesItBetweenAccounts) {
    TParsedAccount first(QStringLiteral("a.qif"));
    TParsedAccount second(QStringLiteral("a.qif"));
    const auto t = TParsedTransaction::Create(&first);
    first.AddTransaction(t);
    ASSERT_EQ(first.Transactions().size(), 1u);
    EXPECT_EQ(t->Account(), &first);

    // Handing over the list's own element must not destroy it on the way.
    second.AddTransaction(first.Transactions().front());
    EXPECT_FALSE(first.HasTransactions());
    ASSERT_EQ(second.Transactions().size(), 1u);
    EXPECT_EQ(t->Account(), &second);

    // Removing detaches the line and clears its account link; removing it from an account that
    // does not hold it changes nothing.
    second.RemoveTransaction(t.get());
    first.RemoveTransaction(t.get()); // not there: nothing happens
    EXPECT_FALSE(second.HasTransactions());
    EXPECT_EQ(t->Account(), nullptr);
}

// RegisteredCount counts live accounts, and ListID begins with "A", the count after construction
// and a hyphen; destroying the account lowers the count again.
TEST(ParsedAccount, RegistryAndListId) {
    const int before = TParsedAccount::RegisteredCount();
    {
        TParsedAccount account;
        EXPECT_EQ(TParsedAccount::RegisteredCount(), before + 1);
        EXPECT_TRUE(account.ListID().startsWith(u'A' + QString::number(before + 1) + u'-'));
        EXPECT_EQ(account.AccountType, atUnknown);
    }
    EXPECT_EQ(TParsedAccount::RegisteredCount(), before);
}

// The account holds shared references, so a line kept nowhere else dies with it, while a line held
// outside survives with its account link reset to nullptr.
TEST(ParsedAccount, OwnsItsLinesUnlessTheyAreSharedElsewhere) {
    std::weak_ptr<TParsedTransaction> dropped;
    std::shared_ptr<TParsedTransaction> kept;
    {
        TParsedAccount account;
        dropped = TParsedTransaction::Create(&account);
        kept = TParsedTransaction::Create(&account);
    }
    EXPECT_TRUE(dropped.expired());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Account(), nullptr); // no dangling link to the account
}

// Stack unwinding destroys the accounts held in the vector; both weak pointers expiring shows that
// the parent-to-split link does not keep either line alive once the account is gone.
TEST(ParsedAccount, NothingSurvivesAParseThatFails) {
    const int before = TParsedAccount::RegisteredCount();
    std::weak_ptr<TParsedTransaction> parent;
    std::weak_ptr<TParsedTransaction> line;
    try {
        std::vector<std::unique_ptr<TParsedAccount>> accounts;
        accounts.push_back(std::make_unique<TParsedAccount>(QStringLiteral("x.qif")));
        const auto p = TParsedTransaction::Create(accounts.back().get());
        const auto l = TParsedTransaction::Create(accounts.back().get());
        p->AddSplit(l);
        parent = p;
        line = l;
        accounts.push_back(std::make_unique<TParsedAccount>(QStringLiteral("x.qif")));
        throw std::runtime_error("reader gave up");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(parent.expired());
    EXPECT_TRUE(line.expired());
    EXPECT_EQ(TParsedAccount::RegisteredCount(), before);
}

// AddSplit keeps each split line in the account list as well, giving three entries, and ClearSplit
// takes them out again, leaving only the parent.
TEST(ParsedAccount, SplitLinesLeaveTheAccountWithTheirList) {
    TParsedAccount account;
    auto parent = TParsedTransaction::Create(&account);
    for (int i = 0; i < 2; ++i) {
        auto line = TParsedTransaction::Create(&account);
        line->SetSplitPart(true);
        parent->AddSplit(line);
    }
    parent->SetSplitParent(true);
    ASSERT_EQ(account.Transactions().size(), 3u);

    parent->ClearSplit();
    EXPECT_TRUE(parent->Split().empty());
    ASSERT_EQ(account.Transactions().size(), 1u);

    // Destroying a parent takes its split lines out of the account as well.
    auto line = TParsedTransaction::Create(&account);
    // The local reference, the account entry and the parent are dropped in turn; the split line
    // then expires and the account ends up empty.
    parent->AddSplit(line);
    const std::weak_ptr<TParsedTransaction> watch = line;
    line.reset();
    account.RemoveTransaction(parent.get());
    parent.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(account.HasTransactions());
}

// With no dated lines MinDate is 0, and the undated line below is left out of the range.
TEST(ParsedAccount, DateRangeFollowsTheDatedLines) {
    TParsedAccount account;
    EXPECT_EQ(account.MinDate(), 0);
    const auto undated = TParsedTransaction::Create(&account);
    const auto a = TParsedTransaction::Create(&account);
    // The first SetDate also fills InitiatedDate, because that field is still 0; the later
    // SetDate(45001) leaves it at 45000.
    a->SetDate(45000);
    EXPECT_EQ(a->InitiatedDate(), 45000);
    a->SetDate(45001);
    EXPECT_EQ(a->InitiatedDate(), 45000) << "only while it is 0";
    const auto b = TParsedTransaction::Create(&account);
    b->SetDate(44990);
    const auto c = TParsedTransaction::Create(&account);
    c->SetDate(45010);
    EXPECT_EQ(account.MinDate(), 44990);
    EXPECT_EQ(account.MaxDate(), 45010);

    // Once b and c are gone, the range comes from a's current date (45001), not from its initiated
    // date (45000).
    account.RemoveTransaction(b.get());
    account.RemoveTransaction(c.get());
    EXPECT_EQ(account.MinDate(), 45001);
    EXPECT_EQ(account.MaxDate(), 45001);
}

// Three lines: +100 at rate 1, -40 at rate 2, +10 at rate 1.
class BalancePass : public testing::Test {
protected:
    // Create attaches each line to FAccount, so the lines appear in list order: +100 at rate 2?
    // no: +100 at rate 1, then -40 at rate 2, then +10 at rate 1.
    void SetUp() override {
        const double amounts[] = {100, -40, 10};
        const double rates[] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            const auto t = TParsedTransaction::Create(&FAccount);
            t->SetAmount(amounts[i]);
            t->SetRate(rates[i]);
        }
    }
    // Balances are collected in the account's list order, which is the creation order from SetUp.
    std::vector<double> Balances() const {
        std::vector<double> result;
        for (const auto& t : FAccount.Transactions())
            result.push_back(t->Balance());
        return result;
    }
    TParsedAccount FAccount;
};

// Forwards: the first line gets the raw balance and each later line adds the previous line's
// amount times its rate: 1000.5, then +100 gives 1100.5, then -40×2 gives 1020.5; the second
// argument subtracts these amounts instead, giving 900.5 and 980.5.
TEST_F(BalancePass, FourDirections) {
    FAccount.RawBalance = QStringLiteral("1000.50");
    // The raw balance text is read with the user decimal separator; it is reset to an empty QChar
    // at the end so the setting does not leak into other tests.
    SetUserDecimalSeparator(u'.');
    FAccount.ApplyBalance(true, false);
    EXPECT_EQ(Balances(), (std::vector<double>{1000.5, 1100.5, 1020.5}));
    FAccount.ApplyBalance(true, true);
    EXPECT_EQ(Balances(), (std::vector<double>{1000.5, 900.5, 980.5}));
    // Last to first, by AmountIn - AmountOut (the rate plays no part).
    FAccount.ApplyBalance(false, false);
    EXPECT_EQ(Balances(), (std::vector<double>{1030.5, 990.5, 1000.5}));
    FAccount.ApplyBalance(false, true);
    EXPECT_EQ(Balances(), (std::vector<double>{970.5, 1010.5, 1000.5}));
    SetUserDecimalSeparator(QChar());
}

// An empty string, text and a number with a grouping comma all fail to read with '.' as separator,
// so the pass starts from the numeric Balance field, 5.
TEST_F(BalancePass, StartsFromTheBalanceWhenTheRawOneIsUnreadable) {
    FAccount.Balance = 5;
    for (const char* raw : {"", "n/a", "1,000.50"}) {
        FAccount.RawBalance = QString::fromLatin1(raw);
        SetUserDecimalSeparator(u'.');
        FAccount.ApplyBalance(true, false);
        EXPECT_EQ(FAccount.Transactions().front()->Balance(), 5) << raw;
    }
    // The user's format: a decimal comma.
    SetUserDecimalSeparator(u',');
    // With ',' as separator, "7,25" is read as 7.25.
    FAccount.RawBalance = QStringLiteral("7,25");
    FAccount.ApplyBalance(true, false);
    EXPECT_EQ(FAccount.Transactions().front()->Balance(), 7.25);
    SetUserDecimalSeparator(QChar());
}

// The table is static, so it is cleared before and after the test; FindByName ignores case, and
// FindById must match both the id type and the id.
TEST(Securities, ByNameOrByTypeAndId) {
    TSecurities::Clear();
    TSecurities::AddByName({QStringLiteral("1"), QStringLiteral("CUSIP"),
                            QStringLiteral("Acme Fund"), QStringLiteral("ACM")});
    TSecurities::AddById({QStringLiteral("123"), QStringLiteral("CUSIP"), QStringLiteral("B"), {}});
    ASSERT_NE(TSecurities::FindByName(u"ACME FUND"), nullptr);
    EXPECT_EQ(TSecurities::FindByName(u"acme fund")->Ticker, u"ACM");
    ASSERT_NE(TSecurities::FindById(u"CUSIP", u"123"), nullptr);
    EXPECT_EQ(TSecurities::FindById(u"ISIN", u"123"), nullptr);
    EXPECT_EQ(TSecurities::Count(), 2);
    TSecurities::Clear();
}

} // namespace
} // namespace quillory
