#pragma once
// Numbers, dates and file writing as reports and exports share them, in the user's locale.

#include "model/day_number.h"
#include "model/result.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <functional>

namespace quillory {

// ",0.00;-,0.00; ": thousands separators, two decimals, a single blank for zero (after rounding
// to cents, so -0.004 is zero too).
QString formatReportAmount(double amount, const QLocale& locale = {});
// ",0.00;-,0.00": the same, but zero is written "0.00" (sums and footers).
QString formatReportTotal(double amount, const QLocale& locale = {});
// "0;-0; " with thousands separators: counts, blank for zero.
QString formatReportCount(long long count, const QLocale& locale = {});
// The calendar month as "mmmmmm, yyyy" ("June, 2024").
QString formatMonthYear(const QDate& date, const QLocale& locale = {});
// The locale's short date of a whole day.
QString formatReportDate(DayNumber day, const QLocale& locale = {});
// The locale's date separator ("/", ".", "-"), read from its short date format; "/" when that
// has none (a month written as a name).
QString dateSeparator(const QLocale& locale = {});

// Writes all of bytes; false when the device took fewer (a full disk, a size limit).
bool writeAll(QIODevice& out, const QByteArray& bytes);

// Writes a file whole or not at all: write fills a temporary file beside fileName, which then
// replaces fileName. On any failure (no folder, no permission, disk full) nothing is left behind
// and the message names the file and the system's reason.
Result writeFileAtomically(const QString& fileName,
                           const std::function<bool(QIODevice& out)>& write);

} // namespace quillory
