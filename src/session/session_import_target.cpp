/*
 * Adapts a BudgetSession to the importer's target interface, passing each call on to the session's
 * file, category and import parts.
 */
#include "session/session_import_target.h"

#include "app/settings_store.h"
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

CsvMappingMemory* SessionImportTarget::csvMappings() {
    const QString folder = m_session.settings().storageFolder();
    const QString fileName =
        folder.isEmpty() ? QString() : folder + QLatin1String(kCsvMappingsFileName);
    // The memory is rebuilt only when the resulting file name changes, so remembered mappings
    // carry over between calls. An empty folder gives an unnamed memory.
    if (fileName != m_csvMappings.fileName())
        m_csvMappings = CsvMappingMemory(fileName);
    return &m_csvMappings;
}

} // namespace quillory
