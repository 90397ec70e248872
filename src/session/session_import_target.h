#pragma once
// The open budget file of a session, as an import stores into it.

#include "import/csv_mapping_memory.h"
#include "import/import_session.h"

namespace quillory {

class BudgetSession;

class SessionImportTarget final : public IImportTarget {
public:
    explicit SessionImportTarget(BudgetSession& session) : m_session(session) {}

    SqliteDatabase* database() override;
    const CategoryCache& categories() const override;
    Result addTransactions(std::vector<Transaction>& batch) override;
    void markChanged() override;
    // Kept next to the settings file; for this run only when the settings have no file.
    CsvMappingMemory* csvMappings() override;

private:
    BudgetSession& m_session;
    CsvMappingMemory m_csvMappings;
};

} // namespace quillory
