#pragma once
// Reading and writing categories, transactions and recurring transactions in an open budget
// file. Every outside value is a bound parameter; texts are cut to their column's size.

#include "model/transaction.h"

#include <optional>
#include <vector>

namespace quillory {

class SqliteDatabase;

// A transaction as the lists show it: the record and its category's name.
struct TransactionRow {
    Transaction transaction;
    QString categoryName;
};

namespace records {

int addCategory(SqliteDatabase& db, Category& c);
// False when no stored category has the Id of c.
bool updateCategory(SqliteDatabase& db, const Category& c);
void deleteCategory(SqliteDatabase& db, int catid);
// Moves every transaction and recurring transaction of catid to newcatid, in one transaction;
// with deleteOld, catid is deleted in that same transaction.
void replaceCategory(SqliteDatabase& db, int catid, int newcatid, DayNumber now,
                     bool deleteOld = false);
bool checkExistingTransactions(SqliteDatabase& db, int catid);
bool checkExistingRecurringTransactions(SqliteDatabase& db, int catid);

int addTransaction(SqliteDatabase& db, Transaction& t, DayNumber now);
// Adds many transactions in one transaction: all of them or none.
void addTransactions(SqliteDatabase& db, std::vector<Transaction>& ts, DayNumber now);
bool updateTransaction(SqliteDatabase& db, const Transaction& t, DayNumber now);
void deleteTransaction(SqliteDatabase& db, int tid);
void updateTransactionCategory(SqliteDatabase& db, int tid, int catid, DayNumber now);
// The whole days d1 to d2.
int deleteTransactionsInRange(SqliteDatabase& db, DayNumber d1, DayNumber d2);
int getTransactionCount(SqliteDatabase& db, DayNumber d1, DayNumber d2);
bool getTransactionData(SqliteDatabase& db, int tid, Transaction& t, const CategoryLookup& lookup);
// The transactions of the whole days d1 to d2, in date order, with their category names.
std::vector<TransactionRow> getTransactions(SqliteDatabase& db, DayNumber d1, DayNumber d2,
                                            const CategoryLookup& lookup);
// The transactions of category catid (0: none or one that does not exist; negative: any) of the
// whole days d1 to d2, in date order, with their category names.
std::vector<TransactionRow> getCategoryTransactions(SqliteDatabase& db, int catid, DayNumber d1,
                                                    DayNumber d2, const CategoryLookup& lookup);
// The id of a transaction stored with reference; 0 when there is none.
int transactionIdByReference(SqliteDatabase& db, const QString& reference);
// The positions in referencesJson (a JSON array of texts) of the references some stored
// transaction has; empty texts never match. One query for a whole statement.
std::vector<std::int64_t> storedReferencePositions(SqliteDatabase& db,
                                                   const QString& referencesJson);
// The stored transactions among ids, in id order (ids that are gone are left out).
std::vector<Transaction> getTransactionsById(SqliteDatabase& db, const std::vector<int>& ids,
                                             const CategoryLookup& lookup);
// Deletes the transactions of ids in one transaction; how many went.
int deleteTransactionsById(SqliteDatabase& db, const std::vector<int>& ids);
// A stored transaction that a statement line resembles.
struct ResemblingTransaction {
    std::int64_t position = 0; // the line's first value in linesJson
    int id = 0;
    int category = 0;
};
// linesJson is a JSON array of [position, day, in minus out as Money, notes] of statement lines.
// Pairs each line with a stored transaction of the same day, amount and notes (notes cut as
// stored), each stored row with at most one line: n equal stored rows answer at most n equal
// lines, the first ones in position order. One query for a whole statement.
std::vector<ResemblingTransaction> resemblingTransactions(SqliteDatabase& db,
                                                          const QString& linesJson);
std::optional<DayNumber> getEarliestDate(SqliteDatabase& db);
std::optional<DayNumber> getLatestDate(SqliteDatabase& db);

int addRecurring(SqliteDatabase& db, RecurringTransaction& s);
bool updateRecurring(SqliteDatabase& db, const RecurringTransaction& s);
void deleteRecurring(SqliteDatabase& db, int atid);
bool getRecurringData(SqliteDatabase& db, int atid, RecurringTransaction& s,
                      const CategoryLookup& lookup);
std::vector<RecurringTransaction> getRecurrings(SqliteDatabase& db, const CategoryLookup& lookup);

} // namespace records
} // namespace quillory
