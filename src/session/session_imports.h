#pragma once
// The statement imports stored into the open budget file: each import lands in one transaction,
// and the last one can be undone as a whole.

#include "model/transaction.h"
#include "session/session_state.h"

#include <vector>

namespace quillory {

class SessionImports {
public:
    explicit SessionImports(SessionState& state) : m_state(state) {}

    // Stores an import's transactions in one transaction (their ids are set) and remembers
    // them as the import that "Undo import" removes.
    Result store(std::vector<Transaction>& batch);
    // The last import stored rows that are still there to remove.
    bool canUndo() const { return !m_lastImport.empty() && m_state.isOpen(); }
    // How many rows the last import stored.
    int lastImportCount() const { return static_cast<int>(m_lastImport.size()); }
    // Removes exactly the rows the last import stored, in one transaction. When some were
    // changed since, the prompter says how many and asks first; a "No" removes nothing and
    // keeps the import undoable. removed: how many rows went.
    Result undoLastImport(int& removed);
    // Another file, or the same one reopened: its rows are no longer the import's to remove.
    void forget() { m_lastImport.clear(); }

private:
    // The rows of the last import as it stored them.
    int changedSinceImport(SqliteDatabase& db) const;

    SessionState& m_state;
    std::vector<Transaction> m_lastImport;
};

} // namespace quillory
