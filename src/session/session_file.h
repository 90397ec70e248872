#pragma once
// The open budget file: which file it is, its connection and password, the schema check, and
// the operations on the whole file (create, compact, password).

#include "model/progress.h"
#include "session/session_state.h"

#include <QStringList>

namespace quillory {

class SessionFile {
public:
    explicit SessionFile(SessionState& state) : m_state(state) {}

    void setCurrent(std::optional<BudgetFileEntry> file) { m_state.file = std::move(file); }
    const std::optional<BudgetFileEntry>& current() const { return m_state.file; }
    QString fileName() const { return m_state.fileName(); }
    bool isOpen() const { return m_state.isOpen(); }
    void close() { m_state.connection.close(); }
    // (Re)opens the current file, asking for the password while it is wrong, then runs the
    // schema check.
    OpenResult open();
    bool isPasswordFailed() const { return m_state.connection.isPasswordFailed(); }
    // The schema check; the statements it executed (none when the file already matches).
    QStringList check();
    // What the check of the last open executed.
    const QStringList& lastCheckStatements() const { return m_lastCheck; }
    // What a dry run of the schema check would still execute: what an upgrade could not do.
    QStringList missingStatements();
    // The engine's integrity check of the open file: "ok" alone when sound.
    QStringList integrityFindings();
    // Whether the file keeps month sums, and where they differ from the transactions' own.
    bool hasMonthSums();
    QStringList monthSumsMismatches();
    // Off for commands that only read: see SessionState::buildSumsOnOpen.
    void setBuildSumsOnOpen(bool build) { m_state.buildSumsOnOpen = build; }
    const ApplicationSchema& schema() const { return m_state.schema; }
    // The connection, for readers that take a database (imports, the schema tools, tests).
    SqliteDatabase& database() { return m_state.connection.database(); }

    const QString& password() const { return m_state.password; }
    void setPassword(const QString& password) { m_state.password = password; }
    // Changed since the last backup copy.
    bool isDirty() const { return m_state.dirty; }
    void setDirty(bool dirty) { m_state.dirty = dirty; }

    // A new, empty budget file; a failure is offered to the user to report.
    Result create(const QString& fileName);
    // A stop asked by progress leaves the file as it was.
    Result compact(const ProgressCallback& progress = {});
    Result compactInto(const QString& fromFile, const QString& toFile);
    // Sets, changes or (empty) removes the password of the open file; closes the connection.
    Result changePassword(const QString& newPassword);

private:
    SessionState& m_state;
    QStringList m_lastCheck;
};

} // namespace quillory
