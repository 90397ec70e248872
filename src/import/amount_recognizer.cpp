/*
 * Turns amount texts as banks write them into doubles, in stages. cleanAmountText strips currency
 * marks and turns sign words and brackets into a minus. tryParseAmount then decides whether dot,
 * comma or blank is the decimal mark and rewrites the text into the user's separator, and
 * tryStrToFloat does the strict final conversion. The user's separator is process-wide: a locale
 * value fixed on first use, unless setUserDecimalSeparator has stored an override.
 */
#include "import/amount_recognizer.h"

#include "import/text_cleaning.h"

#include <QLocale>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <optional>

namespace quillory {

namespace {

using text::isAsciiDigit;

constexpr qsizetype kMaxAmountText = 120;
constexpr double kMaxAmount = 999999999999.99;

std::optional<QChar>& decimalSeparatorOverride() {
    static std::optional<QChar> separator;
    return separator;
}

QChar localeDecimalSeparator() {
    // Computed once, on the first call, so a locale changed later is not seen. An empty decimal
    // point falls back to '.'.
    static const QChar separator = [] {
        const QString point = QLocale().decimalPoint();
        return point.isEmpty() ? QChar(u'.') : point.front();
    }();
    return separator;
}

bool endsWith(const QString& s, QLatin1StringView tail) {
    return s.endsWith(tail);
}

} // namespace

QChar userDecimalSeparator() {
    const auto& over = decimalSeparatorOverride();
    return over ? *over : localeDecimalSeparator();
}

void setUserDecimalSeparator(QChar separator) {
    if (separator.isNull())
        decimalSeparatorOverride().reset();
    else
        decimalSeparatorOverride() = separator;
}

QString cleanAmountText(QStringView input) {
    using L = QLatin1StringView;
    QString s = input.trimmed().toString();
    for (QChar& c : s) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(static_cast<char16_t>(c.unicode() - u'a' + u'A'));
    }

    // Accounting negative: (12.50)
    if (s.contains(u'(') && s.contains(u')')) {
        s.remove(s.indexOf(u')'), 1);
        s.remove(s.indexOf(u'('), 1);
        s.prepend(u'-');
    }

    text::replaceAll(s, u"\u00AF$", u"-");
    text::replaceAll(s, u"_$", u"-");
    s.replace(QChar(0x96), QChar(u'-')); // an en dash of code page 1252 read as Latin-1
    // A doubled minus is dropped entirely, so "--12" becomes "12". Removal scans once, so three
    // minus signs leave one.
    text::removeAll(s, u"--");
    for (const char16_t c : {u'+', u'#', u'(', u')'})
        s.remove(QChar(c));

    static const char16_t* const kCurrencyMarks[] = {
        u"US$",    u"USD",    u"GBP",
        u"EUR",    u"AED",    u"\u00E2\u201A\u00AC", // euro sign misread
        u"$",      u"\u20AC", u"\u00A3",
        u"\u00A5", u"\u00C2", u"\u00A8",
        u"\u00A4"};
    for (const char16_t* mark : kCurrencyMarks)
        text::removeAll(s, QStringView(mark));
    text::removeAll(s, u"POS");

    // Sign words at the end; each test sees the text the previous one left.
    if (endsWith(s, L(" DR")))
        text::replaceAll(s, u" DR", u"-");
    if (endsWith(s, L("OD"))) // overdrawn
        text::replaceAll(s, u"OD", u"-");
    if (endsWith(s, L(" D")))
        text::replaceAll(s, u" D", u"-");
    // A lone trailing D: "12.50D" becomes "-12.50". Endings " DR" and "OD" were already turned
    // into '-', so they never reach this test.
    if (endsWith(s, L("D"))) {
        s.chop(1);
        s.prepend(u'-');
    }
    if (endsWith(s, L("C"))) // credit
        s.chop(1);
    // Unlike the tests above, these two replace a CR wherever it stands. "12.50 CR" becomes
    // "12.50-", and tryParseAmount later moves that trailing minus to the front.
    text::replaceFirst(s, u" CR", u"-");
    text::replaceFirst(s, u"CR ", u"-");
    if (endsWith(s, L("CR")))
        text::replaceFirst(s, u"CR", u"-");
    if (endsWith(s, L("DB")))
        text::replaceFirst(s, u"DB", u"-");

    // Any R still left after the CR handling is dropped.
    s.remove(u'R');
    text::removeAll(s, u"KT");
    s.remove(QChar(0xA0));
    s.remove(u'\'');

    // A decimal comma with dots as thousand marks: 1.234,56
    const qsizetype n = s.size();
    // Comma third from the end: "1.234,56" has n = 8 and a comma at index 5, so the dots are
    // skipped and the comma becomes a point, giving "1234.56".
    if (n >= 3 && s[n - 3] == u',') {
        QString out;
        out.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (s[i] == u'.')
                continue;
            out.append(i == n - 3 ? QChar(u'.') : s[i]);
        }
        s = std::move(out);
    }
    return s;
}

bool tryStrToFloat(QStringView text, double& value, QChar decimalSeparator) {
    value = 0;
    text = text.trimmed();
    QVarLengthArray<char, 64> buffer;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A '+' is consumed but not copied; only '-' reaches from_chars.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            buffer.append('-');
        ++i;
    }
    int digits = 0;
    bool seenSeparator = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            buffer.append(static_cast<char>(c.unicode()));
            ++digits;
        } else if (c == decimalSeparator && !seenSeparator) {
            buffer.append('.');
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        buffer.append('e');
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            buffer.append(static_cast<char>(text[i++].unicode()));
        int exponentDigits = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i, ++exponentDigits)
            buffer.append(static_cast<char>(text[i].unicode()));
        if (exponentDigits == 0)
            return false;
    }
    // Anything after the number, such as a second separator or a letter, fails the whole text.
    if (i != n)
        return false;
    double result = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), result);
    if (error != std::errc() || end != buffer.data() + buffer.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

bool tryParseAmount(QStringView input, double& value, QChar sep) {
    value = 0;
    if (input.size() > kMaxAmountText)
        return false;
    QString s = cleanAmountText(input);

    // Two dots cannot both be decimal points: 1.234.56
    {
        const qsizetype n = s.size();
        // Example: "1.234.56" has a dot at n - 3 and an earlier dot at index 1; with no comma it
        // is refused.
        if (n >= 3 && s[n - 3] == u'.' && s.indexOf(u'.') < n - 3) {
            const qsizetype comma = s.indexOf(u',');
            if (comma < 0 || comma < n - 3)
                return false;
        }
    }

    if (s.endsWith(u'-') && s.size() < kMaxAmountText) {
        s.chop(1);
        s.prepend(u'-');
    }

    {
        // Skips leading leftovers such as letters until a sign, a mark or a digit is reached, so
        // "ABC12.50" becomes "12.50".
        qsizetype first = 0;
        while (first < s.size()) {
            const QChar c = s[first];
            if (c == u'+' || c == u',' || c == u'-' || c == u'.' || isAsciiDigit(c))
                break;
            ++first;
        }
        s = QStringView(s).mid(first).trimmed().toString();
    }

    // Which mark is the decimal one. After this, any comma left is a thousand mark.
    const qsizetype d = s.indexOf(u'.');
    const qsizetype c = s.indexOf(u',');
    const qsizetype b = s.indexOf(u' ');
    if (d >= 0 && c >= 0) {
        if (c < d) {
            s.remove(u',');
        } else {
            s.remove(u'.');
            s.replace(u',', u'.');
        }
    } else if (c >= 0 && b >= 0 && b < c) {
        s.remove(u' ');
        s.replace(u',', u'.');
    } else if (c >= 0 && d < 0) {
        // A lone comma is decimal when 1, 2 or 4 digits follow it, so "12,5" gives 12.5. In
        // "1,234" the comma stays and is removed below as a thousand mark, giving 1234.
        const qsizetype after = s.size() - c - 1;
        if (after == 1 || after == 2 || after == 4)
            s.replace(u',', u'.');
    }

    // Into the user's format. Commas are removed whatever the separator: those left are
    // thousand marks, and a comma-decimal user would otherwise read 1,234 as 1.234.
    if (sep != u' ')
        s.remove(u' ');
    s.remove(u',');
    if (sep != u'.') {
        const qsizetype dot = s.indexOf(u'.');
        if (dot >= 0)
            s[dot] = sep;
    }

    // Trailing characters that cannot end a number, such as leftover letters, are cut from the
    // end.
    while (!s.isEmpty()) {
        const QChar last = s.back();
        if (last == u'-' || isAsciiDigit(last) || last == u'E' || last == u'e' || last == sep)
            break;
        s.chop(1);
    }

    // Exponents are refused here even though tryStrToFloat accepts them, so "1E5" is not an
    // amount.
    if (s.isEmpty() || (s.size() == 1 && s[0] == sep) || s.contains(u'E') || s.contains(u'e'))
        return false;
    double result = 0;
    if (!tryStrToFloat(s, result, sep) || result > kMaxAmount)
        return false;
    value = result;
    return true;
}

bool tryParseAmount(QStringView text, double& value) {
    return tryParseAmount(text, value, userDecimalSeparator());
}

// A failed parse and a true zero both give 0; callers that must tell them apart use
// tryParseAmount.
double parseAmount(QStringView text) {
    double value = 0;
    tryParseAmount(text, value);
    return value;
}

} // namespace quillory
