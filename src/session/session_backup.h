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
    // A folder without its trailing separator gets one.
    void setSettings(const BackupSettings& settings);
    // Whether the user has chosen a location.
    bool isConfigured() const { return m_configured; }
    // A copy of the open budget file when forced or changed; true when one was made. A copy
    // that could not be written, or was stopped by progress, leaves its reason in lastError and
    // no file.
    bool make(bool mandatory, const ProgressCallback& progress = {});
    // Why the last make wrote no copy although one was due; empty when it did.
    const QString& lastError() const { return m_lastError; }
    // The copy the last make made.
    const QString& lastCopy() const { return m_lastCopy; }
    // Replaces budgetFileName by the copy backup once the copy proved a sound budget file; a
    // protected copy is opened with the session's password, else the user is asked for its own,
    // which becomes the session's when budgetFileName is the open file. progress may stop it
    // until the copy is complete; then budgetFileName is as it was.
    Result restore(const QString& backup, const QString& budgetFileName,
                   const ProgressCallback& progress = {});
    // A stop asked by progress leaves no fileName.
    Result saveCopyTo(const QString& fileName, const ProgressCallback& progress = {});

private:
    QString historyKey() const;

    SessionState& m_state;
    SessionTransactions& m_transactions;
    BackupSettings m_settings;
    bool m_configured = false;
    bool m_read = false;
    QString m_lastCopy;
    QString m_lastError;
};

} // namespace quillory
