#include "session/session_import_target.h"

#include "session/budget_session.h"

namespace quillory {

SqliteDatabase* SessionImportTarget::database() {
    return m_session.file().isOpen() ? &m_session.file().database() : nullptr;
}

const CategoryCache& SessionImportTarget::categories() const {
    return m_session.categories().cache();
}

Result SessionImportTarget::addTransactions(std::vector<Transaction>& batch) {
    return m_session.imports().store(batch);
}

void SessionImportTarget::markChanged() {
    m_session.file().setDirty(true);
}

} // namespace quillory
