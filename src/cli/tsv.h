#pragma once
// The output format for scripts: tab-separated fields, one record a line.

#include "model/transaction.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quillory::cli {

// A field with the characters that would break the format escaped: \\ \t \n \r.
QString tsvField(const QString& text);
// Writes one record.
void writeRecord(QTextStream& out, const QStringList& fields);

// 12.5 gives "12.50": a dot and two decimals, whatever the locale.
QString formatAmount(double amount);
// "YYYY-MM-DD"; empty for no date (0).
QString formatDate(DayNumber day);

// "YYYY-MM-DD" only; nothing for any other text.
std::optional<DayNumber> parseDate(const QString& text);
// "YYYY-MM": the first day of that month.
std::optional<QDate> parseMonth(const QString& text);
// A plain number with a dot ("12.50", "3"), not negative; nothing otherwise.
std::optional<double> parseAmount(const QString& text);
// "expense", "income", "refund" to 1, 2, 3.
std::optional<int> parseTransactionType(const QString& text);
QString transactionTypeWord(int type);

} // namespace quillory::cli
