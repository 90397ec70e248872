#pragma once
// Transactions and recurring transactions as values, with their type codes.

#include "model/category.h"
#include "model/day_number.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace quillory {

class StatementLine; // a bank statement record, defined by the import

// Transaction types (column typeid of transactions and schedule).
inline constexpr int ttExpense = 1;
inline constexpr int ttIncome = 2;
inline constexpr int ttRefund = 3;

struct TransactionBase {
    int id = 0;
    DayNumber date = 0; // the next due date of a recurring transaction
    int transactionType = 0;
    double amountIn = 0;
    double amountOut = 0;
    int category = 0;
    QString importedCategory;
    QString notes;
    // The statement record this transaction came from; shared so that records stay values.
    std::shared_ptr<StatementLine> parsedtransaction;
};

struct Transaction : TransactionBase {
    int autoId = 0;
    int autoRecurringId = 0;
    QString reference;
    QString accountName;
    std::uint8_t accountType = 0;
    int alreadyAdded = 0;
};

struct RecurringTransaction : TransactionBase {
    DayNumber endDate = 0; // 0: no end
    int recurrenceType = 0;
    bool hold = false;
};

// A due occurrence offered for approval.
using OccurrenceCallback = std::function<void(Transaction&)>;
// Produces the occurrences of recurring transaction atid; returns how many.
using ProcessRecurringProc = std::function<int(const OccurrenceCallback&, int atid)>;
// Stores a transaction; returns its new tid.
using AddTransactionProc = std::function<int(Transaction&)>;

// Puts amount into amountIn for income and refund, into amountOut for every other type.
void assignAmount(TransactionBase& t, int transactionType, double amount);

// Makes a record read from a budget file consistent: a missing type is derived from its
// category and amounts, and a row holding both amounts keeps only their difference.
void fixTransactionType(TransactionBase& t, const CategoryLookup& findCategory);

} // namespace quillory
