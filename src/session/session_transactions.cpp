/*
 * Keeps the main window's transaction table and sends each change to the open file. refresh loads
 * the rows from list through toRow, so the order of fieldDefs and toRow must match one to one.
 * Every database change goes through the state's change call with a function that does the work;
 * only the deletions pass true as its second argument. The cursor's transaction id is saved per
 * file alias in the settings. restoreLastId brings it back, falling back to today's row and then
 * to the latest date.
 */
#include "session/session_transactions.h"

#include "app/clock.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "i18n/texts.h"

#include <QLocale>
#include <cmath>

namespace quillory {

SessionTransactions::SessionTransactions(SessionState& state) : m_state(state) {
    m_table = std::make_unique<RecordTable>(fieldDefs());
    // The table asks before it deletes a row, and this hook returns the answer to the warning.
    m_table->beforeDelete = [this] {
        return m_state.prompter.askYesNo(tdmText(30039, "Delete this record?"),
                                         MessageKind::Warning);
    };
    // A deletion made through the table marks the session dirty.
    m_table->afterDelete = [this] { m_state.dirty = true; };
}

std::vector<FieldDef> SessionTransactions::fieldDefs() {
    // Order matters: toRow fills the eleven values in this same order, tid first and account last.
    return {
        {QStringLiteral("tid"), FieldKind::Integer},
        {QStringLiteral("tdate"), FieldKind::DateTime, true, 30003, "Date", 10},
        {QStringLiteral("name"), FieldKind::Text, true, 30004, "Category", 15, 31},
        {QStringLiteral("notes"), FieldKind::Text, true, 30005, "Notes", 20, 200},
        {QStringLiteral("inflow"), FieldKind::Amount, true, 30006, "In", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("outflow"), FieldKind::Amount, true, 30007, "Out", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("atid"), FieldKind::Integer},
        {QStringLiteral("catid"), FieldKind::Integer},
        {QStringLiteral("typeid"), FieldKind::Word},
        {QStringLiteral("reference"), FieldKind::Text, false, 0, "", 0, 63},
        {QStringLiteral("account"), FieldKind::Text, false, 0, "", 0, 24},
    };
}

void SessionTransactions::refresh(DayNumber from, DayNumber to) {
    std::vector<RecordTable::Row> rows;
    for (const TransactionRow& row : list(from, to))
        rows.push_back(toRow(row));
    m_table->load(std::move(rows));
}

RecordTable::Row SessionTransactions::toRow(const TransactionRow& row) {
    const Transaction& t = row.transaction;
    // The date is floored to its whole day, so 45000.75 is listed as 45000.
    return {t.id,     std::floor(t.date), row.categoryName,  t.notes,     t.amountIn,   t.amountOut,
            t.autoId, t.category,         t.transactionType, t.reference, t.accountName};
}

void SessionTransactions::assign(TransactionBase& transaction, DayNumber date, int type,
                                 int categoryIndex, double amount, const QString& notes) const {
    transaction.date = date;
    transaction.transactionType = type;
    // The id is looked up by index in the list for type, so categoryIndex must come from that same
    // type's list.
    transaction.category = m_state.categories.categoryId(type, categoryIndex);
    assignAmount(transaction, type, amount);
    transaction.notes = notes;
}

void SessionTransactions::fixType(TransactionBase& transaction) const {
    fixTransactionType(transaction, m_state.lookup());
}

Result SessionTransactions::add(Transaction& transaction) {
    return m_state.change([&](SqliteDatabase& db) {
        // The current day is passed to the database call along with the transaction.
        records::addTransaction(db, transaction, Clock::nowDayNumber());
        return true;
    });
}

Result SessionTransactions::addAll(std::vector<Transaction>& transactions) {
    // An empty list succeeds without touching the database.
    if (transactions.empty())
        return Result::success();
    return m_state.change([&](SqliteDatabase& db) {
        records::addTransactions(db, transactions, Clock::nowDayNumber());
        return true;
    });
}

Result SessionTransactions::update(const Transaction& transaction) {
    return m_state.change([&](SqliteDatabase& db) {
        // Unlike add, the result here comes from the database call itself.
        return records::updateTransaction(db, transaction, Clock::nowDayNumber());
    });
}

Result SessionTransactions::remove(int id) {
    return m_state.change(
        [&](SqliteDatabase& db) {
            records::deleteTransaction(db, id);
            return true;
        },
        true);
}

Result SessionTransactions::setCategoryOfCurrent(int categoryId) {
    // With no open file or no row under the cursor, there is nothing to change, and that counts as
    // success.
    if (!m_state.isOpen() || m_table->recNo() < 0)
        return Result::success();
    RecordTable& table = *m_table;
    // Controls stay disabled while the two fields change, and are enabled again on every path
    // below.
    table.disableControls();
    Result result = Result::success();
    const int id = table.value(u"tid").toInt();
    // Only a stored transaction, one with a positive id, is changed; for any other row the table
    // is left as it is and success is returned.
    if (id > 0) {
        table.setValue(table.fieldIndex(u"catid"), categoryId);
        // The table is updated before the file is written, so a failing write leaves the new
        // category showing in the table.
        table.setValue(table.fieldIndex(u"name"),
                       m_state.categories.categoryNameById(0, categoryId));
        result = setCategory(id, categoryId);
    }
    table.enableControls();
    return result;
}

Result SessionTransactions::setCategory(int id, int categoryId) {
    return m_state.change([&](SqliteDatabase& db) {
        records::updateTransactionCategory(db, id, categoryId, Clock::nowDayNumber());
        return true;
    });
}

Result SessionTransactions::removeInRange(DayNumber from, DayNumber to, int& deleted) {
    deleted = 0;
    // Only whole days are compared. From 45000.9 to 45000.1 is the same day and allowed; a to of
    // 44999 fails.
    if (std::floor(to) < std::floor(from)) {
        const auto shortDate = [](DayNumber d) {
            return QLocale().toString(dayNumberToDate(d), QLocale::ShortFormat);
        };
        return Result::failure(i18n::formatText(
            tdmText(30066, "The range ends on %s, before it starts on %s: nothing was deleted."),
            {shortDate(to), shortDate(from)}));
    }
    return m_state.change(
        [&](SqliteDatabase& db) {
            // deleted stays 0 unless the database call runs.
            deleted = records::deleteTransactionsInRange(db, from, to);
            return true;
        },
        true);
}

int SessionTransactions::count(DayNumber from, DayNumber to) {
    return m_state.isOpen() ? records::getTransactionCount(m_state.connection.database(), from, to)
                            : 0;
}

bool SessionTransactions::find(int id, Transaction& transaction) {
    return m_state.isOpen() && records::getTransactionData(m_state.connection.database(), id,
                                                           transaction, m_state.lookup());
}

std::vector<TransactionRow> SessionTransactions::list(DayNumber from, DayNumber to) {
    if (!m_state.isOpen())
        return {};
    return records::getTransactions(m_state.connection.database(), from, to, m_state.lookup());
}

DayNumber SessionTransactions::earliestDate() {
    if (m_state.isOpen()) {
        // A database error while reading the earliest date falls back to today, just like a file
        // without transactions.
        try {
            if (const auto earliest = records::getEarliestDate(m_state.connection.database()))
                return *earliest;
        } catch (const DatabaseError&) {
            // today, as below
        }
    }
    return Clock::today();
}

void SessionTransactions::saveCurrentId() {
    // Nothing is saved without an open file, a file entry or a current row.
    if (!m_state.isOpen() || !m_state.file || m_table->recNo() < 0)
        return;
    const int id = m_table->value(u"tid").toInt();
    // A non-positive id leaves the saved value as it was.
    if (id > 0)
        writeSettingInteger(m_state.settings, keys::kLastTransaction, id, m_state.file->alias);
}

void SessionTransactions::restoreLastId(const std::function<void(DayNumber)>& showDay) {
    if (!m_state.file)
        return;
    RecordTable& table = *m_table;
    table.disableControls();
    // The id is read under the file's alias, the same key saveCurrentId writes it under.
    const int id =
        readSettingInteger(m_state.settings, keys::kLastTransaction, m_state.file->alias);
    bool found = id > 0 && table.locate(table.fieldIndex(u"tid"), id);
    if (!found)
        found = table.locate(table.fieldIndex(u"tdate"), Clock::today());
    if (!found) {
        // When neither is found, the cursor goes to the last row. If the file has a positive
        // latest date and showDay is set, that day's month is shown first, then the cursor moves
        // to that day.
        table.last();
        const auto latest =
            m_state.isOpen() ? records::getLatestDate(m_state.connection.database()) : std::nullopt;
        if (latest && *latest > 0 && showDay) {
            showDay(*latest);
            table.locate(table.fieldIndex(u"tdate"), *latest);
        }
    }
    table.enableControls();
}

} // namespace quillory
