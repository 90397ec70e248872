#include "session/budget_session.h"

#include "app/settings_store.h"

namespace quillory {

BudgetSession::BudgetSession(IPrompter& prompter, SettingsStore* settings)
    : m_state(prompter, settings ? *settings : appStorage()) {}

BudgetSession::~BudgetSession() = default;

void BudgetSession::load() {
    m_imports.forget();
    m_file.open();
    m_recurring.loadRecurrenceTypes();
    m_categories.load();
}

void BudgetSession::translate(quint16 key, const QString&) {
    // The core's texts are read when shown; only names kept in lists need renewing.
    if (key == 30001 || key == 30020)
        m_state.categories.translate();
    if (key == 30035)
        m_recurring.loadRecurrenceTypes();
}

} // namespace quillory
