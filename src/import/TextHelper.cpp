/*
 * Parses integers, replaces the first or every occurrence of a substring, and collapses runs of
 * blanks in Qt strings. ToInt and ReplaceAll are also the cores of the header's inline ToIntDef
 * and RemoveAll.
 */
#include "import/TextHelper.h"

#include <limits>

namespace quillory::text {

std::optional<int> ToInt(QStringView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    long long value = 0;
    for (; i < n; ++i) {
        if (!IsAsciiDigit(s[i]))
            return std::nullopt;
        value = value * 10 + (s[i].unicode() - u'0');
        // The bound is INT_MAX + 1 so that "-2147483648" survives the loop and is negated to
        // INT_MIN. "2147483648" also survives here and is rejected only by the range test below.
        // Stopping early keeps long digit strings from overflowing long long.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

bool ReplaceFirst(QString& s, QStringView what, QStringView with, Qt::CaseSensitivity cs) {
    const qsizetype at = s.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    s.replace(at, what.size(), with.data(), with.size());
    return true;
}

bool ReplaceFirst(QString& s, QLatin1StringView what, QStringView with, Qt::CaseSensitivity cs) {
    const qsizetype at = s.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    s.replace(at, what.size(), with.data(), with.size());
    return true;
}

void ReplaceAll(QString& s, QStringView what, QStringView with) {
    // An empty pattern would match at every position, so it replaces nothing.
    if (what.isEmpty())
        return;
    qsizetype at = s.indexOf(what);
    if (at < 0)
        return;
    QString out;
    out.reserve(s.size());
    qsizetype from = 0;
    while (at >= 0) {
        out.append(QStringView(s).mid(from, at - from));
        out.append(with);
        from = at + what.size();
        at = s.indexOf(what, from);
    }
    out.append(QStringView(s).mid(from));
    s = std::move(out);
}

QString ShrinkBlankRuns(const QString& s) {
    // Without two adjacent blanks there is no run to shrink, so s is returned as it is and no new
    // string is built.
    if (!s.contains(QLatin1StringView("  ")))
        return s;
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u' ' && !out.isEmpty() && out.back() == u' ')
            continue;
        out.append(c);
    }
    return out;
}

} // namespace quillory::text
