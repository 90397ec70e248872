#pragma once
// The CSV export of what a grid shows: the transactions of the period, or the category summary
// of the month, as text files of separated values in the user's locale.

#include "model/result.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace quillory {

class RecordTable;

// The locale's list separator: ";" where the decimal point is a comma, else ",".
QChar listSeparator(const QLocale& locale = {});

// A value as a field: quotes doubled, and the whole in quotes when it holds a quote, a line
// break, a comma or the separator.
QString prepareCsvValue(const QString& value, QChar separator);
// A text the user typed (notes, names): as prepareCsvValue, but one that a spreadsheet would
// take for a formula (it begins with = + - @, a tab or a carriage return) gets a leading
// apostrophe and quotes, so that it is shown as the text it is.
QString prepareCsvText(const QString& value, QChar separator);

// The transactions as table shows them (filter and order), one line each: date, category,
// notes, in, out. Written whole or not at all.
Result exportTransactionsCsv(const RecordTable& table, const QString& fileName,
                             const QLocale& locale = {});
// The category summary as table shows it; month fills the first column ("yyyy/mm").
Result exportCategorySummaryCsv(const RecordTable& table, const QDate& month,
                                const QString& fileName, const QLocale& locale = {});

// The name the save dialog proposes: "<alias> <what> <yyyy> <month name>", what being
// "categories" or "transactions" translated.
QString proposedCsvFileName(const QString& alias, bool categories, const QDate& month,
                            const QLocale& locale = {});

} // namespace quillory
