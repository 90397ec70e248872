#pragma once
// The output format for scripts: tab-separated fields, one record a line.

#include "db/business_model.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quillory::cli {

// A field with the characters that would break the format escaped: \\ \t \n \r.
QString TsvField(const QString& text);
// Writes one record.
void WriteRecord(QTextStream& out, const QStringList& fields);

// 12.5 gives "12.50": a dot and two decimals, whatever the locale.
QString FormatAmount(double amount);
// "YYYY-MM-DD"; empty for no date (0).
QString FormatDate(TDateTime day);

// "YYYY-MM-DD" only; nothing for any other text.
std::optional<TDateTime> ParseDate(const QString& text);
// "YYYY-MM": the first day of that month.
std::optional<QDate> ParseMonth(const QString& text);
// A plain number with a dot ("12.50", "3"), not negative; nothing otherwise.
std::optional<double> ParseAmount(const QString& text);
// "expense", "income", "refund" to 1, 2, 3.
std::optional<int> ParseTransactionType(const QString& text);
QString TransactionTypeWord(int type);

} // namespace quillory::cli
