#include "import/MatchHelper.h"

namespace quillory {

namespace {

bool IsStrippedPunctuation(char16_t c) {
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

} // namespace

TMatchList::TMatchList(QStringView matchesAsString, QStringView extraValue) {
    QString text = matchesAsString.toString().toUpper();
    text.remove(u' ');
    text.remove(u'.');

    const qsizetype n = text.size();
    qsizetype i = 0;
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
}

QString TMatchHelper::NormalizeValue(QStringView sValue) {
    QString value;
    value.reserve(sValue.size());
    for (const QChar c : sValue) {
        if (!IsStrippedPunctuation(c.unicode()))
            value.append(c);
    }
    if (value.size() > 5)
        value.replace(QLatin1StringView("payment s"), QLatin1StringView("payment_s"),
                      Qt::CaseInsensitive);
    value.remove(u' ');
    return value.toUpper();
}

bool TMatchHelper::MatchNormalized(const QString& value, const TMatchList& matches,
                                   bool hasToBeExact, bool hastoStartWith) {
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
    return MatchNormalized(NormalizeValue(sValue), matches, hasToBeExact, hastoStartWith);
}

bool TMatchHelper::Match(QStringView sValue, QStringView matchesAsString, bool hasToBeExact,
                         bool hastoStartWith, QStringView extraValue) {
    return Match(sValue, TMatchList(matchesAsString, extraValue), hasToBeExact, hastoStartWith);
}

} // namespace quillory
