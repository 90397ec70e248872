#include "import/text_cleaning.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quillory::text {

std::optional<int> toInt(QStringView s) {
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
        if (!isAsciiDigit(s[i]))
            return std::nullopt;
        value = value * 10 + (s[i].unicode() - u'0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

bool replaceFirst(QString& s, QStringView what, QStringView with, Qt::CaseSensitivity cs) {
    const qsizetype at = s.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    s.replace(at, what.size(), with.data(), with.size());
    return true;
}

bool replaceFirst(QString& s, QLatin1StringView what, QStringView with, Qt::CaseSensitivity cs) {
    const qsizetype at = s.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    s.replace(at, what.size(), with.data(), with.size());
    return true;
}

void replaceAll(QString& s, QStringView what, QStringView with) {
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

bool allUnitsBelow(QStringView s, char16_t bound) {
    Q_ASSERT(bound > 0 && bound <= 0x100);
    // Adding 0x100 - bound to a lane reaches its high byte exactly when the lane is at or above
    // bound; a lane with a high byte of its own is caught by or-ing the word itself. A carry
    // out of a lane only comes from such a lane, so it cannot hide or fake a result.
    const std::uint64_t add = 0x0001000100010001ULL * (0x100u - bound);
    constexpr std::uint64_t kHigh = 0xFF00FF00FF00FF00ULL;
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    for (; end - p >= 4; p += 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (((word + add) | word) & kHigh)
            return false;
    }
    for (; p < end; ++p) {
        if (*p >= bound)
            return false;
    }
    return true;
}

QString shrinkBlankRuns(const QString& s) {
    // A plain walk: a substring search costs more than the short texts it is asked about.
    const auto pair = std::adjacent_find(s.cbegin(), s.cend(),
                                         [](QChar a, QChar b) { return a == u' ' && b == u' '; });
    if (pair == s.cend())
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
