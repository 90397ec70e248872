// BudgetSession: categories, transactions and recurring transactions.

#include "app/clock.h"
#include "session/budget_session.h"

#include <cmath>

namespace quillory {

// The returned function captures this, so it must not be called after the session is gone. It
// always looks up with 0 as the first argument.
CategoryLookup BudgetSession::lookup() const {
    return [this](int id) { return m_categories.categoryById(0, id); };
}

// The database is opened on demand with the current file name and password. A failed open throws
// DatabaseError. Callers that use this function either get a usable database or pass the exception
// on; replaceCategory is the one that catches it.
SqliteDatabase& BudgetSession::reopenedDatabase() {
    if (!checkConnection()) {
        const OpenResult opened = m_connection.open(dbFileName(), password);
        if (!opened.ok())
            throw DatabaseError(0, opened.message);
    }
    return m_connection.database();
}

void BudgetSession::loadCategories() {
    // With no connection the category cache is loaded from a null database.
    m_categories.load(checkConnection() ? &m_connection.database() : nullptr);
}

// dirty is set for every add. Passing false for reloadCategories lets a caller add several
// categories and reload the list only once.
int BudgetSession::addCategory(Category& t, bool reloadCategories) {
    const int id = records::addCategory(reopenedDatabase(), t);
    dirty = true;
    if (reloadCategories)
        loadCategories();
    return id;
}

void BudgetSession::updateCategory(const Category& t) {
    if (!checkConnection())
        return;
    // dirty is set only when the update reports a change, but the category list is reloaded in
    // every case once a connection exists.
    if (records::updateCategory(m_connection.database(), t))
        dirty = true;
    loadCategories();
}

void BudgetSession::deleteCategory(int catid) {
    records::deleteCategory(reopenedDatabase(), catid);
    dirty = true;
    loadCategories();
}

// Ids at or below zero are refused before the database is touched. A DatabaseError becomes false
// and leaves dirty unchanged.
bool BudgetSession::replaceCategory(int catid, int newcatid) {
    if (catid <= 0)
        return false;
    try {
        records::replaceCategory(reopenedDatabase(), catid, newcatid, Clock::nowDayNumber());
    } catch (const DatabaseError&) {
        return false;
    }
    dirty = true;
    return true;
}

bool BudgetSession::checkExistingTransactions(int catid) {
    return checkConnection() && records::checkExistingTransactions(m_connection.database(), catid);
}

bool BudgetSession::checkExistingRecurringTransactions(int catid) {
    return checkConnection() &&
           records::checkExistingRecurringTransactions(m_connection.database(), catid);
}

// categoryIndex is a position in the category list for the given type, and categoryId turns it
// into a category id.
void BudgetSession::assignTransaction(TransactionBase& t, DayNumber date, int type, int categoryIndex,
                            double anAmount, const QString& notes) const {
    t.date = date;
    t.transactionType = type;
    t.category = m_categories.categoryId(type, categoryIndex);
    assignAmount(t, type, anAmount);
    t.notes = notes;
}

void BudgetSession::fixTransactionType(TransactionBase& t) const {
    quillory::fixTransactionType(t, lookup());
}

// A result of 0 means there was no connection and nothing was added.
int BudgetSession::addTransactionToDb(Transaction& t) {
    if (!checkConnection())
        return 0;
    const int id = records::addTransaction(m_connection.database(), t, Clock::nowDayNumber());
    dirty = true;
    return id;
}

// The count returned is the size of the input vector, not a count of confirmed inserts. Empty
// input returns 0 and leaves dirty unchanged.
int BudgetSession::addTransactionsToDb(std::vector<Transaction>& ts) {
    if (!checkConnection() || ts.empty())
        return 0;
    records::addTransactions(m_connection.database(), ts, Clock::nowDayNumber());
    dirty = true;
    return static_cast<int>(ts.size());
}

void BudgetSession::updateTransactionInDb(const Transaction& t) {
    if (!checkConnection())
        return;
    if (records::updateTransaction(m_connection.database(), t, Clock::nowDayNumber()))
        dirty = true;
}

void BudgetSession::deleteTransaction(int tId) {
    records::deleteTransaction(reopenedDatabase(), tId);
    dirty = true;
}

void BudgetSession::updateTransactionCategory(int catid) {
    // A negative recNo means the transaction table has no current row, so there is nothing to
    // change.
    if (!checkConnection() || m_transactions->recNo() < 0)
        return;
    RecordTable& table = *m_transactions;
    // Controls stay disabled while the two field values are written and are enabled again at the
    // end on every path that gets this far.
    table.disableControls();
    const int tid = table.value(u"tid").toInt();
    // Only rows with a positive tid change, both in the table and in the database.
    if (tid > 0) {
        table.setValue(table.fieldIndex(u"catid"), catid);
        table.setValue(table.fieldIndex(u"name"), m_categories.categoryNameById(0, catid));
        updateTransactionCategoryInDb(tid, catid);
    }
    table.enableControls();
}

void BudgetSession::updateTransactionCategoryInDb(int tId, int catid) {
    if (!checkConnection())
        return;
    records::updateTransactionCategory(m_connection.database(), tId, catid, Clock::nowDayNumber());
    dirty = true;
}

int BudgetSession::deleteTransactionsInRange(DayNumber d1, DayNumber d2) {
    const int deleted = records::deleteTransactionsInRange(reopenedDatabase(), d1, d2);
    dirty = true;
    return deleted;
}

int BudgetSession::transactionCount(DayNumber d1, DayNumber d2) {
    return checkConnection() ? records::getTransactionCount(m_connection.database(), d1, d2) : 0;
}

bool BudgetSession::transactionData(int tid, Transaction& t) {
    return checkConnection() &&
           records::getTransactionData(m_connection.database(), tid, t, lookup());
}

std::vector<TransactionRow> BudgetSession::transactions(DayNumber d1, DayNumber d2) {
    if (!checkConnection())
        return {};
    return records::getTransactions(m_connection.database(), d1, d2, lookup());
}

// Today is returned when there is no connection, when no earliest date comes back, or when the
// query throws.
DayNumber BudgetSession::earliestDate() {
    if (checkConnection()) {
        try {
            if (const auto earliest = records::getEarliestDate(m_connection.database()))
                return *earliest;
        } catch (const DatabaseError&) {
            // today, as below
        }
    }
    return Clock::today();
}

int BudgetSession::addRecurringToDb(RecurringTransaction& t) {
    if (!checkConnection())
        return 0;
    const int id = records::addRecurring(m_connection.database(), t);
    dirty = true;
    return id;
}

void BudgetSession::updateRecurringInDb(const RecurringTransaction& t) {
    if (!checkConnection())
        return;
    if (records::updateRecurring(m_connection.database(), t))
        dirty = true;
}

void BudgetSession::deleteRecurring(int atId) {
    records::deleteRecurring(reopenedDatabase(), atId);
    dirty = true;
}

bool BudgetSession::recurringData(int atid, RecurringTransaction& t) {
    return checkConnection() && records::getRecurringData(m_connection.database(), atid, t, lookup());
}

std::vector<RecurringTransaction> BudgetSession::recurringTransactions() {
    return checkConnection() ? records::getRecurrings(m_connection.database(), lookup())
                             : std::vector<RecurringTransaction>{};
}

// The whole table is rebuilt from the query for the range. With no connection it is loaded with no
// rows.
void BudgetSession::refreshTransactions(DayNumber from, DayNumber to) {
    std::vector<RecordTable::Row> rows;
    for (const TransactionRow& row : transactions(from, to))
        rows.push_back(transactionToRow(row));
    m_transactions->load(std::move(rows));
}

// The date is floored to drop any fraction of a day; 45000.75 becomes 45000. The order of values
// must follow the order of the table's columns.
RecordTable::Row BudgetSession::transactionToRow(const TransactionRow& row) {
    const Transaction& t = row.transaction;
    return {t.id,     std::floor(t.date), row.categoryName,  t.notes,     t.amountIn,   t.amountOut,
            t.autoId, t.category,         t.transactionType, t.reference, t.accountName};
}

} // namespace quillory
