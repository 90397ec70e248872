// BudgetSession: backup copies, restore and saving a copy.

#include "app/app_folders.h"
#include "app/clock.h"
#include "app/settings_store.h"
#include "app/settings_keys.h"
#include "session/budget_session.h"

#include <QDir>
#include <QFileInfo>

namespace quillory {

// Each budget file alias has its own key, so every file keeps a separate list of its copies. With
// no current file the key is an empty string.
QString BudgetSession::historyKey() const {
    return m_currentBudgetFile ? keyName(keys::kBackupHistoryList, m_currentBudgetFile->alias)
                              : QString();
}

// The settings are read once and cached. forceRead reads them again. When no location is stored,
// or the stored one is empty, the location becomes a "Backup" folder under the data folder, and
// that folder is created. In every case a non-empty location ends with the native separator
// afterwards.
void BudgetSession::readBackupSettings(bool forceRead) {
    if (backupSettingsRead && !forceRead)
        return;
    const QString locationKey = keyName(keys::kBackupLocation);
    if (m_storage.valueStored(locationKey)) {
        backupSettings.location = m_storage.readString(locationKey, {});
        // Only a stored location that is not empty counts as set by the user. The default folder
        // chosen below never sets this flag.
        backupSettingsSet = !backupSettings.location.isEmpty();
    }
    if (backupSettings.location.isEmpty() || !m_storage.valueStored(locationKey)) {
        // An empty location would put copies into whatever folder the program runs in.
        backupSettings.location = dataFolder() + QStringLiteral("Backup") + QDir::separator();
        ensureFolder(backupSettings.location);
    }
    if (!backupSettings.location.isEmpty() && !backupSettings.location.endsWith(QDir::separator()))
        backupSettings.location += QDir::separator();
    backupSettings.suffix = readSettingString(m_storage, keys::kBackupSuffix);
    backupSettings.histories = readSettingInteger(m_storage, keys::kBackupHistories);
    backupSettingsRead = true;
}

void BudgetSession::writeBackupSettings() {
    writeSettingString(m_storage, keys::kBackupLocation, backupSettings.location);
    writeSettingString(m_storage, keys::kBackupSuffix, backupSettings.suffix);
    m_storage.writeInteger(keyName(keys::kBackupHistories), backupSettings.histories);
    backupSettingsSet = true;
}

// mandatory makes a copy even when nothing changed. The current transaction id is saved before the
// dirty check, so it is remembered even when no copy is made. The result is true only when a new
// copy was written.
bool BudgetSession::doBackup(bool mandatory) {
    if (!m_currentBudgetFile)
        return false;
    saveCurrentTransactionId();
    if (!mandatory && !dirty)
        return false;
    const bool wasDirty = dirty;
    // dirty is cleared before the copy starts and is given back its old value if the copy fails.
    dirty = false;
    QStringList history;
    m_storage.readStringList(historyKey(), history);
    readBackupSettings(false);

    const QString copy =
        getBackupCopyName(backupSettings, m_currentBudgetFile->fileName, Clock::now());
    // The database connection is closed, so the file is copied from disk rather than while the
    // connection holds it open.
    m_connection.close();
    const FileResult copied = copyBudgetFile(m_currentBudgetFile->fileName, copy, password);
    if (!copied.ok) {
        // Nothing was copied: the change still wants its backup, the old copies stay.
        dirty = wasDirty;
        return false;
    }
    // Older copies go only once the new one exists.
    history.append(copy);
    // The limit passed is one more than the setting. With histories set to 5, the list, which now
    // includes the new copy, is trimmed against 6.
    trimBackupHistory(history, backupSettings.histories + 1);
    m_storage.writeStringList(historyKey(), history);
    lastBackupFileName = copy;
    return true;
}

// The connection is closed before the file is replaced and is not reopened here. Only the ok flag
// of the restore result reaches the caller.
bool BudgetSession::restoreDatabase(const QString& backup, const QString& aDBFileName) {
    m_connection.close();
    const FileResult restored = restoreBudgetFile(backup, aDBFileName, Clock::now());
    return restored.ok;
}

bool BudgetSession::saveDatabaseCopyTo(const QString& fileName) {
    if (!m_currentBudgetFile)
        return false;
    m_connection.close();
    const QString source = m_currentBudgetFile->fileName;
    // Absolute paths are compared, so a relative name for the budget file itself is also caught.
    if (QFileInfo(fileName).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return false; // a copy over the budget file itself would trash the original
    // An existing file at the target is first moved to the trash. If that fails, or the file is
    // still there afterwards, nothing is copied.
    if (QFileInfo::exists(fileName) &&
        (!moveFileToTrash(fileName) || QFileInfo::exists(fileName)))
        return false;
    return copyBudgetFile(source, fileName, password).ok;
}

} // namespace quillory
