/*
 * Normalizes statement text and tests it against keyword lists. MatchList parses a comma text of
 * optionally quoted items once, upper-casing them and noting which first characters occur, so
 * couldStart can reject a value before any comparison. NormalizedValue strips the listed
 * punctuation and blanks and upper-cases, with a fast path for pure ASCII and a Qt path otherwise;
 * both keep "payment s" as "PAYMENT_S". match normalizes and then defers to matchNormalized, which
 * tries items in list order.
 */
#include "import/keyword_matcher.h"

#include "import/text_cleaning.h"

#include <array>
#include <iterator>

namespace quillory {

namespace {

bool isStrippedPunctuationSlow(char16_t c) {
    switch (c) {
    case u'(':
    case u')':
    case u':':
    case u'/':
    case u'$':
    case u'\u20AC': // euro
    case u'\u00A3': // pound
    case u'\u00A5': // yen
    case u'\u00C2': // the stray byte of a UTF-8 sign read as Latin-1
    case u'\u2122': // trade mark
    case u'\u00AE': // registered
    case u'*':
    case u'&':
    case u'\\':
    case u'|':
    case u'.':
    case u'=':
    case u'-':
    case u'#':
    case u'\'':
    case u'`':
        return true;
    default:
        return false;
    }
}

// Every line of a statement passes through here: ASCII is a table lookup.
bool isStrippedPunctuation(char16_t c) {
    // Built once on first use from the slow switch, so both paths always agree on which characters
    // are stripped.
    static const auto kAscii = [] {
        std::array<bool, 128> table{};
        for (char16_t u = 0; u < 128; ++u)
            table[u] = isStrippedPunctuationSlow(u);
        return table;
    }();
    return c < 128 ? kAscii[c] : isStrippedPunctuationSlow(c);
}

} // namespace

MatchList::MatchList(QStringView matchesAsString, QStringView extraValue) {
    QString text = matchesAsString.toString().toUpper();
    text.remove(u' ');
    text.remove(u'.');

    const qsizetype n = text.size();
    qsizetype i = 0;
    // Running to i == n lets a trailing comma or empty text produce a final empty item, which is
    // then dropped: "A,,B," yields just A and B.
    while (i <= n) {
        QString item;
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Inside quotes a doubled quote is one literal quote; a single quote ends the
                    // quoted part.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(text[i++]);
            }
        }
        // Anything between a closing quote and the next comma belongs to the item.
        while (i < n && text[i] != u',')
            item.append(text[i++]);
        if (!item.isEmpty())
            m_items.append(item);
        // After the last item i becomes n + 1, which ends the loop.
        ++i; // past the comma, or past the end
    }

    if (!extraValue.isEmpty()) {
        const QString extra = extraValue.toString().toUpper();
        if (!m_items.contains(extra))
            m_items.append(extra);
    }
    for (const QString& item : std::as_const(m_items)) {
        // Items are never empty here (empty ones were dropped, extra is non-empty), so front() is
        // valid.
        const char16_t first = item.front().unicode();
        if (first < m_firstAscii.size())
            m_firstAscii.set(first);
        else
            m_firstOther = true;
    }
}

bool MatchList::couldStart(QStringView value) const {
    if (value.isEmpty())
        return false;
    const char16_t first = value.front().unicode();
    return first < m_firstAscii.size() ? m_firstAscii.test(first) : m_firstOther;
}

NormalizedValue::NormalizedValue(QStringView sValue) {
    // Output is never longer than the input, so the buffer is sized up front and shrunk
    // afterwards.
    m_text.resize(sValue.size());
    char16_t* out = m_text.data();
    for (const QChar c : sValue) {
        if (!isStrippedPunctuation(c.unicode()))
            *out++ = c.unicode();
    }
    m_text.resize(out - m_text.data());
    if (!text::allUnitsBelow(view(), 0x80)) {
        // Case folding beyond ASCII is Qt's business.
        QString value = view().toString();
        // The blank is turned into an underscore before blanks are removed, so "Payment s" ends as
        // "PAYMENT_S" rather than "PAYMENTS".
        if (value.size() > 5)
            value.replace(QLatin1StringView("payment s"), QLatin1StringView("payment_s"),
                          Qt::CaseInsensitive);
        value.remove(u' ');
        value = std::move(value).toUpper();
        m_text.clear();
        for (const QChar c : value)
            m_text.append(c.unicode());
        return;
    }
    static constexpr char16_t kPayments[] = u"PAYMENT S";
    constexpr qsizetype kLength = std::size(kPayments) - 1;
    const auto upper = [](char16_t u) -> char16_t { return u >= u'a' && u <= u'z' ? u - 32 : u; };
    if (m_text.size() > 5) {
        for (qsizetype i = 0; i + kLength <= m_text.size(); ++i) {
            qsizetype k = 0;
            while (k < kLength && upper(m_text[i + k]) == kPayments[k])
                ++k;
            if (k == kLength) {
                // Index 7 of "PAYMENT S" is its blank.
                m_text[i + 7] = u'_';
                // With the loop's ++i, scanning resumes just past the match.
                i += kLength - 1;
            }
        }
    }
    // Compacts in place, dropping blanks and upper-casing ASCII letters in one pass.
    qsizetype kept = 0;
    for (const char16_t u : m_text) {
        if (u != u' ')
            m_text[kept++] = upper(u);
    }
    m_text.resize(kept);
}

QString KeywordMatcher::normalizeValue(QStringView sValue) {
    return NormalizedValue(sValue).view().toString();
}

bool KeywordMatcher::matchNormalized(QStringView value, const MatchList& matches, bool hasToBeExact,
                                     bool hastoStartWith) {
    // The first-character filter holds only for exact or prefix matches; a contained item may
    // start anywhere.
    if ((hasToBeExact || hastoStartWith) && !matches.couldStart(value))
        return false;
    for (const QString& item : matches.items()) {
        if (hasToBeExact) {
            if (value == item)
                return true;
        } else if (hastoStartWith ? value.startsWith(item) : value.contains(item)) {
            return true;
        }
    }
    return false;
}

bool KeywordMatcher::match(QStringView sValue, const MatchList& matches, bool hasToBeExact,
                           bool hastoStartWith) {
    return matchNormalized(NormalizedValue(sValue).view(), matches, hasToBeExact, hastoStartWith);
}

bool KeywordMatcher::match(QStringView sValue, QStringView matchesAsString, bool hasToBeExact,
                           bool hastoStartWith, QStringView extraValue) {
    // Builds the list on every call; callers matching many lines should use a prebuilt MatchList.
    return match(sValue, MatchList(matchesAsString, extraValue), hasToBeExact, hastoStartWith);
}

} // namespace quillory
