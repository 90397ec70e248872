#pragma once
// The transactions of the open budget file: the list the main window shows, and their changes.

#include "db/record_table.h"
#include "db/records.h"
#include "session/session_state.h"

#include <memory>
#include <vector>

namespace quillory {

class SessionTransactions {
public:
    explicit SessionTransactions(SessionState& state);

    // The transactions the main window lists.
    RecordTable& table() { return *m_table; }
    // Fills the table with the whole days from..to; the cursor goes to the first row.
    void refresh(DayNumber from, DayNumber to);
    static RecordTable::Row toRow(const TransactionRow& row);
    // The fields of a table of transactions, as toRow fills them.
    static std::vector<FieldDef> fieldDefs();

    // Fills transaction from an editor's values; the category is the one at categoryIndex of
    // the list for type.
    void assign(TransactionBase& transaction, DayNumber date, int type, int categoryIndex,
                double amount, const QString& notes) const;
    void fixType(TransactionBase& transaction) const;

    // Stores transaction; its id is set.
    Result add(Transaction& transaction);
    // Stores all of them in one transaction; their ids are set.
    Result addAll(std::vector<Transaction>& transactions);
    Result update(const Transaction& transaction);
    Result remove(int id);
    // The row under the table's cursor gets category id, in the table and the file.
    Result setCategoryOfCurrent(int categoryId);
    Result setCategory(int id, int categoryId);
    // Deletes the whole days from..to; deleted is how many went.
    Result removeInRange(DayNumber from, DayNumber to, int& deleted);

    int count(DayNumber from, DayNumber to);
    bool find(int id, Transaction& transaction);
    std::vector<TransactionRow> list(DayNumber from, DayNumber to);
    // The earliest transaction's date; today when there is none.
    DayNumber earliestDate();

    // Remembers the selected transaction of the current file.
    void saveCurrentId();
    // Returns to the remembered transaction, else today's, else the latest transaction's day
    // (showDay shows that day's month first).
    void restoreLastId(const std::function<void(DayNumber)>& showDay);

private:
    SessionState& m_state;
    std::unique_ptr<RecordTable> m_table;
};

} // namespace quillory
