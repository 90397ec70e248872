/*
 * Carries out the session's whole-file operations on the shared SessionState: opening with a
 * password retry loop, the schema check and its dry run, the integrity and month-sum checks, and
 * creating, compacting and re-passwording files. The connection, password and dirty flag live in
 * SessionState, so the other session parts see each change at once.
 */
#include "session/session_file.h"

#include "db/file_operations.h"
#include "db/month_sums.h"
#include "db/schema_checker.h"
#include "i18n/texts.h"

namespace quillory {

OpenResult SessionFile::open() {
    if (!m_state.file)
        return {OpenStatus::Missing, {}};
    // Closing first lets open also serve as a reopen. Clearing m_lastCheck means a failed open
    // leaves no statements from an earlier file.
    m_state.connection.close();
    m_lastCheck.clear();
    const QString name = fileName();
    OpenResult result;
    // Each pass tries the stored password and only a password failure loops. The prompter's answer
    // is kept in the session so later reopens use it, and a cancelled prompt returns the failed
    // result.
    for (;;) {
        result = m_state.connection.open(name, m_state.password);
        if (result.ok())
            break;
        if (m_state.connection.isPasswordFailed()) {
            QString entered;
            if (!m_state.prompter.askPassword(name, entered))
                return result;
            m_state.password = entered;
            continue;
        }
        // A missing file is told by the budget file manager when the user picks it there.
        if (result.status != OpenStatus::Missing)
            m_state.prompter.showMessage(result.message, MessageKind::Information);
        return result;
    }
    // Runs only after a successful open. With buildSumsOnOpen off, the month sums wait for the
    // first change, which SessionState::change builds.
    m_lastCheck = check();
    if (m_state.buildSumsOnOpen)
        ensureMonthSums(database());
    return result;
}

QStringList SessionFile::check() {
    if (!isOpen())
        return {};
    // An engine failure during the check is reported as damage and yields an empty list, the same
    // as a file that needed no changes.
    try {
        SchemaChecker checker(database());
        checker.performCheck(m_state.schema);
        return checker.executedStatements();
    } catch (const DatabaseError& e) {
        m_state.prompter.showMessage(
            i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                             {fileName(), e.message()}),
            MessageKind::Error);
        return {};
    }
}

QStringList SessionFile::missingStatements() {
    if (!isOpen())
        return {};
    SchemaChecker verify(database(), true);
    verify.performCheck(m_state.schema);
    return verify.executedStatements();
}

QStringList SessionFile::integrityFindings() {
    return isOpen() ? quillory::integrityFindings(database()) : QStringList{};
}

bool SessionFile::hasMonthSums() {
    return isOpen() && quillory::hasMonthSums(database());
}

QStringList SessionFile::monthSumsMismatches() {
    if (!hasMonthSums())
        return {};
    try {
        return quillory::monthSumsMismatches(database());
    } catch (const DatabaseError& e) {
        return {e.message()};
    }
}

Result SessionFile::create(const QString& name) {
    const Result result = createBudgetFile(name);
    if (!result.ok) {
        const QString text = i18n::formatText(
            tdmText(30002, "The application has tried to create a database file and "
                           "received this message: %s Would you like to report it?"),
            {result.message});
        m_state.prompter.askYesNo(text, MessageKind::Warning);
    }
    return result;
}

Result SessionFile::compact(const ProgressCallback& progress) {
    if (!isOpen())
        return SessionState::noFileOpen();
    // Compaction works on the file by name, so the connection is closed first; this method does
    // not reopen it.
    close();
    const Result result = compactBudgetFile(fileName(), m_state.password, progress);
    // Only a failure that carries a message is shown.
    if (!result.ok && !result.message.isEmpty())
        m_state.prompter.showMessage(result.message, MessageKind::Information);
    return result;
}

Result SessionFile::compactInto(const QString& fromFile, const QString& toFile) {
    const Result result = compactBudgetFileInto(fromFile, toFile, m_state.password);
    if (!result.ok)
        m_state.prompter.showMessage(result.message, MessageKind::Information);
    return result;
}

Result SessionFile::changePassword(const QString& newPassword) {
    if (!isOpen())
        return SessionState::noFileOpen();
    // dirty is set before the rewrite and cleared only on success, so a failed change leaves the
    // file counted as changed since the last backup.
    m_state.dirty = true;
    close();
    const Result result = changeBudgetFilePassword(fileName(), m_state.password, newPassword);
    if (!result.ok) {
        m_state.prompter.showMessage(result.message, MessageKind::Information);
        return result;
    }
    m_state.dirty = false;
    // Stored only after success, so later reopens use the password the file now has.
    m_state.password = newPassword;
    return Result::success();
}

} // namespace quillory
