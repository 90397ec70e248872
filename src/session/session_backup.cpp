/*
 * Backup copies, restore and save-a-copy all work on the shared SessionState: the open file, the
 * settings store, the connection, the password, the dirty flag and the prompter. Before a copy is
 * made, SessionTransactions saves the current row. readSettings caches the location, suffix and
 * history count, and make uses them to name a copy from the file name and the current time. make
 * then closes the connection, copies with progress and adds the copy to a per-file history list,
 * trimmed against the count. restore first proves the backup opens, asking for a password if
 * needed, and only then replaces the target. Failures come back as Result messages or in
 * lastError.
 */
#include "session/session_backup.h"

#include "app/app_folders.h"
#include "app/clock.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "db/file_operations.h"
#include "i18n/texts.h"
#include "session/session_transactions.h"

#include <QDir>
#include <QFileInfo>

namespace quillory {

QString SessionBackup::historyKey() const {
    return m_state.file ? keyName(keys::kBackupHistoryList, m_state.file->alias) : QString();
}

// The settings are read once unless forced. A missing or empty stored location falls back to a
// "Backup" folder under the data folder, and only a non-empty stored location marks the settings
// as configured.
void SessionBackup::readSettings(bool force) {
    if (m_read && !force)
        return;
    SettingsStore& store = m_state.settings;
    const QString locationKey = keyName(keys::kBackupLocation);
    if (store.valueStored(locationKey)) {
        m_settings.location = readSettingString(store, keys::kBackupLocation);
        m_configured = !m_settings.location.isEmpty();
    }
    if (m_settings.location.isEmpty() || !store.valueStored(locationKey)) {
        // An empty location would put copies into whatever folder the program runs in.
        m_settings.location = dataFolder() + QStringLiteral("Backup") + QDir::separator();
        ensureFolder(m_settings.location);
    }
    if (!m_settings.location.isEmpty() && !m_settings.location.endsWith(QDir::separator()))
        m_settings.location += QDir::separator();
    m_settings.suffix = readSettingString(store, keys::kBackupSuffix);
    m_settings.histories = readSettingInteger(store, keys::kBackupHistories);
    m_read = true;
}

void SessionBackup::setSettings(const BackupSettings& settings) {
    m_settings = settings;
    // A forward slash is appended here, while readSettings appends the native separator; for
    // example "C:/b" becomes "C:/b/".
    if (!m_settings.location.isEmpty() && !m_settings.location.endsWith(QLatin1Char('/')))
        m_settings.location += QLatin1Char('/');
}

void SessionBackup::writeSettings() {
    SettingsStore& store = m_state.settings;
    writeSettingString(store, keys::kBackupLocation, m_settings.location);
    writeSettingString(store, keys::kBackupSuffix, m_settings.suffix);
    writeSettingInteger(store, keys::kBackupHistories, m_settings.histories);
    // Writing the settings marks them as configured, whatever location is written.
    m_configured = true;
}

bool SessionBackup::make(bool mandatory, const ProgressCallback& progress) {
    // lastError is cleared first. A false result with an empty lastError therefore means no copy
    // was due: either no file is open or nothing changed.
    m_lastError.clear();
    if (!m_state.file)
        return false;
    m_transactions.saveCurrentId();
    if (!mandatory && !m_state.dirty)
        return false;
    const bool wasDirty = m_state.dirty;
    m_state.dirty = false;
    QStringList history;
    m_state.settings.readStringList(historyKey(), history);
    readSettings(false);
    BackupSettings settings = m_settings;
    // A location saved empty: the copies still go to the default folder, never the working one.
    if (settings.location.isEmpty()) {
        settings.location = dataFolder() + QStringLiteral("Backup/");
        ensureFolder(settings.location);
    }
    const QString copy = getBackupCopyName(settings, m_state.file->fileName, Clock::now());
    m_state.connection.close();
    bool stopped = false;
    // The wrapper records whether progress asked to stop. On a stop, the copy's own message is
    // kept instead of the write-failure text.
    const ProgressCallback watched = [&progress, &stopped](qint64 done, qint64 total) {
        stopped = !reportProgress(progress, done, total);
        return !stopped;
    };
    const Result copied = copyBudgetFile(m_state.file->fileName, copy, m_state.password, watched);
    if (!copied.ok) {
        // Nothing was copied: the change still wants its backup, the old copies stay.
        m_state.dirty = wasDirty;
        m_lastError =
            stopped ? copied.message
                    : i18n::formatText(
                          tdmText(30105, "The backup copy could not be written to \"%s\": %s"),
                          {QDir::toNativeSeparators(copy), copied.message});
        return false;
    }
    // Older copies go only once the new one exists.
    history.append(copy);
    // The limit is the setting plus one, counting the copy just appended.
    trimBackupHistory(history, m_settings.histories + 1);
    m_state.settings.writeStringList(historyKey(), history);
    m_lastCopy = copy;
    return true;
}

Result SessionBackup::restore(const QString& backup, const QString& budgetFileName,
                              const ProgressCallback& progress) {
    // Absolute paths decide whether the target is the open file. Only then is the session password
    // tried first and the connection closed.
    const bool current = QFileInfo(budgetFileName).absoluteFilePath() ==
                         QFileInfo(m_state.fileName()).absoluteFilePath();
    // Nothing is replaced before the copy proved to be a budget file that opens.
    QString password = current ? m_state.password : QString();
    // The check repeats with each new password the user enters. It returns the check's message
    // when the failure is not a password failure or when the user gives no password.
    for (;;) {
        bool passwordFailed = false;
        const OpenResult checked = checkBudgetFileCopy(backup, password, &passwordFailed, progress);
        if (checked.ok())
            break;
        if (!passwordFailed || !m_state.prompter.askPassword(backup, password))
            return Result::failure(checked.message);
    }
    if (current)
        m_state.connection.close();
    const Result restored = restoreBudgetFile(backup, budgetFileName, Clock::now(), progress);
    // The password is taken over by the session only when the restore succeeded and the target is
    // the open file.
    if (restored.ok && current)
        m_state.password = password;
    return restored;
}

Result SessionBackup::saveCopyTo(const QString& fileName, const ProgressCallback& progress) {
    if (!m_state.file)
        return SessionState::noFileOpen();
    m_state.connection.close();
    const QString source = m_state.file->fileName;
    // A copy over the budget file itself would trash the original; an old file in the way goes
    // to the trash first.
    const bool overSource =
        QFileInfo(fileName).absoluteFilePath() == QFileInfo(source).absoluteFilePath();
    // Writing over the source itself, failing to move an existing target to the trash, or the
    // target still being there afterwards all give the same "could not be written" failure.
    if (overSource || (QFileInfo::exists(fileName) &&
                       (!moveFileToTrash(fileName) || QFileInfo::exists(fileName))))
        return Result::failure(
            i18n::formatText(tdmText(30059, "The file \"%s\" could not be written."), {fileName}));
    return copyBudgetFile(source, fileName, m_state.password, progress);
}

} // namespace quillory
