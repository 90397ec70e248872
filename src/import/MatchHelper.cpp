/*
 * Matches statement text against lists of keywords. TMatchList parses a quoted, comma-separated
 * string into upper-case items and records their first characters, so exact and prefix searches
 * can reject a value at once. TNormalizedValue prepares the value: it drops a set of punctuation
 * and currency marks, joins "PAYMENT S" into "PAYMENT_S", removes blanks and upper-cases the rest.
 * TMatchHelper::Match normalizes and then tests for an exact match, a prefix or a substring.
 */
#include "import/MatchHelper.h"

#include "import/TextHelper.h"

#include <array>
#include <iterator>

namespace quillory {

namespace {

// The characters that normalization removes from a value before matching.
bool IsStrippedPunctuationSlow(char16_t c) {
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
bool IsStrippedPunctuation(char16_t c) {
    // Built once from the switch, so both paths agree on every ASCII character.
    static const auto kAscii = [] {
        std::array<bool, 128> table{};
        for (char16_t u = 0; u < 128; ++u)
            table[u] = IsStrippedPunctuationSlow(u);
        return table;
    }();
    return c < 128 ? kAscii[c] : IsStrippedPunctuationSlow(c);
}

} // namespace

// Blanks and dots are removed everywhere, inside quotes too, before parsing; a doubled quote
// inside quotes stands for one quote. "\"A,B\",C" gives the items A,B and C.
TMatchList::TMatchList(QStringView matchesAsString, QStringView extraValue) {
    QString text = matchesAsString.toString().toUpper();
    text.remove(u' ');
    text.remove(u'.');

    const qsizetype n = text.size();
    qsizetype i = 0;
    // Runs one step past the end so text after the last comma is read as an item; empty items are
    // dropped.
    while (i <= n) {
        QString item;
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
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
            FItems.append(item);
        ++i; // past the comma, or past the end
    }

    if (!extraValue.isEmpty()) {
        const QString extra = extraValue.toString().toUpper();
        if (!FItems.contains(extra))
            FItems.append(extra);
    }
    // Every item is non-empty here, so front() is always defined.
    for (const QString& item : std::as_const(FItems)) {
        const char16_t first = item.front().unicode();
        if (first < FFirstAscii.size())
            FFirstAscii.set(first);
        else
            FFirstOther = true;
    }
}

// An empty value can start no item.
bool TMatchList::CouldStart(QStringView value) const {
    if (value.isEmpty())
        return false;
    const char16_t first = value.front().unicode();
    return first < FFirstAscii.size() ? FFirstAscii.test(first) : FFirstOther;
}

TNormalizedValue::TNormalizedValue(QStringView sValue) {
    FText.resize(sValue.size());
    char16_t* out = FText.data();
    for (const QChar c : sValue) {
        if (!IsStrippedPunctuation(c.unicode()))
            *out++ = c.unicode();
    }
    FText.resize(out - FText.data());
    // Beyond ASCII the same steps run through QString, whose toUpper covers all scripts.
    if (!text::AllUnitsBelow(View(), 0x80)) {
        // Case folding beyond ASCII is Qt's business.
        QString value = View().toString();
        if (value.size() > 5)
            value.replace(QLatin1StringView("payment s"), QLatin1StringView("payment_s"),
                          Qt::CaseInsensitive);
        value.remove(u' ');
        value = std::move(value).toUpper();
        FText.clear();
        for (const QChar c : value)
            FText.append(c.unicode());
        return;
    }
    static constexpr char16_t kPayments[] = u"PAYMENT S";
    constexpr qsizetype kLength = std::size(kPayments) - 1;
    const auto upper = [](char16_t u) -> char16_t { return u >= u'a' && u <= u'z' ? u - 32 : u; };
    // The blank of "PAYMENT S" (index 7) becomes "_" before blanks are removed, so it stays apart
    // from "PAYMENTS"; the loop then continues past the match.
    if (FText.size() > 5) {
        for (qsizetype i = 0; i + kLength <= FText.size(); ++i) {
            qsizetype k = 0;
            while (k < kLength && upper(FText[i + k]) == kPayments[k])
                ++k;
            if (k == kLength) {
                FText[i + 7] = u'_';
                i += kLength - 1;
            }
        }
    }
    // Removes blanks and upper-cases in place, keeping the order of what remains.
    qsizetype kept = 0;
    for (const char16_t u : FText) {
        if (u != u' ')
            FText[kept++] = upper(u);
    }
    FText.resize(kept);
}

QString TMatchHelper::NormalizeValue(QStringView sValue) {
    return TNormalizedValue(sValue).View().toString();
}

// The value must already be normalized; items are upper case but keep any punctuation not removed
// by TMatchList. Exact takes precedence over hastoStartWith, and a substring search skips the
// first-character test.
bool TMatchHelper::MatchNormalized(QStringView value, const TMatchList& matches, bool hasToBeExact,
                                   bool hastoStartWith) {
    if ((hasToBeExact || hastoStartWith) && !matches.CouldStart(value))
        return false;
    for (const QString& item : matches.Items()) {
        if (hasToBeExact) {
            if (value == item)
                return true;
        } else if (hastoStartWith ? value.startsWith(item) : value.contains(item)) {
            return true;
        }
    }
    return false;
}

bool TMatchHelper::Match(QStringView sValue, const TMatchList& matches, bool hasToBeExact,
                         bool hastoStartWith) {
    return MatchNormalized(TNormalizedValue(sValue).View(), matches, hasToBeExact, hastoStartWith);
}

// Builds a fresh list on every call, parsing matchesAsString each time.
bool TMatchHelper::Match(QStringView sValue, QStringView matchesAsString, bool hasToBeExact,
                         bool hastoStartWith, QStringView extraValue) {
    return Match(sValue, TMatchList(matchesAsString, extraValue), hasToBeExact, hastoStartWith);
}

} // namespace quillory
