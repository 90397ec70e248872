#pragma once
// The open budget file of a session, as an import stores into it.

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

private:
    BudgetSession& m_session;
};

} // namespace quillory
