#pragma once
// Backup copies of the open budget file, their settings, restoring one, and saving a copy.

#include "db/backup.h"
#include "session/session_state.h"

namespace quillory {

class SessionTransactions;

class SessionBackup {
public:
    SessionBackup(SessionState& state, SessionTransactions& transactions)
        : m_state(state), m_transactions(transactions) {}

    // Reads the settings once, or again when forced.
    void readSettings(bool force);
    void writeSettings();
    const BackupSettings& settings() const { return m_settings; }
    void setSettings(const BackupSettings& settings) { m_settings = settings; }
    // Whether the user has chosen a location.
    bool isConfigured() const { return m_configured; }
    // A copy of the open budget file when forced or changed; true when one was made.
    bool make(bool mandatory);
    // The copy the last make made.
    const QString& lastCopy() const { return m_lastCopy; }
    Result restore(const QString& backup, const QString& budgetFileName);
    Result saveCopyTo(const QString& fileName);

private:
    QString historyKey() const;

    SessionState& m_state;
    SessionTransactions& m_transactions;
    BackupSettings m_settings;
    bool m_configured = false;
    bool m_read = false;
    QString m_lastCopy;
};

} // namespace quillory
