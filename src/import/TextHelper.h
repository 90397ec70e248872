#pragma once
// Small text operations shared by the statement readers and their recognisers.

#include <QString>
#include <QStringView>
#include <optional>

namespace quillory::text {

inline bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// An integer as statement texts write it: leading blanks, an optional sign, decimal digits and
// nothing after them. Nothing when the text is not such a number or does not fit an int.
std::optional<int> ToInt(QStringView s);
inline int ToIntDef(QStringView s, int def) {
    return ToInt(s).value_or(def);
}

// Replace or remove only the first occurrence; true when there was one.
bool ReplaceFirst(QString& s, QStringView what, QStringView with,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
bool ReplaceFirst(QString& s, QLatin1StringView what, QStringView with,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Replaces every occurrence, scanning left to right once (so "---" less "--" leaves "-").
void ReplaceAll(QString& s, QStringView what, QStringView with);
inline void RemoveAll(QString& s, QStringView what) {
    ReplaceAll(s, what, {});
}

// True when no unit of s is at or above bound (at most 0x100), tested four units at a time:
// the readers ask this of nearly every field they read.
bool AllUnitsBelow(QStringView s, char16_t bound);

// Every run of blanks becomes a single blank.
QString ShrinkBlankRuns(const QString& s);

} // namespace quillory::text
