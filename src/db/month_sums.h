#pragma once
// Per-month sums of the transactions (count, in, out by month, category and type), kept in the
// budget file by triggers so that every writer, this program or another tool, keeps them exact.

#include "db/sqlite_database.h"

#include <QString>
#include <QStringList>

namespace quillory {

namespace tables {
inline constexpr char kMonthSums[] = "month_sums";
} // namespace tables

// Whether the file holds the sums table and all three triggers that keep it.
bool hasMonthSums(const SqliteDatabase& db);

// Creates the table and its triggers and fills it from the transactions, in one transaction,
// where any of them is missing (an older file, or a table the schema check rebuilt). False when
// the file cannot be changed now (read-only, busy): readers then sum the transactions.
bool ensureMonthSums(SqliteDatabase& db);

// The kept sums as a subquery of the rows (month, catid, typeid, tcount, inflow, outflow) of
// the months from the one of date parameter fromParam up to the one before toParam (both
// 'YYYY-MM-DD' texts of first days, bound by the caller; '' as the start means all before).
// Without kept sums, the same rows summed from the transactions.
QString monthSumsSource(const SqliteDatabase& db, const QString& fromParam, const QString& toParam);

// Where the kept sums differ from the transactions' own, one line each; empty when they agree.
// Throws DatabaseError.
QStringList monthSumsMismatches(const SqliteDatabase& db);

} // namespace quillory
