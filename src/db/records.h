#pragma once
// Reading and writing categories, transactions and recurring transactions in an open budget
// file. Every outside value is a bound parameter; texts are cut to their column's size.

#include "db/business_model.h"

#include <optional>
#include <vector>

namespace quillory {

class TSqliteDatabase;

// A transaction as the lists show it: the record and its category's name.
struct TTransactionRow {
    TTransaction Transaction;
    QString CategoryName;
};

namespace records {

int AddCategory(TSqliteDatabase& db, TCategory& c);
// False when no stored category has the Id of c.
bool UpdateCategory(TSqliteDatabase& db, const TCategory& c);
void DeleteCategory(TSqliteDatabase& db, int catid);
// Moves every transaction and recurring transaction of catid to newcatid, in one transaction.
void ReplaceCategory(TSqliteDatabase& db, int catid, int newcatid, TDateTime now);
bool CheckExistingTransactions(TSqliteDatabase& db, int catid);
bool CheckExistingRecurringTransactions(TSqliteDatabase& db, int catid);

int AddTransaction(TSqliteDatabase& db, TTransaction& t, TDateTime now);
// Adds many transactions in one transaction: all of them or none.
void AddTransactions(TSqliteDatabase& db, std::vector<TTransaction>& ts, TDateTime now);
bool UpdateTransaction(TSqliteDatabase& db, const TTransaction& t, TDateTime now);
void DeleteTransaction(TSqliteDatabase& db, int tid);
void UpdateTransactionCategory(TSqliteDatabase& db, int tid, int catid, TDateTime now);
// The whole days d1 to d2.
int DeleteTransactionsInDateRange(TSqliteDatabase& db, TDateTime d1, TDateTime d2);
int GetTransactionCount(TSqliteDatabase& db, TDateTime d1, TDateTime d2);
bool GetTransactionData(TSqliteDatabase& db, int tid, TTransaction& t,
                        const TCategoryLookup& lookup);
// The transactions of the whole days d1 to d2, in date order, with their category names.
std::vector<TTransactionRow> GetTransactions(TSqliteDatabase& db, TDateTime d1, TDateTime d2,
                                             const TCategoryLookup& lookup);
std::optional<TDateTime> GetEarliestDate(TSqliteDatabase& db);
std::optional<TDateTime> GetLatestDate(TSqliteDatabase& db);

int AddSchedule(TSqliteDatabase& db, TSchedule& s);
bool UpdateSchedule(TSqliteDatabase& db, const TSchedule& s);
void DeleteSchedule(TSqliteDatabase& db, int atid);
bool GetScheduleData(TSqliteDatabase& db, int atid, TSchedule& s, const TCategoryLookup& lookup);
std::vector<TSchedule> GetSchedules(TSqliteDatabase& db, const TCategoryLookup& lookup);

} // namespace records
} // namespace quillory
