/*
 * Stores imported transactions into the open file through SessionState::change and keeps a copy of
 * the last stored batch so it can be removed again. Undo first reads those rows back by id and
 * counts the ones edited since, asking the user before it deletes edited rows.
 */
#include "session/session_imports.h"

#include "app/clock.h"
#include "db/records.h"
#include "i18n/texts.h"

#include <QHash>
#include <cmath>

namespace quillory {

namespace {

// Sizes of the stored columns: a row equals what was stored when it equals its cut values.
constexpr int kNotesSize = 200;
constexpr int kReferenceSize = 63;

// Dates are compared by whole day and amounts after amountToMoney. Text is compared after cutting
// the stored copy to the column size: 250 characters of notes come back as their first 200.
bool sameAsStored(const Transaction& stored, const Transaction& now) {
    return std::floor(stored.date) == std::floor(now.date) &&
           amountToMoney(stored.amountIn) == amountToMoney(now.amountIn) &&
           amountToMoney(stored.amountOut) == amountToMoney(now.amountOut) &&
           stored.category == now.category && stored.transactionType == now.transactionType &&
           cutText(stored.notes, kNotesSize) == now.notes &&
           cutText(stored.reference, kReferenceSize) == now.reference;
}

std::vector<int> idsOf(const std::vector<Transaction>& transactions) {
    std::vector<int> ids;
    ids.reserve(transactions.size());
    for (const Transaction& t : transactions)
        ids.push_back(t.id);
    return ids;
}

} // namespace

Result SessionImports::store(std::vector<Transaction>& batch) {
    if (batch.empty())
        return Result::success();
    const Result result = m_state.change([&](SqliteDatabase& db) {
        records::addTransactions(db, batch, Clock::nowDayNumber());
        return true;
    });
    // Copied only on success, after addTransactions has set the ids that undo looks up.
    if (result.ok)
        m_lastImport = batch;
    return result;
}

int SessionImports::changedSinceImport(SqliteDatabase& db) const {
    const std::vector<Transaction> now =
        records::getTransactionsById(db, idsOf(m_lastImport), m_state.lookup());
    QHash<int, const Transaction*> byId;
    for (const Transaction& t : now)
        byId.insert(t.id, &t);
    int changed = 0;
    // Rows no longer found by id are not counted as changed.
    for (const Transaction& stored : m_lastImport) {
        const Transaction* current = byId.value(stored.id);
        if (current && !sameAsStored(stored, *current))
            ++changed;
    }
    return changed;
}

Result SessionImports::undoLastImport(int& removed) {
    removed = 0;
    if (!m_state.isOpen())
        return SessionState::noFileOpen();
    if (m_lastImport.empty())
        return Result::success();
    int changed = 0;
    try {
        // A read failure returns before anything is deleted.
        changed = changedSinceImport(m_state.connection.database());
    } catch (const DatabaseError& e) {
        return Result::failure(
            i18n::formatText(tdmText(30064, "The budget file \"%s\" could not be changed: %s"),
                             {m_state.fileName(), e.message()}));
    }
    if (changed > 0 &&
        !m_state.prompter.askYesNo(
            i18n::formatText(tdmText(30067, "%d of the imported transactions were changed since "
                                            "the import. Undo the import and delete them too?"),
                             {QString::number(changed)}),
            MessageKind::Warning))
        return Result::success();
    const Result result = m_state.change([&](SqliteDatabase& db) {
        removed = records::deleteTransactionsById(db, idsOf(m_lastImport));
        // The file is marked changed only when some row was deleted. The remembered import is
        // cleared on success even if no row was.
        return removed > 0;
    });
    if (result.ok)
        m_lastImport.clear();
    return result;
}

} // namespace quillory
