#include "import/ofx_reader.h"

#include "import/amount_recognizer.h"
#include "import/byte_words.h"
#include "import/ofx_tags.h"
#include "import/text_decoding.h"

#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillory {

namespace {

// Far beyond any real statement; with the cap on transactions it keeps hostile input from
// exhausting memory, since a record costs some 700 bytes while "<STMTTRN>" makes one from
// nine bytes.
constexpr qsizetype kMaxStatementBytes = qsizetype(256) * 1024 * 1024;
// The code page of nearly every SGML statement that is not UTF-8.
constexpr text::Encoding kFallback = text::kStatementFallback;

using ofx::Tag;

// What a tag means to the reader, worked out while its text is at hand.
struct TagInfo {
    Tag id = Tag::Unknown;
    bool investmentOpen = false;
    bool investmentClose = false;
    QString investmentAction; // the upper-case name of an opening investment tag
};

template <typename Char> using View = std::basic_string_view<Char>;

template <typename Char> unsigned unit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

// Statement text is trimmed of blanks and control characters.
template <typename Char> bool isBlank(Char c) {
    return unit(c) <= u' ';
}
template <typename Char> bool isLineBreak(Char c) {
    return c == Char('\n') || c == Char('\r');
}

template <typename Char> View<Char> trimLeft(View<Char> s) {
    std::size_t begin = 0;
    while (begin < s.size() && isBlank(s[begin]))
        ++begin;
    return s.substr(begin);
}
template <typename Char> View<Char> trimRight(View<Char> s) {
    std::size_t end = s.size();
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    return s.substr(0, end);
}
template <typename Char> View<Char> trim(View<Char> s) {
    return trimRight(trimLeft(s));
}

using text::hasByte;
using text::kEveryByte;
using text::kHighBits;
using text::load8;

// Every tag and value of a statement is asked this: eight bytes at a time.
template <typename Char> bool hasLineBreak(View<Char> s) {
    std::size_t i = 0;
    if constexpr (sizeof(Char) == 1) {
        for (; i + 8 <= s.size(); i += 8) {
            const std::uint64_t word = load8(s.data() + i);
            if (hasByte(word, '\n') || hasByte(word, '\r'))
                return true;
        }
    }
    for (; i < s.size(); ++i) {
        if (isLineBreak(s[i]))
            return true;
    }
    return false;
}

// The statement is read as if its lines, each trimmed, were joined with nothing between them.
// A token within one line reads the same in the raw text; one that spans lines is rebuilt: the
// tail of its first line, the whole lines in between and the head of its last line, trimmed.
template <typename Char> void joinLines(View<Char> raw, std::basic_string<Char>& out) {
    out.clear();
    std::size_t from = 0;
    bool first = true;
    for (;;) {
        std::size_t to = from;
        while (to < raw.size() && !isLineBreak(raw[to]))
            ++to;
        View<Char> piece = raw.substr(from, to - from);
        if (!first)
            piece = trimLeft(piece);
        if (to < raw.size())
            piece = trimRight(piece);
        out.append(piece);
        if (to >= raw.size())
            break;
        first = false;
        from = to + 1;
    }
}

template <typename Char>
qsizetype findUnit(const Char* data, qsizetype size, qsizetype from, Char c) {
    if (from >= size)
        return -1;
    if constexpr (sizeof(Char) == 1) {
        const void* at = std::memchr(data + from, c, static_cast<std::size_t>(size - from));
        return at ? static_cast<const Char*>(at) - data : -1;
    } else {
        const qsizetype at = QStringView(data + from, size - from).indexOf(QChar(c));
        return at < 0 ? -1 : from + at;
    }
}

// Whether text holds the ASCII word at position at.
template <typename Char> bool hasAt(View<Char> text, qsizetype at, std::string_view word) {
    const auto from = static_cast<std::size_t>(at);
    if (at < 0 || from + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (text[from + i] != Char(word[i]))
            return false;
    }
    return true;
}

// Where the ASCII word next occurs in text from position from; -1 for nowhere.
template <typename Char>
qsizetype findWord(View<Char> text, qsizetype from, std::string_view word) {
    for (qsizetype at =
             findUnit(text.data(), static_cast<qsizetype>(text.size()), from, Char(word.front()));
         at >= 0; at = findUnit(text.data(), static_cast<qsizetype>(text.size()), at + 1,
                                Char(word.front()))) {
        if (hasAt(text, at, word))
            return at;
    }
    return -1;
}

// Comments and CDATA sections open with "<!": one unit tells them from the tags that fill a
// statement.
template <typename Char> bool opensMarkup(View<Char> text, qsizetype lt) {
    return lt >= 0 && static_cast<std::size_t>(lt) + 1 < text.size() &&
           text[static_cast<std::size_t>(lt) + 1] == Char('!');
}

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";

// Text of 8-bit units in the statement's encoding, or of UTF-16 units.
QString toQString(View<char16_t> s, text::Encoding) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
QString toQString(View<char> s, text::Encoding encoding) {
    return text::decode(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())), encoding);
}

template <typename Char> TagInfo classifyTag(View<Char> tag, text::Encoding encoding) {
    TagInfo info;
    // "<" name ">", or "<" name when the text ended before the ">"
    const bool closed = tag.size() >= 2 && tag.back() == Char('>');
    const View<Char> name = tag.substr(1, tag.size() - (closed ? 2 : 1));
    if (name.size() > ofx::kMaxTagName)
        return info;

    std::array<char, ofx::kMaxTagName> upper; // only the first length units are read
    std::size_t length = 0;
    bool ascii = true;
    if constexpr (sizeof(Char) == 1) {
        // Plain ASCII eight letters at a time: a lane in a..z gets its 0x20 taken away.
        for (; length + 8 <= name.size(); length += 8) {
            std::uint64_t word = load8(name.data() + length);
            if (word & kHighBits)
                break;
            const std::uint64_t fromA = word + kEveryByte * (0x80 - 'a');
            const std::uint64_t beyondZ = word + kEveryByte * (0x80 - 'z' - 1);
            word -= ((fromA & ~beyondZ) & kHighBits) >> 2;
            std::memcpy(upper.data() + length, &word, sizeof word);
        }
    }
    for (const Char c : name.substr(length)) {
        const unsigned u = unit(c);
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        upper[length++] = static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    if (!ascii) {
        // Unicode upper case turns some letters into plain ASCII (dotless i, long s).
        const QString converted = toQString(name, encoding).toUpper();
        if (static_cast<std::size_t>(converted.size()) > ofx::kMaxTagName)
            return info;
        length = 0;
        for (const QChar c : converted) {
            if (c.unicode() >= 0x80)
                return info;
            upper[length++] = static_cast<char>(c.unicode());
        }
    }
    const std::string_view key(upper.data(), length);

    if (closed) {
        info.id = ofx::findTag(key);
        if (info.id != Tag::Unknown)
            return info;
    }
    if (key.starts_with('/')) {
        info.investmentClose = ofx::isInvestmentName(key.substr(1));
    } else if (ofx::isInvestmentName(key)) {
        info.investmentOpen = true;
        info.investmentAction = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    }
    return info;
}

// A text as the amount recognition reads it. Plain numbers, the form OFX prescribes, are read
// here at once to the same value; anything else goes through the recognition.
template <typename Char> double amountOf(View<Char> s, text::Encoding encoding) {
    std::array<char, 24> digits{};
    std::size_t n = 0;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == Char('+') || s[i] == Char('-'))) {
        if (s[i] == Char('-'))
            digits[n++] = '-';
        ++i;
    }
    // Fewer than 12 whole digits: far below the recognition's upper bound.
    std::size_t whole = 0;
    while (i < s.size() && unit(s[i]) >= '0' && unit(s[i]) <= '9' && whole < 11) {
        digits[n++] = static_cast<char>(s[i++]);
        ++whole;
    }
    bool plain = whole > 0;
    if (plain && i < s.size() && s[i] == Char('.')) {
        digits[n++] = '.';
        ++i;
        std::size_t fraction = 0;
        while (i < s.size() && unit(s[i]) >= '0' && unit(s[i]) <= '9' && fraction < 8) {
            digits[n++] = static_cast<char>(s[i++]);
            ++fraction;
        }
        plain = fraction > 0;
    }
    if (plain && i == s.size()) {
        double value = 0;
        if (std::from_chars(digits.data(), digits.data() + n, value).ec == std::errc())
            return value;
    }
    return parseAmount(toQString(s, encoding));
}

// Text from ToInt's point of view: blanks, a sign, digits and nothing else; 0 otherwise.
template <typename Char> int pieceToInt(View<Char> s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == Char('-') || s[i] == Char('+'))) {
        negative = s[i] == Char('-');
        ++i;
    }
    if (i == s.size())
        return 0;
    int value = 0;
    for (; i < s.size(); ++i) {
        const unsigned u = unit(s[i]);
        if (u < '0' || u > '9')
            return 0;
        value = value * 10 + static_cast<int>(u - '0');
    }
    return negative ? -value : value;
}

template <typename Char> DayNumber dateOf(View<Char> s) {
    if (const auto bracket = s.find(Char('[')); bracket != View<Char>::npos)
        s = s.substr(0, bracket);
    double msec = 0;
    if (const auto dot = s.find(Char('.')); dot != View<Char>::npos) {
        const View<Char> tail = s.substr(dot);
        s = s.substr(0, dot);
        // The fraction of a second, read in the user's number format; the usual ".000" is no
        // time in any format, so it skips the recognition.
        if (tail.find_first_not_of(Char('0'), 1) != View<Char>::npos) {
            QVarLengthArray<char16_t, 32> units;
            for (const Char c : tail)
                units.append(unit(c) < 0x80 ? char16_t(unit(c)) : char16_t(0xFFFD));
            double fraction = 0;
            if (tryStrToFloat(QStringView(units.data(), units.size()), fraction))
                msec = std::trunc(fraction * 1000);
        }
    }
    const auto piece = [s](std::size_t from, std::size_t length) {
        return from < s.size() ? pieceToInt(s.substr(from, length)) : 0;
    };
    const int year = piece(0, 4);
    const int month = piece(4, 2);
    const int day = piece(6, 2);
    const int hour = piece(8, 2);
    const int minute = piece(10, 2);
    const int second = piece(12, 2);
    if (year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || !(msec >= 0 && msec <= 999))
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    const double seconds = hour * 3600.0 + minute * 60.0 + second + msec / 1000.0;
    return dateToDayNumber(date) + seconds / 86400.0;
}

void decodeEntities(QString& text) {
    if (text.contains(u'&'))
        text.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"), Qt::CaseInsensitive);
}

// Marks a parser busy for one run: a callback that started another run on the same parser would
// pull the accounts from under the first.
class Busy {
public:
    explicit Busy(bool& flag) : m_flag(flag), m_wasBusy(flag) { m_flag = true; }
    ~Busy() {
        if (!m_wasBusy)
            m_flag = false;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool wasBusy() const { return m_wasBusy; }

private:
    bool& m_flag;
    bool m_wasBusy;
};

} // namespace

// --- One parse run over the raw text, never copied: tokens are views into it.

template <typename Char> class OfxReader::Run {
public:
    Run(OfxReader& owner, View<Char> text, text::Encoding encoding, const QString& filename,
        const LoadCallback& load, const ImportItemCallback& view)
        : m_owner(owner), m_text(text), m_encoding(encoding), m_fileName(filename), m_load(load),
          m_view(view) {}

    int run();

private:
    // A collected text: a view into the statement, or into its own copy when it was rebuilt
    // from several lines.
    struct Field {
        View<Char> view;
        std::basic_string<Char> own;
        void set(View<Char> value, bool rebuilt) {
            if (rebuilt) {
                own.assign(value);
                view = own;
            } else {
                view = value;
            }
        }
    };
    Field& slot(ofx::Field field) { return m_fields[static_cast<std::size_t>(field)]; }
    const Field& slot(ofx::Field field) const { return m_fields[static_cast<std::size_t>(field)]; }

    bool progress(int mode, int value) const { return !m_load || m_load(mode, value); }
    QString string(View<Char> s) const { return toQString(s, m_encoding); }
    // For fields of a few recurring values (type, currency): one shared string per value.
    QString sharedString(View<Char> s) {
        for (const auto& [key, text] : m_shared) {
            if (key == s)
                return text;
        }
        QString text = string(s);
        if (m_shared.size() < kMaxShared)
            m_shared.emplace_back(std::basic_string<Char>(s), text);
        return text;
    }
    static constexpr std::size_t kMaxShared = 32;

    bool findStart();
    qsizetype find(Char c, qsizetype from) const {
        return findUnit(m_text.data(), static_cast<qsizetype>(m_text.size()), from, c);
    }
    bool nextTag(TagInfo& tag);
    // Kept inline in the loop over tags: it runs once for every tag.
    [[gnu::always_inline]] inline View<Char> nextValue(bool& rebuilt);
    [[gnu::noinline, gnu::cold]] View<Char> cdataValue(qsizetype open, bool& rebuilt);

    // handleOnce is true when the tag is to be handled again.
    void handle(const TagInfo& tag, View<Char> value, bool rebuilt);
    bool handleOnce(const TagInfo& tag, View<Char> value, bool rebuilt);
    void handleSecurity(const TagInfo& tag, View<Char> value);
    void handleAccountField(const TagInfo& tag, View<Char> value);
    void recordSecurity();
    void openStatement(Tag kind);
    void closeStatement();
    void dropCurrentAccount();
    void transferTo(View<Char> id);
    void openTransaction(const QString& action);
    void recordTransaction();
    void deliver();

    OfxReader& m_owner;
    const View<Char> m_text;
    const text::Encoding m_encoding;
    const QString& m_fileName;
    const LoadCallback& m_load;
    const ImportItemCallback& m_view;

    qsizetype m_pos = 0;
    std::vector<std::pair<std::basic_string<Char>, QString>> m_shared;
    std::basic_string<Char> m_tagJoin;
    std::basic_string<Char> m_valueJoin;

    bool m_inSeclist = false;
    Security m_security;
    bool m_inStatement = false;
    bool m_inTransaction = false;
    bool m_inLedgerBalance = false;
    bool m_inTransferTo = false;
    StatementAccount* m_current = nullptr;
    std::array<Field, ofx::kFieldCount> m_fields;
    QString m_action;
    int m_count = 0;
    bool m_stopped = false;
    bool m_tooLarge = false;
};

template <typename Char> int OfxReader::Run<Char>::run() {
    m_owner.m_accounts.clear();
    m_owner.m_status = OfxStatus::Ok;
    progress(lmStart, 0);

    if (!findStart()) {
        m_owner.m_status = OfxStatus::NotOFX;
    } else {
        TagInfo tag;
        while (nextTag(tag)) {
            bool rebuilt = false;
            const View<Char> value = nextValue(rebuilt);
            if (!progress(lmProgress, m_count)) {
                m_stopped = true;
                break;
            }
            handle(tag, value, rebuilt);
            if (m_tooLarge)
                break;
        }
    }

    if (m_tooLarge) {
        // Part of a statement would pass for the whole of it: deliver none.
        m_owner.m_accounts.clear();
        m_owner.m_status = OfxStatus::TooLarge;
        m_count = 0;
    } else {
        deliver();
        if (m_stopped)
            m_owner.m_status = OfxStatus::Cancelled;
    }
    std::erase_if(m_owner.m_accounts, [](const auto& a) { return !a->hasTransactions(); });
    progress(lmFinished, 0);
    return m_count;
}

template <typename Char> bool OfxReader::Run<Char>::findStart() {
    // The first line with <OFX> or <OFC>; only what follows the tag counts.
    static constexpr Char kOpen[] = {Char('<'), Char('O'), Char('F')};
    const View<Char> open(kOpen, 3);
    for (std::size_t at = m_text.find(open); at != View<Char>::npos;
         at = m_text.find(open, at + 1)) {
        if (at + 4 < m_text.size() &&
            (m_text[at + 3] == Char('X') || m_text[at + 3] == Char('C')) &&
            m_text[at + 4] == Char('>')) {
            m_pos = static_cast<qsizetype>(at + 5);
            return true;
        }
    }
    return false;
}

template <typename Char> bool OfxReader::Run<Char>::nextTag(TagInfo& tag) {
    qsizetype lt = find(Char('<'), m_pos);
    // What a comment (or a stray CDATA section) holds is no part of the statement.
    while (opensMarkup(m_text, lt) &&
           (hasAt(m_text, lt, kCommentOpen) || hasAt(m_text, lt, kCDataOpen))) {
        const bool comment = hasAt(m_text, lt, kCommentOpen);
        const std::string_view close = comment ? kCommentClose : kCDataClose;
        const qsizetype end = findWord(m_text, lt + 4, close);
        m_pos = end < 0 ? static_cast<qsizetype>(m_text.size())
                        : end + static_cast<qsizetype>(close.size());
        lt = find(Char('<'), m_pos);
    }
    if (lt < 0) {
        m_pos = static_cast<qsizetype>(m_text.size());
        return false;
    }
    qsizetype gt = find(Char('>'), m_pos);
    while (gt >= 0 && gt < lt) {
        m_pos = gt + 1; // a stray ">" goes with what precedes it
        gt = find(Char('>'), m_pos);
    }
    const qsizetype end = gt >= 0 ? gt + 1 : static_cast<qsizetype>(m_text.size());
    View<Char> raw =
        m_text.substr(static_cast<std::size_t>(lt), static_cast<std::size_t>(end - lt));
    if (gt < 0)
        raw = trimRight(raw); // the text's end, where its last line was trimmed
    if (hasLineBreak(raw)) {
        joinLines(raw, m_tagJoin);
        raw = m_tagJoin;
    }
    tag = classifyTag(raw, m_encoding);
    m_pos = end;
    return true;
}

template <typename Char> View<Char> OfxReader::Run<Char>::nextValue(bool& rebuilt) {
    const qsizetype lt = find(Char('<'), m_pos);
    if (opensMarkup(m_text, lt) && hasAt(m_text, lt, kCDataOpen)) [[unlikely]]
        return cdataValue(lt, rebuilt);
    const qsizetype end = lt >= 0 ? lt : static_cast<qsizetype>(m_text.size());
    View<Char> value =
        trim(m_text.substr(static_cast<std::size_t>(m_pos), static_cast<std::size_t>(end - m_pos)));
    m_pos = end;
    rebuilt = hasLineBreak(value);
    if (rebuilt) {
        // A value that continues on the next line is joined to it without a blank.
        joinLines(value, m_valueJoin);
        value = trim(View<Char>(m_valueJoin));
    }
    return value;
}

// A value written as CDATA: its text taken as it stands, with any text around the section.
template <typename Char>
View<Char> OfxReader::Run<Char>::cdataValue(qsizetype open, bool& rebuilt) {
    const auto size = static_cast<qsizetype>(m_text.size());
    const qsizetype from = open + static_cast<qsizetype>(kCDataOpen.size());
    qsizetype close = findWord(m_text, from, kCDataClose);
    if (close < 0)
        close = size;
    m_valueJoin.assign(trim(
        m_text.substr(static_cast<std::size_t>(m_pos), static_cast<std::size_t>(open - m_pos))));
    m_valueJoin.append(
        m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(close - from)));
    m_pos = std::min(size, close + static_cast<qsizetype>(kCDataClose.size()));
    const qsizetype lt = find(Char('<'), m_pos);
    const qsizetype end = lt >= 0 ? lt : size;
    m_valueJoin.append(trim(
        m_text.substr(static_cast<std::size_t>(m_pos), static_cast<std::size_t>(end - m_pos))));
    m_pos = end;
    rebuilt = true;
    return trim(View<Char>(m_valueJoin));
}

template <typename Char>
void OfxReader::Run<Char>::handle(const TagInfo& tag, View<Char> value, bool rebuilt) {
    // A tag is handled again at most once: the first pass closes what the tag reopens.
    for (int pass = 0; pass < 2 && handleOnce(tag, value, rebuilt); ++pass) {
    }
}

template <typename Char>
bool OfxReader::Run<Char>::handleOnce(const TagInfo& tag, View<Char> value, bool rebuilt) {
    handleSecurity(tag, value);

    if (!m_inStatement && m_current && !m_current->hasTransactions())
        dropCurrentAccount();

    switch (tag.id) {
    case Tag::Stmtrs:
    case Tag::Ccstmtrs:
    case Tag::Invstmtrs:
        if (m_inStatement) {
            closeStatement();
            return true;
        }
        openStatement(tag.id);
        return false;
    case Tag::Banktranlist:
        if (!m_inStatement)
            openStatement(tag.id);
        return false;
    case Tag::StmtrsEnd:
    case Tag::CcstmtrsEnd:
    case Tag::InvstmtrsEnd:
        // A stray closing tag outside a statement is ignored.
        if (m_inStatement)
            closeStatement();
        return false;
    default:
        break;
    }
    if (!m_inStatement)
        return false;

    handleAccountField(tag, value);

    if (tag.id == Tag::Stmttrn || tag.investmentOpen) {
        if (m_inTransaction) {
            recordTransaction();
            return true;
        }
        openTransaction(tag.investmentAction);
        return false;
    }
    if (tag.id == Tag::StmttrnEnd || tag.investmentClose) {
        if (m_inTransaction)
            recordTransaction();
        return false;
    }
    if (m_inTransaction) {
        if (const auto field = fieldOf(tag.id))
            slot(*field).set(value, rebuilt);
    }
    return false;
}

template <typename Char>
void OfxReader::Run<Char>::handleSecurity(const TagInfo& tag, View<Char> value) {
    switch (tag.id) {
    case Tag::Seclist:
        m_inSeclist = true;
        m_security = {};
        break;
    case Tag::UniqueId:
        if (m_inSeclist)
            m_security.id = string(value);
        break;
    case Tag::UniqueIdType:
        if (m_inSeclist)
            m_security.typeID = string(value);
        break;
    case Tag::SecName:
        if (m_inSeclist)
            m_security.name = string(value);
        break;
    case Tag::Ticker:
        if (m_inSeclist)
            m_security.ticker = string(value);
        break;
    case Tag::SecinfoEnd:
        if (m_inSeclist)
            recordSecurity();
        break;
    case Tag::SeclistEnd:
        if (m_inSeclist)
            recordSecurity();
        m_inSeclist = false;
        break;
    default:
        break;
    }
}

template <typename Char> void OfxReader::Run<Char>::recordSecurity() {
    if (!m_security.id.isEmpty())
        Securities::addById(m_security);
    m_security = {};
}

template <typename Char>
void OfxReader::Run<Char>::handleAccountField(const TagInfo& tag, View<Char> value) {
    switch (tag.id) {
    case Tag::CcAcctTo:
        m_inTransferTo = true;
        return;
    case Tag::CcAcctToEnd:
        m_inTransferTo = false;
        return;
    case Tag::AcctId:
        if (m_inTransferTo) {
            transferTo(value);
            return;
        }
        break;
    default:
        break;
    }
    // Inside a transaction the account aggregates name the other side of a transfer
    // (BANKACCTTO): they must not overwrite the statement's own account.
    if (m_inTransaction || !m_current)
        return;

    StatementAccount& account = *m_current;
    switch (tag.id) {
    case Tag::AcctId:
        account.accountID = string(value);
        break;
    case Tag::BankId:
        account.bankID = string(value);
        break;
    case Tag::BranchId:
        account.branchID = string(value);
        break;
    case Tag::IntuBid:
        account.intuBID = string(value);
        break;
    case Tag::Org:
        account.financialOrganization = string(value);
        break;
    case Tag::Fid:
        account.financialOrganizationID = string(value);
        break;
    case Tag::AcctType:
        account.accountName.clear();
        account.accountRawType = string(value);
        account.accountType = StatementAccount::accountTypeOf(account.accountRawType);
        break;
    case Tag::CurDef:
        account.currency = string(value);
        break;
    case Tag::LedgerBal:
    case Tag::AvailBal:
        m_inLedgerBalance = true;
        break;
    case Tag::LedgerBalEnd:
    case Tag::AvailBalEnd:
        m_inLedgerBalance = false;
        break;
    case Tag::BalAmt:
        if (m_inLedgerBalance) {
            QString balance = string(value);
            const QChar separator = userDecimalSeparator();
            if (separator != u'.') {
                if (const qsizetype dot = balance.indexOf(u'.'); dot >= 0)
                    balance[dot] = separator;
            }
            account.rawBalance = balance;
        }
        break;
    default:
        break;
    }
}

template <typename Char> void OfxReader::Run<Char>::openStatement(Tag kind) {
    auto account = std::make_unique<StatementAccount>(m_fileName);
    account->accountName = m_fileName;
    switch (kind) {
    case Tag::Ccstmtrs:
        account->accountType = atCreditCard;
        account->accountRawType = QStringLiteral("CREDITCARD");
        break;
    case Tag::Invstmtrs:
        account->accountType = atInvestment;
        account->accountRawType = QStringLiteral("INVESTMENT");
        break;
    default:
        account->accountType = atChequing;
        account->accountRawType = QStringLiteral("CHECKING");
        break;
    }
    m_current = account.get();
    m_owner.m_accounts.push_back(std::move(account));
    m_inStatement = true;
    m_inLedgerBalance = false;
    m_inTransferTo = false;
}

template <typename Char> void OfxReader::Run<Char>::closeStatement() {
    if (m_inTransaction)
        recordTransaction();
    m_inStatement = false;
    m_inLedgerBalance = false;
    m_inTransferTo = false;
}

template <typename Char> void OfxReader::Run<Char>::dropCurrentAccount() {
    auto& accounts = m_owner.m_accounts;
    // The current account is nearly always the last one opened.
    for (auto it = accounts.end(); it != accounts.begin();) {
        --it;
        if (it->get() == m_current) {
            accounts.erase(it);
            break;
        }
    }
    m_current = nullptr;
}

template <typename Char> void OfxReader::Run<Char>::transferTo(View<Char> value) {
    if (!m_current)
        return;
    const QString id = string(value);
    if (m_current->subAccountID.isEmpty()) {
        m_current->subAccountID = id;
        return;
    }
    if (m_current->subAccountID == id)
        return;
    const StatementAccount& from = *m_current;
    auto account = std::make_unique<StatementAccount>(m_fileName);
    account->accountID = from.accountID;
    account->accountName = from.accountName;
    account->accountRawType = from.accountRawType;
    account->accountType = from.accountType;
    account->currency = from.currency;
    account->bankID = from.bankID;
    account->branchID = from.branchID;
    account->intuBID = from.intuBID;
    account->subAccountID = id;
    m_current = account.get();
    m_owner.m_accounts.push_back(std::move(account));
}

template <typename Char> void OfxReader::Run<Char>::openTransaction(const QString& action) {
    for (Field& field : m_fields)
        field.view = {};
    m_action = action;
    m_inTransaction = true;
}

template <typename Char> void OfxReader::Run<Char>::recordTransaction() {
    m_inTransaction = false;
    if (m_count >= m_owner.m_maxTransactions) {
        m_tooLarge = true;
        return;
    }
    const auto has = [this](ofx::Field field) { return !slot(field).view.empty(); };
    const auto text = [this](ofx::Field field) { return slot(field).view; };
    auto t = StatementLine::create();

    std::optional<ofx::Field> dateField;
    for (const ofx::Field field :
         {ofx::Field::DtPosted, ofx::Field::DtUser, ofx::Field::DtSettle, ofx::Field::DtTrade}) {
        if (has(field)) {
            dateField = field;
            break;
        }
    }
    const DayNumber date = dateField ? dateOf(text(*dateField)) : 0;
    t->setDate(date);
    const auto dateOr = [&](ofx::Field field) {
        return !has(field) ? date : field == dateField ? date : dateOf(text(field));
    };
    t->setInitiatedDate(dateOr(ofx::Field::DtUser));
    t->setSettleDate(dateOr(ofx::Field::DtSettle));
    t->setTradeDate(dateOr(ofx::Field::DtTrade));

    if (has(ofx::Field::Amount))
        t->setAmount(amountOf(text(ofx::Field::Amount), m_encoding));
    if (has(ofx::Field::CurSym))
        t->setCurrency(sharedString(text(ofx::Field::CurSym)));
    if (has(ofx::Field::CurRate)) {
        if (const double rate = amountOf(text(ofx::Field::CurRate), m_encoding); rate > 0)
            t->setRate(rate);
    }
    if (has(ofx::Field::Memo)) {
        QString memo = string(text(ofx::Field::Memo));
        decodeEntities(memo);
        t->setRawMemo(memo);
        t->setMemo(memo);
    }
    if (has(ofx::Field::Name)) {
        QString name = string(text(ofx::Field::Name));
        decodeEntities(name);
        t->setRawName(name);
        t->setPayee(name);
    }
    if (has(ofx::Field::CheckNum))
        t->setCheckNum(string(text(ofx::Field::CheckNum)));
    if (has(ofx::Field::RefNum))
        t->setReference2(string(text(ofx::Field::RefNum)));
    if (has(ofx::Field::FitId))
        t->setReference(string(text(ofx::Field::FitId)));
    if (!m_action.isEmpty())
        t->setInvestmentAction(m_action);
    if (has(ofx::Field::TrnType))
        t->setTransType(sharedString(text(ofx::Field::TrnType)));

    if (has(ofx::Field::UniqueId)) {
        t->setSecurityID(string(text(ofx::Field::UniqueId)));
        t->setSecurityType(string(text(ofx::Field::UniqueIdType)));
    }
    const auto number = [&](ofx::Field field, void (StatementLine::*set)(double)) {
        if (has(field))
            (t.get()->*set)(amountOf(text(field), m_encoding));
    };
    number(ofx::Field::UnitPrice, &StatementLine::setPrice);
    number(ofx::Field::Commission, &StatementLine::setCommission);
    number(ofx::Field::Units, &StatementLine::setQuantity);
    number(ofx::Field::Fees, &StatementLine::setFees);
    number(ofx::Field::Markup, &StatementLine::setMarkup);
    if (has(ofx::Field::OptSellType))
        t->setOptionSellType(string(text(ofx::Field::OptSellType)));
    if (has(ofx::Field::OptBuyType))
        t->setOptionBuyType(string(text(ofx::Field::OptBuyType)));

    ++m_count;
    t->setRow(m_count);
    if (!m_current)
        openStatement(Tag::Stmtrs);
    m_current->addTransaction(std::move(t));
}

template <typename Char> void OfxReader::Run<Char>::deliver() {
    for (const auto& account : m_owner.m_accounts) {
        const auto& list = account->transactions();
        if (list.size() < 2) {
            account->applyBalance(false, false);
        } else {
            const bool newestFirst = list.front()->date() > list.back()->date();
            account->applyBalance(newestFirst, newestFirst);
        }
        // By index: a receiver that takes a line out of its account must not upset the walk.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::shared_ptr<StatementLine> t = list[i];
            t->enhanceMemo();
            if (!t->securityID().isEmpty()) {
                if (const Security* s = Securities::findById(t->securityType(), t->securityID())) {
                    t->setSecurityName(s->name);
                    t->setTicker(s->ticker);
                }
            }
            if (m_view)
                m_view(t);
            if (!progress(lmProgress, static_cast<int>(i))) {
                m_stopped = true;
                return;
            }
        }
    }
}

// --- OfxReader

template <typename Char>
int OfxReader::runOn(const Char* data, qsizetype size, text::Encoding encoding,
                     const QString& filename, const LoadCallback& loadCallback,
                     const ImportItemCallback& viewCallback) {
    Busy busy(m_busy);
    if (busy.wasBusy())
        return 0;
    Run<Char> run(*this, View<Char>(data, static_cast<std::size_t>(size)), encoding, filename,
                  loadCallback, viewCallback);
    return run.run();
}

int OfxReader::fail(OfxStatus status, const LoadCallback& loadCallback) {
    Busy busy(m_busy);
    if (busy.wasBusy())
        return 0;
    m_accounts.clear();
    m_status = status;
    if (loadCallback) {
        loadCallback(lmStart, 0);
        loadCallback(lmFinished, 0);
    }
    return 0;
}

int OfxReader::parseStrings(const QStringList& list, const QString& filename,
                            const LoadCallback& loadCallback,
                            const ImportItemCallback& viewCallback) {
    const QString text = list.join(u'\n');
    return parseText(text, filename, loadCallback, viewCallback);
}

int OfxReader::parseText(QStringView text, const QString& filename,
                         const LoadCallback& loadCallback, const ImportItemCallback& viewCallback) {
    return runOn(text.utf16(), text.size(), text::Encoding::Utf8, filename, loadCallback,
                 viewCallback);
}

int OfxReader::parseBytes(const QByteArray& bytes, const QString& filename,
                          const LoadCallback& loadCallback,
                          const ImportItemCallback& viewCallback) {
    if (bytes.size() > kMaxStatementBytes)
        return fail(OfxStatus::TooLarge, loadCallback);
    if (const auto mark = text::byteOrderMarkOf(bytes)) {
        // A UTF-8 mark promises UTF-8 whatever follows; the bytes are read in place.
        if (*mark == QStringConverter::Utf8) {
            const qsizetype skip = text::kUtf8ByteOrderMark.size();
            return runOn(bytes.constData() + skip, bytes.size() - skip, text::Encoding::Utf8,
                         filename, loadCallback, viewCallback);
        }
        return parseText(text::decodeWithByteOrderMark(bytes, kFallback), filename, loadCallback,
                         viewCallback);
    }
    const text::Encoding encoding = text::encodingOf(bytes, kFallback);
    // A header that names a charset of its own (CHARSET:1251) is believed over the fallback.
    if (encoding != text::Encoding::Utf8 && !text::declaredCharset(bytes).isEmpty())
        return parseText(text::decodeDeclared(bytes, kFallback), filename, loadCallback,
                         viewCallback);
    return runOn(bytes.constData(), bytes.size(), encoding, filename, loadCallback, viewCallback);
}

int OfxReader::parseStream(QIODevice& device, const QString& filename,
                           const LoadCallback& loadCallback,
                           const ImportItemCallback& viewCallback) {
    if (!device.isReadable())
        return fail(OfxStatus::Unreadable, loadCallback);
    // One byte more than allowed tells a statement at the limit from one beyond it. A file of
    // known size is read straight into one buffer; the chunks after it catch what a
    // size does not tell (a growing file, a pipe). A chunk is read with read(n), never one
    // read of the whole limit: that would reserve it up front for every statement.
    QByteArray bytes;
    if (!device.isSequential()) {
        const qint64 size = std::min<qint64>(device.size(), kMaxStatementBytes + 1);
        bytes.resize(size);
        bytes.resize(std::max<qint64>(device.read(bytes.data(), size), 0));
    }
    while (bytes.size() <= kMaxStatementBytes) {
        const QByteArray chunk =
            device.read(std::min<qint64>(1 << 20, kMaxStatementBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->error() != QFile::NoError)
        return fail(OfxStatus::Unreadable, loadCallback);
    return parseBytes(bytes, filename, loadCallback, viewCallback);
}

int OfxReader::parseFile(const QString& filename, const LoadCallback& loadCallback,
                         const ImportItemCallback& viewCallback) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return fail(OfxStatus::Unreadable, loadCallback);
    return parseStream(file, filename, loadCallback, viewCallback);
}

DayNumber OfxReader::ofxStrToDate(QStringView s) {
    return dateOf(View<char16_t>(s.utf16(), static_cast<std::size_t>(s.size())));
}

QString OfxReader::decodeOfxText(QStringView s) {
    QString text = s.toString();
    decodeEntities(text);
    return text;
}

QString OfxReader::decodeStatementBytes(const QByteArray& bytes) {
    return text::decodeWithByteOrderMark(bytes, kFallback);
}

} // namespace quillory
