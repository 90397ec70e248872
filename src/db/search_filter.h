#pragma once
// The search rule of the transaction and recurring lists.

#include "db/record_table.h"

#include <QString>

namespace quillory {

// The list a search filter applies to.
enum class ViewEntity { Transactions, Categories, TransCat, Schedule, TransactionsView };

// A search as stored: trimmed and lower-cased.
QString normalizeSearch(const QString& text);
// "0.##" in the user's locale: at most two decimals, no group separator.
QString formatSearchAmount(double amount);
// search (normalized) matches the category name or notes, or begins a non-zero amount.
bool testFilter(const QString& search, const QString& name, const QString& notes, double inflow,
                double outflow);
// The filter of a table of transactions (fields name, notes, inflow, outflow) for a normalized
// search; none for an empty one.
RecordTable::Filter transactionsFilter(const RecordTable& table, const QString& search);
// Filters table by that filter; an empty search shows every row.
void setSearchFilter(RecordTable& table, const QString& search);

} // namespace quillory
