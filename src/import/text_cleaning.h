#pragma once
// Small text operations shared by the statement readers and their recognisers.

#include <QString>
#include <QStringView>
#include <optional>

namespace quillory::text {

inline bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// An integer as statement texts write it: leading blanks, an optional sign, decimal digits and
// nothing after them. Nothing when the text is not such a number or does not fit an int.
std::optional<int> toInt(QStringView s);
inline int toIntDef(QStringView s, int def) {
    return toInt(s).value_or(def);
}

// Replace or remove only the first occurrence; true when there was one.
bool replaceFirst(QString& s, QStringView what, QStringView with,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
bool replaceFirst(QString& s, QLatin1StringView what, QStringView with,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Replaces every occurrence, scanning left to right once (so "---" less "--" leaves "-").
void replaceAll(QString& s, QStringView what, QStringView with);
inline void removeAll(QString& s, QStringView what) {
    replaceAll(s, what, {});
}

// True when no unit of s is at or above bound (at most 0x100), tested four units at a time:
// the readers ask this of nearly every field they read.
bool allUnitsBelow(QStringView s, char16_t bound);

// Every run of blanks becomes a single blank.
QString shrinkBlankRuns(const QString& s);

} // namespace quillory::text
