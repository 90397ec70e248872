/*
 * Implements the statement model that importers fill: transactions (StatementLine) with amounts,
 * dates, cleaned texts and splits; accounts (StatementAccount) that hold shared transactions, keep
 * a date range and set running balances; and one process-wide security table searched by name or
 * by type and id. A transaction points back to at most one account, and addTransaction first takes
 * it out of the account it was in. setDate widens the owning account's range at once, while
 * removing a line that sat on the range edge only marks the range stale, so minDate and maxDate
 * rescan on their next call. Each constructed account stays in a process-wide registry until its
 * destructor runs.
 */
#include "import/statement.h"

#include "import/amount_recognizer.h"
#include "import/keyword_matcher.h"
#include "import/text_cleaning.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>

namespace quillory {

namespace {

// Process-wide set of live accounts: the constructor inserts, the destructor erases, and its size
// feeds registeredCount and the list ID.
std::unordered_set<const StatementAccount*>& accountRegistry() {
    static std::unordered_set<const StatementAccount*> registry;
    return registry;
}

// One table serves every Securities call; name and id entries share it, kept apart by their key
// prefixes.
QHash<QString, Security>& securityList() {
    static QHash<QString, Security> securities;
    return securities;
}

// Upper-casing makes name lookups ignore letter case: "Acme" and "ACME" both give the key
// "N:ACME".
QString nameKey(QStringView name) {
    return QStringLiteral("N:") + name.toString().toUpper();
}

// The U+001F separator keeps the pairs ("ab","c") and ("a","bc") from giving the same key.
QString idKey(QStringView typeId, QStringView id) {
    return QStringLiteral("I:") + typeId.toString() + u'\x1F' + id.toString();
}

qint64 tickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// --- StatementLine

StatementLine::~StatementLine() {
    // The split lines go with their parent, out of the account as well.
    clearSplit();
}

// With an account given, the new line is appended to its list, so the account and the caller share
// ownership.
std::shared_ptr<StatementLine> StatementLine::create(StatementAccount* anAccount) {
    auto transaction = std::make_shared<StatementLine>();
    if (anAccount)
        anAccount->addTransaction(transaction);
    return transaction;
}

const QString& StatementLine::emptyText() {
    static const QString empty;
    return empty;
}

// Middle dot and bullet become '-', and the left single quote becomes an apostrophe, so "A·B"
// gives "A-B"; a copy is made only when one of these characters is present.
QString StatementLine::cleanText(const QString& value) {
    constexpr char16_t kMiddleDot = 0x00B7;
    constexpr char16_t kBullet = 0x2022;
    constexpr char16_t kLeftQuote = 0x2018;
    if (text::allUnitsBelow(value, kMiddleDot))
        return value;
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == kMiddleDot || u == kBullet || u == kLeftQuote;
    };
    if (std::none_of(value.begin(), value.end(), special))
        return value;
    QString cleaned = value;
    for (QChar& c : cleaned) {
        const char16_t u = c.unicode();
        if (u == kMiddleDot || u == kBullet)
            c = u'-';
        else if (u == kLeftQuote)
            c = u'\'';
    }
    return cleaned;
}

// The first date set is also kept as the initiated date, and later calls leave that unchanged. The
// account's range is only widened here, never narrowed, even when an earlier date is replaced.
void StatementLine::setDate(DayNumber value) {
    m_date = value;
    if (m_initiatedDate == 0)
        m_initiatedDate = value;
    touch();
    if (m_account)
        m_account->widenDateRange(value);
}

// Positive values go to amountIn; zero and negative values go to amountOut with the sign dropped,
// so -12.5 gives out 12.5 and in 0.
void StatementLine::setAmount(double value) {
    m_amountIn = 0;
    m_amountOut = 0;
    if (value > 0)
        m_amountIn = value;
    else
        m_amountOut = 0.0 - value; // never -0
    m_hasAmount = true;
    touch();
}

// A non-blank tag is appended after " /": category "Food" with tag "Lunch" gives "Food /Lunch".
QString StatementLine::rawCategory() const {
    const QString tag = rawTag().trimmed();
    if (tag.isEmpty())
        return m_rawJustCategory;
    return m_rawJustCategory + QStringLiteral(" /") + tag;
}

void StatementLine::setRawCategory(const QString& value) {
    m_rawJustCategory = cleanText(value);
    m_hasCategory = true;
    touch();
}

// Setting the payee also resets the mapped payee to the same cleaned text.
void StatementLine::setPayee(const QString& value) {
    m_payee = cleanText(value);
    m_mappedPayee = m_payee;
    touch();
}

// The line's own currency wins; an empty one falls back to the account's currency.
QString StatementLine::currency() const {
    if (m_currency.isEmpty() && m_account)
        return m_account->currency;
    return m_currency;
}

// A static empty vector lets lines without details return a reference that stays valid.
const std::vector<std::shared_ptr<StatementLine>>& StatementLine::split() const {
    static const std::vector<std::shared_ptr<StatementLine>> none;
    return m_details ? m_details->split : none;
}

// Null and self are ignored; duplicates are not checked.
void StatementLine::addSplit(const std::shared_ptr<StatementLine>& line) {
    if (line && line.get() != this)
        details().split.push_back(line);
}

// The parts are swapped into a local vector first, which keeps each one alive while its account
// drops its share.
void StatementLine::clearSplit() {
    if (!m_details)
        return;
    std::vector<std::shared_ptr<StatementLine>> lines;
    lines.swap(m_details->split);
    for (const auto& line : lines) {
        if (line->m_account)
            line->m_account->removeTransaction(line.get());
    }
}

// A split parent reports 0, a split part its stored split amount (0 without details), and any
// other line its plain amount.
double StatementLine::splitAmount() const {
    if (m_splitParent)
        return 0;
    if (m_splitPart)
        return m_details ? m_details->splitAmount : 0;
    return amount();
}

// With no second reference this returns the trimmed memo, otherwise memo, a space and reference2,
// trimmed.
QString StatementLine::notes() const {
    if (m_reference2.isEmpty()) {
        // Never null: stored notes are an empty text, not NULL.
        QString notes = m_memo.trimmed();
        return notes.isNull() ? QStringLiteral("") : notes;
    }
    return (m_memo + u' ' + m_reference2).trimmed();
}

namespace {

// Banks cut the name short and repeat it whole in the memo: the memo then says it all.
bool memoRepeatsName(const QString& memo, const QString& name) {
    // Blank runs are shrunk and case is ignored, so a memo "ACME  STORE 123" repeats the name
    // "Acme Store".
    return text::shrinkBlankRuns(memo).startsWith(text::shrinkBlankRuns(name).trimmed(),
                                                  Qt::CaseInsensitive);
}

} // namespace

// When the memo repeats the payee the memo alone is returned; with both present it is "payee:
// memo"; otherwise whichever one is non-empty.
QString StatementLine::notesWithoutCategory() const {
    if (!m_payee.isEmpty() && !m_memo.isEmpty() && memoRepeatsName(m_memo, m_payee))
        return m_memo;
    if (!m_payee.isEmpty() && !m_memo.isEmpty())
        return m_payee + QStringLiteral(": ") + m_memo;
    return m_payee.isEmpty() ? m_memo : m_payee;
}

void StatementLine::enhanceMemo() {
    static const MatchList kBoilerPlate(
        u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
        u"\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\",\"ACH ELECTRONIC CREDIT\","
        u"\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\"");

    const NormalizedValue normalized(m_payee);
    const QStringView payeeKey = normalized.view();
    // An equal item also starts the payee: most payees start none and are done at once.
    const bool startsWithBoilerPlate =
        KeywordMatcher::matchNormalized(payeeKey, kBoilerPlate, false, true);
    // When the second check also matches, the payee counts as pure boilerplate and the memo
    // replaces it, even an empty memo.
    if (startsWithBoilerPlate &&
        KeywordMatcher::matchNormalized(payeeKey, kBoilerPlate, true, false)) {
        setPayee(m_memo);
    } else if (startsWithBoilerPlate && !m_memo.isEmpty() && m_payee != m_memo) {
        // The old payee is moved to the end of the memo unless the memo already repeats it.
        const QString oldPayee = m_payee;
        setPayee(m_memo);
        if (!memoRepeatsName(m_memo, oldPayee))
            setMemo(m_memo + u' ' + oldPayee);
    } else if (m_payee != m_memo && KeywordMatcher::match(m_memo, kBoilerPlate, false, true) &&
               !memoRepeatsName(m_memo, m_payee)) {
        // Only the memo holds boilerplate here, so the payee is put in front of it.
        setMemo(m_payee + u' ' + m_memo);
    }

    // Blank runs are shrunk last; a changed size is the only sign that shrinking did something.
    if (const QString payee = text::shrinkBlankRuns(m_payee); payee.size() != m_payee.size())
        setPayee(payee);
    if (const QString memo = text::shrinkBlankRuns(m_memo); memo.size() != m_memo.size())
        setMemo(memo);
}

// --- StatementAccount

StatementAccount::StatementAccount(const QString& sourceFile) : fileName(sourceFile) {
    // The ID joins the registry size after insertion and a millisecond tick: the third live
    // account at tick 5000 gets "A3-5000".
    auto& registry = accountRegistry();
    registry.insert(this);
    m_listID = u'A' + QString::number(registry.size()) + u'-' + QString::number(tickCount());
}

// Back pointers are cleared first, so lines still held by receivers no longer point at this
// account.
StatementAccount::~StatementAccount() {
    for (const auto& transaction : m_transactions)
        transaction->m_account = nullptr;
    while (!m_transactions.empty())
        m_transactions.pop_back();
    accountRegistry().erase(this);
}

void StatementAccount::addTransaction(std::shared_ptr<StatementLine> t) {
    // T is a share of its own: the caller's may be an element of the old account's list.
    if (!t || t->m_account == this)
        return;
    // The line leaves its old account before it joins this one, so it sits in one list at a time.
    if (t->m_account)
        t->m_account->removeTransaction(t.get());
    t->m_account = this;
    widenDateRange(t->m_date);
    m_transactions.push_back(std::move(t));
}

// Lines of other accounts are ignored. Removing a line dated on the range edge marks the range
// stale instead of rescanning now.
void StatementAccount::removeTransaction(const StatementLine* t) {
    if (!t || t->m_account != this)
        return;
    // Lines go mostly at the end (an empty record, the lines of a split), so look from there.
    for (auto it = m_transactions.end(); it != m_transactions.begin();) {
        --it;
        if (it->get() != t)
            continue;
        // Released only after the list is consistent again: its split lines may leave too.
        const std::shared_ptr<StatementLine> removed = std::move(*it);
        m_transactions.erase(it);
        removed->m_account = nullptr;
        const DayNumber date = removed->m_date;
        if (date != 0 && (date == m_minDate || date == m_maxDate))
            m_dateRangeStale = true;
        return;
    }
}

// A minimum of 0 means no date has been seen yet, so the first dated line sets both ends.
void StatementAccount::widenDateRange(DayNumber date) {
    // A line without a date yet says nothing about the range.
    if (date == 0)
        return;
    if (m_minDate == 0 || m_minDate > date)
        m_minDate = date;
    if (date > m_maxDate)
        m_maxDate = date;
}

// Runs on const accounts through the stale flag and skips lines without a date; with none dated,
// both ends stay 0.
void StatementAccount::recomputeDateRange() const {
    m_minDate = 0;
    m_maxDate = 0;
    for (const auto& transaction : m_transactions) {
        const DayNumber date = transaction->m_date;
        if (date == 0)
            continue;
        if (m_minDate == 0 || m_minDate > date)
            m_minDate = date;
        if (date > m_maxDate)
            m_maxDate = date;
    }
    m_dateRangeStale = false;
}

DayNumber StatementAccount::minDate() const {
    if (m_dateRangeStale)
        recomputeDateRange();
    return m_minDate;
}

DayNumber StatementAccount::maxDate() const {
    if (m_dateRangeStale)
        recomputeDateRange();
    return m_maxDate;
}

// The start comes from rawBalance when it parses, else from balance. Forward, each line gets the
// running value before its own amount times rate is added: start 100, lines +20 then -5 give
// balances 100 and 120, ending at 115. Backward walks from the last line using amountIn minus
// amountOut, without the rate.
void StatementAccount::applyBalance(bool fromBeginning, bool backwards) {
    double running = 0;
    if (!tryStrToFloat(rawBalance, running))
        running = balance;
    if (fromBeginning) {
        for (const auto& transaction : m_transactions) {
            transaction->setBalance(running);
            const double change = transaction->amount() * transaction->rate();
            running += backwards ? -change : change;
        }
    } else {
        for (auto it = m_transactions.rbegin(); it != m_transactions.rend(); ++it) {
            (*it)->setBalance(running);
            const double change = (*it)->amountIn() - (*it)->amountOut();
            running += backwards ? change : -change;
        }
    }
}

std::uint8_t StatementAccount::accountTypeOf(QStringView text) {
    struct Words {
        std::initializer_list<QLatin1StringView> words;
        std::uint8_t code;
    };
    using L = QLatin1StringView;
    // The first hit wins: DEBIT VISA is a bank account, CASH VISA is cash.
    static const Words kTable[] = {
        {{L("DEBIT"), L("BANK"), L("CREDITUNION"), L("CHECKING"), L("CHEQUING")}, atChequing},
        {{L("CASH")}, atCash},
        {{L("CREDITLINE")}, atCreditLine},
        {{L("SAVING")}, atSaving},
        {{L("INVESTMENT"), L("INVST")}, atInvestment},
        {{L("VISA"), L("MASTER"), L("AMERICAN EXPRESS"), L("CREDITCARD"), L("CREDIT CARD"),
          L("CCARD")},
         atCreditCard},
    };
    // Matching is containment in the upper-cased text, so "Savings" holds SAVING and "Credit
    // Union" holds neither CREDITUNION nor CREDITLINE.
    const QString upper = text.toString().toUpper();
    for (const Words& entry : kTable) {
        for (const QLatin1StringView word : entry.words) {
            if (upper.contains(word))
                return entry.code;
        }
    }
    return atUnknown;
}

QString StatementAccount::accountRawTypeOf(std::uint8_t code) {
    static const std::array<const char*, 9> kWords = {"UNKNOWN",   "CHEQUING",   "CREDITCARD",
                                                      "CASH",      "INVESTMENT", "ASSET",
                                                      "LIABILITY", "CREDITLINE", "SAVING"};
    // Codes beyond the table give "UNKNOWN".
    return QString::fromLatin1(kWords[code < kWords.size() ? code : 0]);
}

int StatementAccount::registeredCount() {
    return static_cast<int>(accountRegistry().size());
}

// --- Securities

void Securities::addByName(const Security& security) {
    // Inserting under an existing key replaces the earlier security.
    securityList().insert(nameKey(security.name), security);
}

void Securities::addById(const Security& security) {
    securityList().insert(idKey(security.typeID, security.id), security);
}

// The pointer points into the shared table, so clear() leaves it dangling.
const Security* Securities::findByName(QStringView name) {
    const auto& list = securityList();
    const auto it = list.constFind(nameKey(name));
    return it == list.cend() ? nullptr : &*it;
}

const Security* Securities::findById(QStringView typeId, QStringView id) {
    const auto& list = securityList();
    const auto it = list.constFind(idKey(typeId, id));
    return it == list.cend() ? nullptr : &*it;
}

// Name and id entries both count, so a security added both ways counts twice.
int Securities::count() {
    return static_cast<int>(securityList().size());
}

void Securities::clear() {
    securityList().clear();
}

} // namespace quillory
