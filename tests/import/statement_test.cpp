/*
 * Unit tests for StatementLine, StatementAccount and the Securities registry as the import readers
 * use them. Lines are made with StatementLine::create, which ties each one to an account that
 * holds it. The tests check how setters mark a line as touched, how text is cleaned and combined,
 * and how the account moves, owns and frees its lines and their splits. They also cover the date
 * range, the balance pass in four directions, and the registry's counts and list IDs. Tests that
 * change the user decimal separator set it back to an empty QChar before they end.
 */
#include "import/amount_recognizer.h"
#include "import/statement.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace quillory {
namespace {

TEST(ParsedTransaction, StartsEmptyAndEverySetterTouchesIt) {
    const StatementLine fresh;
    // A new line is untouched, has rate 1, amount 0, no memo or category, and no account.
    EXPECT_FALSE(fresh.isTouched());
    EXPECT_EQ(fresh.rate(), 1.0);
    EXPECT_EQ(fresh.amount(), 0.0);
    EXPECT_FALSE(fresh.hasAmount() || fresh.hasMemo() || fresh.hasCategory());
    EXPECT_EQ(fresh.account(), nullptr);

    // The QIF reader drops lines no setter touched, so a setter that forgets is a lost line.
    const QString s = QStringLiteral("x");
    // One setter per entry, each with a non-default value. Each runs on a fresh line, and a
    // failure message gives the entry's position in this table.
    const std::function<void(StatementLine&)> setters[] = {
        [](auto& t) { t.setRow(1); },
        [](auto& t) { t.setId(1); },
        [&](auto& t) { t.setRawDate(s); },
        [](auto& t) { t.setDate(1); },
        [](auto& t) { t.setSettleDate(1); },
        [](auto& t) { t.setTradeDate(1); },
        [](auto& t) { t.setInitiatedDate(1); },
        [](auto& t) { t.setTransactionType(1); },
        [](auto& t) { t.setAmountIn(1); },
        [](auto& t) { t.setAmountOut(1); },
        [](auto& t) { t.setAmount(1); },
        [](auto& t) { t.setRate(2); },
        [&](auto& t) { t.setRawCategory(s); },
        [&](auto& t) { t.setRawTag(s); },
        [&](auto& t) { t.setRawMemo(s); },
        [&](auto& t) { t.setMemo(s); },
        [&](auto& t) { t.setPayee(s); },
        [&](auto& t) { t.setRawName(s); },
        [&](auto& t) { t.setReference(s); },
        [&](auto& t) { t.setReference2(s); },
        [&](auto& t) { t.setCheckNum(s); },
        [&](auto& t) { t.setTransType(s); },
        [&](auto& t) { t.setCurrency(s); },
        [](auto& t) { t.setBalance(1); },
        [](auto& t) { t.setSplitPart(true); },
        [](auto& t) { t.setSplitParent(true); },
        [](auto& t) { t.setSplitAmount(1); },
        [&](auto& t) { t.setRawClass(s); },
        [&](auto& t) { t.setParentClass(s); },
        [&](auto& t) { t.setIIFType(s); },
        [&](auto& t) { t.setNameType(s); },
        [](auto& t) { t.setAlreadyAdded(1); },
        [&](auto& t) { t.setAddress(s); },
        [&](auto& t) { t.setAddress2(s); },
        [&](auto& t) { t.setCleared(s); },
        [](auto& t) { t.setReimbursed(true); },
        [&](auto& t) { t.setInvestmentAction(s); },
        [&](auto& t) { t.setRawInvestmentAction(s); },
        [&](auto& t) { t.setSecurityName(s); },
        [&](auto& t) { t.setSecurityID(s); },
        [&](auto& t) { t.setTicker(s); },
        [&](auto& t) { t.setSecurityType(s); },
        [](auto& t) { t.setPrice(1); },
        [](auto& t) { t.setQuantity(1); },
        [](auto& t) { t.setCommission(1); },
        [](auto& t) { t.setAmountTransferred(1); },
        [](auto& t) { t.setFees(1); },
        [](auto& t) { t.setMarkup(1); },
        [&](auto& t) { t.setOptionSellType(s); },
        [&](auto& t) { t.setOptionBuyType(s); },
        [](auto& t) { t.setIsAdjustment(true); },
        [&](auto& t) { t.setEntry(s); },
        [](auto& t) { t.setBillable(true); },
        [&](auto& t) { t.setMappedPayee(s); },
        [&](auto& t) { t.setInvItem(s); },
        [&](auto& t) { t.setMappedCategory(s); },
        [](auto& t) { t.setCategory(1); },
    };
    int index = 0;
    for (const auto& set : setters) {
        StatementLine t;
        set(t);
        EXPECT_TRUE(t.isTouched()) << "setter #" << index;
        ++index;
    }

    StatementLine t;
    // setNotTouched clears the flag again, even after setTouched.
    t.setTouched();
    t.setNotTouched();
    EXPECT_FALSE(t.isTouched());
}

TEST(ParsedTransaction, AmountSplitsIntoInAndOut) {
    const struct {
        double value;
        double in;
        double out;
    } cases[] = {{12.5, 12.5, 0}, {-3, 0, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        StatementLine t;
        // Both sides start at 99, so setAmount must overwrite both. For example, -3 gives in 0 and
        // out 3.
        t.setAmountIn(99);
        t.setAmountOut(99);
        t.setAmount(c.value);
        EXPECT_EQ(t.amountIn(), c.in) << c.value;
        EXPECT_EQ(t.amountOut(), c.out) << c.value;
        // For an amount of 0, out must be +0 rather than -0.
        EXPECT_FALSE(std::signbit(t.amountOut())) << "no negative zero";
        EXPECT_EQ(t.amount(), c.value);
        EXPECT_TRUE(t.hasAmount());
    }
}

TEST(ParsedTransaction, TextSettersCleanTypographicMarks) {
    StatementLine t;
    t.setPayee(QStringLiteral(u"Coffee \u00B7 Shop"));
    EXPECT_EQ(t.payee(), u"Coffee - Shop");
    // setPayee also fills mappedPayee with the same cleaned text.
    EXPECT_EQ(t.mappedPayee(), u"Coffee - Shop");
    t.setMemo(QStringLiteral(u"\u2022 Joe\u2018s"));
    EXPECT_EQ(t.memo(), u"- Joe's");
    EXPECT_TRUE(t.hasMemo());
    t.setRawCategory(QStringLiteral(u"Food\u00B7Dining"));
    EXPECT_EQ(t.rawJustCategory(), u"Food-Dining");
    EXPECT_TRUE(t.hasCategory());
    t.setReference(QStringLiteral(u"A\u2022B"));
    EXPECT_EQ(t.reference(), u"A-B");
    // Not every text is cleaned: the type word stays as read.
    t.setTransType(QStringLiteral(u"A\u2022B"));
    EXPECT_EQ(t.transType(), QStringLiteral(u"A\u2022B"));
}

TEST(ParsedTransaction, NotesAndDescriptions) {
    const struct {
        const char16_t* payee;
        const char16_t* memo;
        const char16_t* reference2;
        const char16_t* notes;
        const char16_t* withoutCategory;
        const char16_t* description;
    } cases[] = {
        {u"ACME", u"Invoice 7", u"", u"Invoice 7", u"ACME: Invoice 7", u"ACME"},
        {u"ACME", u"", u"R-2", u"R-2", u"ACME", u"ACME"},
        {u"", u" Invoice 7", u"R-2", u"Invoice 7 R-2", u" Invoice 7", u" Invoice 7"},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        StatementLine t;
        t.setPayee(QString::fromUtf16(c.payee));
        t.setMemo(QString::fromUtf16(c.memo));
        t.setReference2(QString::fromUtf16(c.reference2));
        SCOPED_TRACE(QString::fromUtf16(c.payee).toStdString() + "|" +
                     QString::fromUtf16(c.memo).toStdString());
        EXPECT_EQ(t.notes(), QString::fromUtf16(c.notes));
        EXPECT_EQ(t.notesWithoutCategory(), QString::fromUtf16(c.withoutCategory));
        EXPECT_EQ(t.description(), QString::fromUtf16(c.description));
    }
}

TEST(ParsedTransaction, CategoryTagSplitAmountAndCurrency) {
    StatementLine t;
    t.setRawCategory(QStringLiteral("Food"));
    EXPECT_EQ(t.rawCategory(), u"Food");
    t.setRawTag(QStringLiteral(" trip "));
    // The tag is trimmed and added after " /".
    EXPECT_EQ(t.rawCategory(), u"Food /trip");

    t.setAmount(-20);
    t.setSplitAmount(-5);
    // splitAmount depends on the line's role: a plain line gives its amount, a split part gives
    // the split amount, and a split parent gives 0.
    EXPECT_EQ(t.splitAmount(), -20); // a plain line: its amount
    t.setSplitPart(true);
    EXPECT_EQ(t.splitAmount(), -5);
    t.setSplitParent(true);
    EXPECT_EQ(t.splitAmount(), 0);

    StatementAccount account;
    account.currency = QStringLiteral("CAD");
    // A line made for an account takes the account's currency until setCurrency overrides it.
    const auto line = StatementLine::create(&account);
    EXPECT_EQ(line->currency(), u"CAD");
    line->setCurrency(QStringLiteral("USD"));
    EXPECT_EQ(line->currency(), u"USD");
}

// Cases are whole words matched without regard to case. "creditunion" and "CREDITLINE" are known
// but their spaced forms are not, and an empty text gives atUnknown.
TEST(ParsedAccount, AccountTypeWords) {
    const struct {
        const char16_t* text;
        std::uint8_t code;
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
        EXPECT_EQ(StatementAccount::accountTypeOf(c.text), c.code)
            << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(StatementAccount::accountRawTypeOf(atCreditCard), u"CREDITCARD");
    EXPECT_EQ(StatementAccount::accountRawTypeOf(atSaving), u"SAVING");
    // A code outside the known types gives "UNKNOWN".
    EXPECT_EQ(StatementAccount::accountRawTypeOf(200), u"UNKNOWN");
}

// Both accounts share a file name, so the move below cannot rely on that name to tell them apart.
TEST(ParsedAccount, KeepsEachLineOnceAndMovesItBetweenAccounts) {
    StatementAccount first(QStringLiteral("a.qif"));
    StatementAccount second(QStringLiteral("a.qif"));
    const auto t = StatementLine::create(&first);
    first.addTransaction(t);
    ASSERT_EQ(first.transactions().size(), 1u);
    EXPECT_EQ(t->account(), &first);

    // Handing over the list's own element must not destroy it on the way.
    second.addTransaction(first.transactions().front());
    EXPECT_FALSE(first.hasTransactions());
    ASSERT_EQ(second.transactions().size(), 1u);
    EXPECT_EQ(t->account(), &second);

    // After removal the line has no account, and removing it from an account that lacks it changes
    // nothing.
    second.removeTransaction(t.get());
    first.removeTransaction(t.get()); // not there: nothing happens
    EXPECT_FALSE(second.hasTransactions());
    EXPECT_EQ(t->account(), nullptr);
}

// Each live account adds one to the count, and its list ID starts with "A" and that count: with 3
// before, it starts "A4-". Destroying the account brings the count back.
TEST(ParsedAccount, RegistryAndListId) {
    const int before = StatementAccount::registeredCount();
    {
        StatementAccount account;
        EXPECT_EQ(StatementAccount::registeredCount(), before + 1);
        EXPECT_TRUE(account.listID().startsWith(u'A' + QString::number(before + 1) + u'-'));
        EXPECT_EQ(account.accountType, atUnknown);
    }
    EXPECT_EQ(StatementAccount::registeredCount(), before);
}

// The account holds the lines made for it. A line whose only owner was the account is freed with
// it, and one held elsewhere survives with its account link cleared.
TEST(ParsedAccount, OwnsItsLinesUnlessTheyAreSharedElsewhere) {
    std::weak_ptr<StatementLine> dropped;
    std::shared_ptr<StatementLine> kept;
    {
        StatementAccount account;
        dropped = StatementLine::create(&account);
        kept = StatementLine::create(&account);
    }
    EXPECT_TRUE(dropped.expired());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->account(), nullptr); // no dangling link to the account
}

// Unwinding destroys both accounts. The expired weak pointers show that the parent and its split
// line were freed even though addSplit linked them, and the registry count returns to its starting
// value.
TEST(ParsedAccount, NothingSurvivesAParseThatFails) {
    const int before = StatementAccount::registeredCount();
    std::weak_ptr<StatementLine> parent;
    std::weak_ptr<StatementLine> line;
    try {
        std::vector<std::unique_ptr<StatementAccount>> accounts;
        accounts.push_back(std::make_unique<StatementAccount>(QStringLiteral("x.qif")));
        const auto p = StatementLine::create(accounts.back().get());
        const auto l = StatementLine::create(accounts.back().get());
        p->addSplit(l);
        parent = p;
        line = l;
        accounts.push_back(std::make_unique<StatementAccount>(QStringLiteral("x.qif")));
        throw std::runtime_error("reader gave up");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(parent.expired());
    EXPECT_TRUE(line.expired());
    EXPECT_EQ(StatementAccount::registeredCount(), before);
}

TEST(ParsedAccount, SplitLinesLeaveTheAccountWithTheirList) {
    StatementAccount account;
    auto parent = StatementLine::create(&account);
    for (int i = 0; i < 2; ++i) {
        auto line = StatementLine::create(&account);
        line->setSplitPart(true);
        parent->addSplit(line);
    }
    parent->setSplitParent(true);
    // The parent and its two split lines are all in the account.
    ASSERT_EQ(account.transactions().size(), 3u);

    // Clearing the splits also takes the split lines out of the account, leaving only the parent.
    parent->clearSplit();
    EXPECT_TRUE(parent->split().empty());
    ASSERT_EQ(account.transactions().size(), 1u);

    // Destroying a parent takes its split lines out of the account as well.
    auto line = StatementLine::create(&account);
    parent->addSplit(line);
    const std::weak_ptr<StatementLine> watch = line;
    line.reset();
    account.removeTransaction(parent.get());
    parent.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(account.hasTransactions());
}

// An empty account has minDate 0.
TEST(ParsedAccount, DateRangeFollowsTheDatedLines) {
    StatementAccount account;
    EXPECT_EQ(account.minDate(), 0);
    // This line never gets a date, yet the minimum below is 44990 and not 0, so lines with date 0
    // are left out of the range.
    const auto undated = StatementLine::create(&account);
    const auto a = StatementLine::create(&account);
    a->setDate(45000);
    EXPECT_EQ(a->initiatedDate(), 45000);
    a->setDate(45001);
    EXPECT_EQ(a->initiatedDate(), 45000) << "only while it is 0";
    const auto b = StatementLine::create(&account);
    b->setDate(44990);
    const auto c = StatementLine::create(&account);
    c->setDate(45010);
    EXPECT_EQ(account.minDate(), 44990);
    EXPECT_EQ(account.maxDate(), 45010);

    account.removeTransaction(b.get());
    account.removeTransaction(c.get());
    // Only line a remains dated, with its last date 45001, so it sets both ends.
    EXPECT_EQ(account.minDate(), 45001);
    EXPECT_EQ(account.maxDate(), 45001);
}

// Three lines: +100 at rate 1, -40 at rate 2, +10 at rate 1.
class BalancePass : public testing::Test {
protected:
    // The lines are added in order, so transactions() lists them as +100, -40 and +10.
    void SetUp() override {
        const double amounts[] = {100, -40, 10};
        const double rates[] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            const auto t = StatementLine::create(&m_account);
            t->setAmount(amounts[i]);
            t->setRate(rates[i]);
        }
    }
    std::vector<double> balances() const {
        std::vector<double> result;
        for (const auto& t : m_account.transactions())
            result.push_back(t->balance());
        return result;
    }
    StatementAccount m_account;
};

TEST_F(BalancePass, FourDirections) {
    m_account.rawBalance = QStringLiteral("1000.50");
    setUserDecimalSeparator(u'.');
    // Forward, the first line holds the start and each next line adds the previous line's amount
    // times its rate: 1000.5, then +100 gives 1100.5, then -40×2 gives 1020.5. With the second
    // flag set the signs flip: 900.5, then 980.5.
    m_account.applyBalance(true, false);
    EXPECT_EQ(balances(), (std::vector<double>{1000.5, 1100.5, 1020.5}));
    m_account.applyBalance(true, true);
    EXPECT_EQ(balances(), (std::vector<double>{1000.5, 900.5, 980.5}));
    // Last to first, by amountIn - amountOut (the rate plays no part).
    m_account.applyBalance(false, false);
    // The last line holds the start and each earlier line takes away the next line's in minus out:
    // 1000.5-10 = 990.5, then 990.5+40 = 1030.5. Flipped, this gives 1010.5 and then 970.5.
    EXPECT_EQ(balances(), (std::vector<double>{1030.5, 990.5, 1000.5}));
    m_account.applyBalance(false, true);
    EXPECT_EQ(balances(), (std::vector<double>{970.5, 1010.5, 1000.5}));
    setUserDecimalSeparator(QChar());
}

TEST_F(BalancePass, StartsFromTheBalanceWhenTheRawOneIsUnreadable) {
    m_account.balance = 5;
    // With '.' as the separator, an empty text, words, and a number with a grouping comma all fail
    // to read, so the pass starts from balance 5.
    for (const char* raw : {"", "n/a", "1,000.50"}) {
        m_account.rawBalance = QString::fromLatin1(raw);
        setUserDecimalSeparator(u'.');
        m_account.applyBalance(true, false);
        EXPECT_EQ(m_account.transactions().front()->balance(), 5) << raw;
    }
    // The user's format: a decimal comma.
    setUserDecimalSeparator(u',');
    m_account.rawBalance = QStringLiteral("7,25");
    m_account.applyBalance(true, false);
    EXPECT_EQ(m_account.transactions().front()->balance(), 7.25);
    setUserDecimalSeparator(QChar());
}

// The registry is cleared before and after so no entry leaks between tests. Name lookup ignores
// case, and id lookup needs both the id type and the id to match. One entry added by name and one
// by id make a count of 2.
TEST(Securities, ByNameOrByTypeAndId) {
    Securities::clear();
    Securities::addByName({QStringLiteral("1"), QStringLiteral("CUSIP"),
                           QStringLiteral("Acme Fund"), QStringLiteral("ACM")});
    Securities::addById({QStringLiteral("123"), QStringLiteral("CUSIP"), QStringLiteral("B"), {}});
    ASSERT_NE(Securities::findByName(u"ACME FUND"), nullptr);
    EXPECT_EQ(Securities::findByName(u"acme fund")->ticker, u"ACM");
    ASSERT_NE(Securities::findById(u"CUSIP", u"123"), nullptr);
    EXPECT_EQ(Securities::findById(u"ISIN", u"123"), nullptr);
    EXPECT_EQ(Securities::count(), 2);
    Securities::clear();
}

} // namespace
} // namespace quillory
