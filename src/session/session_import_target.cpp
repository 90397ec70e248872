#include "session/session_import_target.h"

#include "session/budget_session.h"

namespace quillory {

SqliteDatabase* SessionImportTarget::database() {
    return m_session.checkConnection() ? &m_session.database() : nullptr;
}

const CategoryCache& SessionImportTarget::categories() const {
    return m_session.categories();
}

int SessionImportTarget::addTransactions(std::vector<Transaction>& batch) {
    return m_session.addTransactionsToDb(batch);
}

void SessionImportTarget::markChanged() {
    m_session.dirty = true;
}

} // namespace quillory
