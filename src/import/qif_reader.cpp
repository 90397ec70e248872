/*
 * Turns QIF lines into statement lines, categories and securities in one run per file. First
 * collectDates reads every date line of the transaction sections, so FileDateOrder can settle the
 * file's day/month order before any record is built. The main loop then trims each line, splits it
 * into tag and value, and dispatches it by the Mode that the last "!" header line chose. A record
 * ends at "^", at a recognised header, or at the end of input. endRecord numbers and balances each
 * record and hands it to the item or memorized callback. Accounts belong to the run until they are
 * moved to the caller's list.
 */
#include "import/qif_reader.h"

#include "import/amount_recognizer.h"
#include "import/date_recognizer.h"
#include "import/file_date_order.h"
#include "import/text_decoding.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <vector>

namespace quillory {

namespace {

using L = QLatin1StringView;

// The section kind chosen by the last recognised header line. Lines read in AccountHeaderDone or
// Ignore are dropped.
enum class Mode {
    Transactions,
    Memorized,
    AccountHeader,     // inside !Account, up to its ^
    AccountHeaderDone, // after it, until the next header line
    Category,
    Security,
    Ignore,
};

// Blanks inside a QIF date are padding ("8/ 1/97").
QString dateText(QString value) {
    value.remove(u' ');
    return value;
}

// Expects the word already upper-cased; any other word, "OTH A" and "OTH L" aside, gives
// atUnknown.
std::uint8_t accountTypeOf(const QString& upperWord) {
    if (upperWord == L("BANK"))
        return atChequing;
    if (upperWord == L("CCARD"))
        return atCreditCard;
    if (upperWord == L("CASH"))
        return atCash;
    if (upperWord == L("INVST"))
        return atInvestment;
    if (upperWord == L("OTH A"))
        return atAsset;
    if (upperWord == L("OTH L"))
        return atLiability;
    return atUnknown;
}

// One run over the lines of one file.
class QifRun {
public:
    // Accounts are named after the file name without its directory. A date format the recognizer
    // does not know (a negative index) falls back to index 0.
    QifRun(const QStringList& lines, const QString& fileName, const LoadCallback& load,
           const ImportItemCallback& view, const ImportCategoryItemCallback& viewCategory,
           const ImportMemorizedItemCallback& viewMemorized, const QString& dateFormat,
           const QString& currency)
        : m_lines(lines), m_fileName(QFileInfo(fileName).fileName()), m_load(load), m_view(view),
          m_viewCategory(viewCategory), m_viewMemorized(viewMemorized), m_dateFormat(dateFormat),
          m_currency(currency), m_dates(std::max(0, DateRecognizer::dateFormatIndex(dateFormat))) {}

    int run(StatementAccounts* accounts);
    const FileDateOrder& dates() const { return m_dates; }

private:
    bool nextLine(QString& line);
    QString peekLine() const;

    void header(const QifReader::TagValue& tv);
    void accountHeaderLine(const QifReader::TagValue& tv);
    void categoryLine(const QifReader::TagValue& tv);
    void securityLine(const QifReader::TagValue& tv);
    void transactionLine(const QifReader::TagValue& tv);

    StatementAccount* newAccount(const QString& fileName);
    void destroyAccount(StatementAccount* account);
    void finishAccount();
    void startSplitLine();
    void endRecord();
    void dropRecord();
    void handOverCategory();
    void registerSecurity();
    void collectDates();
    int dateId(const QString& value);

    // Held by reference, and m_collected keeps views into it, so the list must outlive the run.
    const QStringList& m_lines;
    qsizetype m_next = 0;
    // Read by nextLine before the next list line, so "^NPayee" yields "^" followed by "NPayee".
    std::optional<QString> m_pending; // the rest of a line that began with ^

    const QString m_fileName;
    // The callbacks are held by reference; the caller's objects must outlive the run.
    const LoadCallback& m_load;
    const ImportItemCallback& m_view;
    const ImportCategoryItemCallback& m_viewCategory;
    const ImportMemorizedItemCallback& m_viewMemorized;
    const QString m_dateFormat;
    const QString m_currency;

    Mode m_mode = Mode::Transactions;
    StatementAccounts m_accounts;
    // The account that new records join; it is owned by m_accounts, and destroyAccount clears this
    // pointer when it frees the account.
    StatementAccount* m_account = nullptr;
    std::shared_ptr<StatementLine> m_transaction;
    // The mode in force when the current record began; it decides between the memorized callback
    // and the item callback.
    Mode m_transactionMode = Mode::Transactions;
    // The split that receives the next S, E or $ line; endRecord and dropRecord clear it.
    std::shared_ptr<StatementLine> m_splitLine;
    std::optional<StatementCategory> m_category;
    int m_categoryCount = 0;
    std::optional<Security> m_security;
    // Records delivered so far. It also gives each record its row number and is reported to the
    // load callback.
    int m_count = 0;
    // The file's date order, decided from all its dates before its lines are read.
    FileDateOrder m_dates;
    struct CollectedDate {
        QStringView text; // into m_lines
        int id;
    };
    std::vector<CollectedDate> m_collected;
    std::size_t m_nextCollected = 0;
};

// A pending remainder is consumed before the list advances.
bool QifRun::nextLine(QString& line) {
    if (m_pending) {
        line = std::move(*m_pending);
        m_pending.reset();
        return true;
    }
    if (m_next >= m_lines.size())
        return false;
    line = m_lines[m_next++];
    return true;
}

// Returns an empty string past the last line, and does not consume anything.
QString QifRun::peekLine() const {
    if (m_pending)
        return *m_pending;
    return m_next < m_lines.size() ? m_lines[m_next] : QString();
}

// The load callback gets lmStart before collectDates, so the date scan runs inside the reported
// load. The date order is decided before the first D line is read.
int QifRun::run(StatementAccounts* accounts) {
    DateRecognizer::setPreferredDateFormat(m_dateFormat);
    if (m_load)
        m_load(lmStart, 0);
    collectDates();

    bool stopped = false;
    QString line;
    while (nextLine(line)) {
        // The callback receives the number of records delivered so far. Returning false stops the
        // run before this line is handled.
        if (m_load && !m_load(lmProgress, m_count)) {
            stopped = true;
            break;
        }
        line = line.trimmed();
        // A "^" followed by text ends the record, and the text is read as the next line. A bare
        // "^" passes through unchanged.
        if (line.startsWith(u'^') && line.size() > 1) {
            m_pending = line.mid(1);
            line = QStringLiteral("^");
        }
        // Some programs end a record with a blank line before its cleared-status line.
        if (line.isEmpty() && m_transaction && m_transaction->isTouched() &&
            QifReader::splitQifLine(peekLine()).tag == u"C")
            line = QStringLiteral("^");

        const QifReader::TagValue tv = QifReader::splitQifLine(line);
        if (tv.tag == u"!") {
            header(tv);
            continue;
        }
        switch (m_mode) {
        case Mode::Transactions:
        case Mode::Memorized:
            transactionLine(tv);
            break;
        case Mode::AccountHeader:
            accountHeaderLine(tv);
            break;
        case Mode::Category:
            categoryLine(tv);
            break;
        case Mode::Security:
            securityLine(tv);
            break;
        case Mode::AccountHeaderDone:
        case Mode::Ignore:
            break;
        }
    }

    // On a stop, the open record is dropped, and an open category or security is neither handed
    // over nor registered. Otherwise all three are finished in turn.
    if (stopped) {
        dropRecord(); // never finished, so never delivered
    } else {
        handOverCategory();
        registerSecurity();
        endRecord(); // a last record without ^ still counts
    }
    // An account left without transactions is removed before the accounts are handed over.
    if (m_account && !m_account->hasTransactions())
        destroyAccount(m_account);
    if (m_load)
        m_load(lmFinished, m_count);
    // The accounts are moved only when the caller gives a list; otherwise they are freed with the
    // run.
    if (accounts) {
        for (auto& account : m_accounts)
            accounts->push_back(std::move(account));
    }
    return m_count;
}

// Acts on "!Option:AutoSwitch", "!Clear:AutoSwitch", "!Account" and "!Type:..." lines. Any type
// not in the ignored or special lists ("Bank", "CCard", "Invst", ...) starts a transaction
// section. Any other header line changes nothing and leaves the open record open.
void QifRun::header(const QifReader::TagValue& tv) {
    const QString sub = tv.subTag.toUpper();
    const QString value = tv.value.toUpper();
    std::optional<Mode> mode;
    bool accountHeader = false;
    bool transactionType = false;
    if ((sub == L("OPTION") || sub == L("CLEAR")) && value == L("AUTOSWITCH")) {
        mode = Mode::Ignore; // the account list, or the end of it
    } else if (sub.isEmpty() && value == L("ACCOUNT")) {
        mode = Mode::AccountHeader;
        accountHeader = true;
    } else if (sub == L("TYPE")) {
        if (value == L("CAT")) {
            mode = Mode::Category;
        } else if (value == L("MEMORIZED")) {
            mode = Mode::Memorized;
        } else if (value == L("SECURITY")) {
            mode = Mode::Security;
        } else if (value == L("CLASS") || value == L("TAG") || value == L("PRICES") ||
                   value == L("BUDGET") || value == L("INVITEM") || value == L("TEMPLATE")) {
            mode = Mode::Ignore;
        } else {
            mode = Mode::Transactions;
            transactionType = true;
        }
    }
    if (!mode)
        return;

    // A new section ends whatever the last one left open: a record without its ^ is finished
    // rather than continued by the lines of another section.
    handOverCategory();
    registerSecurity();
    endRecord();

    // "!Account" closes the current account and opens a new one. The closed account has its
    // balance applied if it has transactions, and is destroyed otherwise.
    if (accountHeader) {
        finishAccount();
        m_account = newAccount(m_fileName);
    }
    m_mode = *mode;
    if (transactionType) {
        if (!m_account)
            m_account = newAccount(m_fileName);
        // The type is taken only while it is still unknown, so the T line of an account header
        // wins over a later "!Type". In a file without an account header, the first "!Type:Bank"
        // names the account "Bank".
        if (m_account->accountType == atUnknown) {
            m_account->accountRawType = tv.value;
            m_account->accountType = accountTypeOf(value);
            m_account->accountName = m_account->accountRawType;
        }
    }
}

// m_account is set, because the !Account header that chose this mode created it. Tags other than
// N, T and ^ are ignored.
void QifRun::accountHeaderLine(const QifReader::TagValue& tv) {
    if (tv.tag == u"N") {
        m_account->accountName = tv.value;
    } else if (tv.tag == u"T") {
        m_account->accountRawType = tv.value;
        m_account->accountType = accountTypeOf(tv.value.toUpper());
    } else if (tv.tag == u"^") {
        m_mode = Mode::AccountHeaderDone;
    }
}

// A category opens at its first field and gets the next row number, counting from 1. A "^" with no
// open category hands over nothing.
void QifRun::categoryLine(const QifReader::TagValue& tv) {
    if (tv.tag == u"^") {
        handOverCategory();
        return;
    }
    if (!m_category) {
        m_category.emplace();
        m_category->row = ++m_categoryCount;
    }
    if (tv.tag == u"N")
        m_category->name = tv.value;
    else if (tv.tag == u"D")
        m_category->description = tv.value;
    else if (tv.tag == u"I")
        m_category->categoryType = QStringLiteral("I");
    else if (tv.tag == u"E")
        m_category->categoryType = QStringLiteral("E");
    else if (tv.tag == u"B")
        m_category->budget = parseAmount(tv.value);
    else if (tv.tag == u"T")
        m_category->tax = true;
    else if (tv.tag == u"R")
        m_category->taxRecurring = tv.value;
}

// A security opens at its first field; registerSecurity keeps it only if it has a name.
void QifRun::securityLine(const QifReader::TagValue& tv) {
    if (tv.tag == u"^") {
        registerSecurity();
        return;
    }
    if (!m_security)
        m_security.emplace();
    if (tv.tag == u"N")
        m_security->name = tv.value;
    else if (tv.tag == u"S")
        m_security->ticker = tv.value;
    else if (tv.tag == u"T")
        m_security->typeID = tv.value;
}

// A memorized section with no account gets an account of its own named "Memorized(Internal)".
void QifRun::transactionLine(const QifReader::TagValue& tv) {
    if (!m_account)
        m_account = newAccount(m_mode == Mode::Memorized ? QStringLiteral("Memorized(Internal)")
                                                         : m_fileName);
    if (tv.tag == u"^") {
        endRecord();
        return;
    }
    // The record starts at its first field line, and any split from an earlier record is
    // forgotten.
    if (!m_transaction) {
        m_transaction = StatementLine::create(m_account);
        m_transactionMode = m_mode;
        m_splitLine.reset();
    }
    StatementLine& t = *m_transaction;
    const QString& tag = tv.tag;
    const QString& value = tv.value;
    if (tag.size() == 1) {
        switch (tag.front().unicode()) {
        // The raw text is always kept; the day is set only when the decided order reads it as a
        // valid date.
        case u'D': {
            // In the file's order (collectDates); a text that reads under no order leaves the
            // line without a date.
            t.setRawDate(value);
            const int id = dateId(value);
            if (const DayNumber day = m_dates.dateOf(id); day > 0)
                t.setDate(day);
            break;
        }
        // splitQifLine splits M lines at a colon, so the whole text is taken: "MRef: 12" keeps
        // "Ref: 12" as the memo.
        case u'M':
            t.setRawMemo(tv.fullValue);
            t.setMemo(tv.fullValue);
            break;
        case u'P':
            t.setRawName(value);
            t.setPayee(value);
            break;
        // In an investment account, N carries the action; in any other account it carries the
        // check number.
        case u'N':
            if (t.account() && t.account()->accountType == atInvestment) {
                t.setInvestmentAction(value);
                t.setRawInvestmentAction(value);
            } else {
                t.setCheckNum(value);
            }
            break;
        // U serves only while no amount is set, and T always overwrites. With "U12.00" then
        // "T12.00", T's value stands; with T first, U is skipped.
        case u'U':
            if (t.amount() != 0)
                break;
            [[fallthrough]];
        case u'T':
            t.setAmount(parseAmount(value));
            break;
        case u'L':
            t.setRawCategory(value);
            break;
        case u'A':
            // Each A line adds one line to the address, joined by a newline.
            t.setAddress(t.address().isEmpty() ? value : t.address() + u'\n' + value);
            break;
        case u'C':
            t.setCleared(value);
            break;
        case u'F':
            t.setReimbursed(true);
            break;
        case u'Y':
            t.setSecurityName(value);
            break;
        case u'I':
            t.setPrice(parseAmount(value));
            break;
        case u'Q':
            t.setQuantity(parseAmount(value));
            break;
        case u'O':
            t.setCommission(parseAmount(value));
            break;
        // A new split begins when there is none or the current one already has a category. An S,
        // E, $ group thus fills one split, and an E right after its S goes into the same split.
        case u'S':
            if (!m_splitLine || m_splitLine->hasCategory())
                startSplitLine();
            m_splitLine->setRawCategory(value);
            break;
        case u'E':
            if (!m_splitLine || m_splitLine->hasMemo())
                startSplitLine();
            m_splitLine->setRawMemo(value);
            m_splitLine->setMemo(value);
            break;
        // With a split open, $ is that split's amount. With no split, $ is the amount transferred
        // if an amount is already set, and the amount otherwise.
        case u'$':
            if (m_splitLine)
                m_splitLine->setSplitAmount(parseAmount(value));
            else if (t.amount() != 0)
                t.setAmountTransferred(parseAmount(value));
            else
                t.setAmount(parseAmount(value));
            break;
        default:
            break;
        }
        return;
    }
    // splitQifLine gives tags starting with K or X two letters. A K letter outside the table
    // leaves the type unset.
    if (tag == u"XA") {
        t.setAddress2(value);
    } else if (tag.size() == 2 && tag.front() == u'K') {
        static const struct {
            char16_t letter;
            const char* text;
        } kTypes[] = {{u'C', "Check transaction"},
                      {u'D', "Deposit transaction"},
                      {u'P', "Payment transaction"},
                      {u'I', "Investment transaction"},
                      {u'E', "Electronic payee transaction"}};
        for (const auto& type : kTypes) {
            if (tag.back() == type.letter)
                t.setTransType(QString::fromLatin1(type.text));
        }
    }
}

// Each account gets the run's currency and is owned by m_accounts.
StatementAccount* QifRun::newAccount(const QString& fileName) {
    m_accounts.push_back(std::make_unique<StatementAccount>(fileName));
    m_accounts.back()->currency = m_currency;
    return m_accounts.back().get();
}

// Erasing frees the account; m_account is cleared first if it points to it.
void QifRun::destroyAccount(StatementAccount* account) {
    if (m_account == account)
        m_account = nullptr;
    const auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                                 [account](const auto& a) { return a.get() == account; });
    if (it != m_accounts.end())
        m_accounts.erase(it);
}

void QifRun::finishAccount() {
    if (!m_account)
        return;
    if (m_account->hasTransactions())
        m_account->applyBalance(true, false);
    else
        destroyAccount(m_account);
    m_account = nullptr;
}

// The first split turns its parent into a split parent. Every split copies the parent's date, raw
// date and payee as they stand now, so fields given after the split line do not reach it.
void QifRun::startSplitLine() {
    StatementLine& parent = *m_transaction;
    if (!parent.splitPart())
        parent.setSplitParent(true);
    const auto line = StatementLine::create(parent.account());
    line->setDate(parent.date());
    line->setRawDate(parent.rawDate());
    line->setPayee(parent.payee());
    line->setSplitPart(true);
    parent.addSplit(line);
    m_splitLine = line;
}

// A record with no content, such as a lone "^", is removed from its account, never counted and
// never delivered. Delivered records get rows numbered from 1.
void QifRun::endRecord() {
    if (!m_transaction)
        return;
    const std::shared_ptr<StatementLine> t = std::move(m_transaction);
    m_transaction.reset();
    m_splitLine.reset();
    if (!t->isTouched()) {
        if (t->account())
            t->account()->removeTransaction(t.get());
        return;
    }
    t->setRow(++m_count);
    // A split parent none of whose splits has a non-zero amount becomes a plain line again, and
    // its splits are discarded.
    if (t->splitParent()) {
        const auto& lines = t->split();
        const bool anyAmount = std::any_of(
            lines.begin(), lines.end(), [](const auto& line) { return line->splitAmount() != 0; });
        if (!anyAmount) {
            t->setSplitParent(false);
            t->clearSplit();
        }
    }
    // Only records that are not split parts change the account's running balance, which is then
    // stored on the record. For example, a balance of 100 with an amount in of 20 gives 120.
    if (!t->splitPart() && t->account()) {
        StatementAccount& account = *t->account();
        account.balance += t->amountIn() - t->amountOut();
        t->setBalance(account.balance);
    }
    if (m_transactionMode == Mode::Memorized) {
        if (m_viewMemorized)
            m_viewMemorized(t);
    } else if (m_view) {
        m_view(t);
    }
}

// Mirrors the mode choice of header(), but any "!" line other than a "!Type" of a dated kind turns
// collection off until the next header. That includes "!Account" and the AutoSwitch lines.
// Collection starts on, for files without a header.
void QifRun::collectDates() {
    // Only the date lines of transaction sections: an account header or a category list has
    // "D" lines of its own.
    bool dated = true;
    for (const QString& raw : m_lines) {
        QStringView line = QStringView(raw).trimmed();
        if (line.size() > 1 && line.front() == u'^')
            line = line.mid(1).trimmed();
        if (line.isEmpty())
            continue;
        if (line.front() == u'!') {
            const QifReader::TagValue tv = QifReader::splitQifLine(line);
            const QString sub = tv.subTag.toUpper();
            const QString value = tv.value.toUpper();
            dated = sub == L("TYPE") &&
                    !QStringList{QStringLiteral("CAT"),      QStringLiteral("CLASS"),
                                 QStringLiteral("TAG"),      QStringLiteral("PRICES"),
                                 QStringLiteral("BUDGET"),   QStringLiteral("INVITEM"),
                                 QStringLiteral("TEMPLATE"), QStringLiteral("SECURITY")}
                         .contains(value);
            continue;
        }
        if (dated && line.front() == u'D') {
            const QStringView value = line.mid(1);
            // A text without blanks is added as a view into m_lines; a padded one is added as its
            // squeezed copy.
            m_collected.push_back({value, value.contains(u' ')
                                              ? m_dates.add(dateText(value.toString()))
                                              : m_dates.add(value)});
        }
    }
    // Decided once, after every date is added, so the first D record already reads in the file's
    // order.
    m_dates.decide();
}

// The main loop meets the same D lines in the same order, so it only has to check the next
// collected one. A line that does not match, such as a quoted D line, is added on its own.
int QifRun::dateId(const QString& value) {
    // The date lines come in the order they were collected: no second look-up.
    if (m_nextCollected < m_collected.size() && m_collected[m_nextCollected].text == value)
        return m_collected[m_nextCollected++].id;
    return value.contains(u' ') ? m_dates.add(dateText(value)) : m_dates.add(value);
}

// The splits are cleared and the record is taken from its account, without a row number or
// callback.
void QifRun::dropRecord() {
    if (!m_transaction)
        return;
    m_transaction->clearSplit();
    if (m_transaction->account())
        m_transaction->account()->removeTransaction(m_transaction.get());
    m_transaction.reset();
    m_splitLine.reset();
}

// The category is discarded whether or not a callback takes it.
void QifRun::handOverCategory() {
    if (!m_category)
        return;
    if (m_viewCategory)
        m_viewCategory(*m_category);
    m_category.reset();
}

// A security without a name is discarded.
void QifRun::registerSecurity() {
    if (!m_security)
        return;
    if (!m_security->name.isEmpty())
        Securities::addByName(*m_security);
    m_security.reset();
}

} // namespace

// Surrounding quotes are stripped. Tags starting with K or X take two characters, all others one.
// For M and "!" tags, the text around the first colon becomes subTag and value, both trimmed:
// "!Type:Bank" gives tag "!", subTag "Type" and value "Bank". fullValue always keeps the text
// after the tag. An empty line gives an empty TagValue.
QifReader::TagValue QifReader::splitQifLine(QStringView line) {
    line = line.trimmed();
    if (line.startsWith(u'"')) {
        line = line.mid(1);
        if (line.endsWith(u'"'))
            line.chop(1);
    }
    TagValue tv;
    if (line.isEmpty())
        return tv;
    const qsizetype tagLength = (line.front() == u'K' || line.front() == u'X') ? 2 : 1;
    tv.tag = line.left(tagLength).toString();
    tv.fullValue = line.mid(tagLength).toString();
    tv.value = tv.fullValue;
    if ((tv.tag == u"M" || tv.tag == u"!")) {
        const qsizetype colon = tv.fullValue.indexOf(u':');
        if (colon >= 0) {
            tv.subTag = QStringView(tv.fullValue).left(colon).trimmed().toString();
            tv.value = QStringView(tv.fullValue).mid(colon + 1).trimmed().toString();
        }
    }
    return tv;
}

// The reset callback is never called. dateOrder receives the order that the date scan decided.
int QifReader::parseStrings(const QStringList& list, const QString& filename,
                            const LoadCallback& loadCallback,
                            const ImportItemCallback& viewCallback,
                            const ImportCategoryItemCallback& viewCategoryCallback,
                            const ImportMemorizedItemCallback& viewMemorizedCallback,
                            const ImportResetCallback& /*resetCallback: never sent*/,
                            const QString& dateFormat, const QString& currency,
                            StatementAccounts* accounts, int* dateOrder) {
    QifRun run(list, filename, loadCallback, viewCallback, viewCategoryCallback,
               viewMemorizedCallback, dateFormat, currency);
    const int count = run.run(accounts);
    if (dateOrder)
        *dateOrder = run.dates().order();
    return count;
}

// CR, LF and CR LF each end one line: "a\r\nb\rc\n" gives "a", "b", "c". Blank lines in between
// are kept ("a\n\nb" gives "a", "", "b"), and a final line break adds no empty line.
QStringList QifReader::splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

// Returns -1 on an open or read error without calling the load callback. Categories and memorized
// records have no receiver here, and the currency is empty.
int QifReader::parseFile(const QString& filename, const LoadCallback& loadCallback,
                         const ImportItemCallback& viewCallback, const QString& dateFormat,
                         StatementAccounts* accounts, int* dateOrder) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return -1;
    // A character cut short at the very end has always been dropped, not taken for Latin-1.
    QString text = text::decodeTextDroppingCutShortEnd(bytes, text::kStatementFallback);
    // A byte-order mark left by decoding would otherwise become part of the first line's tag.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseStrings(splitLines(text), filename, loadCallback, viewCallback, {}, {}, {},
                        dateFormat, {}, accounts, dateOrder);
}

} // namespace quillory
