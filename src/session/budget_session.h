#pragma once
// BudgetSession: the open budget file, as the windows and the CLI reach it, through one part
// for each concern.

#include "i18n/translator.h"
#include "session/session_backup.h"
#include "session/session_categories.h"
#include "session/session_file.h"
#include "session/session_import_target.h"
#include "session/session_imports.h"
#include "session/session_overview.h"
#include "session/session_recurring.h"
#include "session/session_state.h"
#include "session/session_summaries.h"
#include "session/session_totals.h"
#include "session/session_transactions.h"

namespace quillory {

class SettingsStore;

class BudgetSession : public i18n::ITranslatable {
public:
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "Tdm";

    // settings: the key store the session reads and writes; the process-wide one when null.
    explicit BudgetSession(IPrompter& prompter, SettingsStore* settings = nullptr);
    ~BudgetSession() override;
    BudgetSession(const BudgetSession&) = delete;
    BudgetSession& operator=(const BudgetSession&) = delete;

    SessionFile& file() { return m_file; }
    const SessionFile& file() const { return m_file; }
    SessionCategories& categories() { return m_categories; }
    const SessionCategories& categories() const { return m_categories; }
    SessionTransactions& transactions() { return m_transactions; }
    SessionRecurring& recurring() { return m_recurring; }
    SessionTotals& totals() { return m_totals; }
    const SessionTotals& totals() const { return m_totals; }
    SessionBackup& backup() { return m_backup; }
    // The category summaries of the selected month.
    SessionSummaries& summaries() { return m_summaries; }
    // The Overview tab's chart series.
    SessionOverview& overview() { return m_overview; }
    // The open file as an import stores into it.
    IImportTarget& importTarget() { return m_importTarget; }
    // The imports stored into the open file, and undoing the last one.
    SessionImports& imports() { return m_imports; }

    IPrompter& prompter() { return m_state.prompter; }
    SettingsStore& settings() { return m_state.settings; }

    // Opens the current budget file and loads its lookups.
    void load();

    void translate(quint16 key, const QString& value) override;
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    SessionState m_state;
    SessionFile m_file{m_state};
    SessionCategories m_categories{m_state};
    SessionTransactions m_transactions{m_state};
    SessionRecurring m_recurring{m_state};
    SessionTotals m_totals{m_state};
    SessionBackup m_backup{m_state, m_transactions};
    SessionSummaries m_summaries{m_state, m_totals};
    SessionOverview m_overview{m_state};
    SessionImports m_imports{m_state};
    SessionImportTarget m_importTarget{*this};
};

} // namespace quillory
