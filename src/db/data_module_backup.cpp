// Tdm: backup copies, restore and saving a copy.

#include "app/app_folders.h"
#include "app/clock.h"
#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "db/data_module.h"

#include <QDir>
#include <QFileInfo>

namespace quillory {

QString Tdm::HistoryKey() const {
    return FCurrentBudgetFile ? KeyName(keys::BackupHistoryList, FCurrentBudgetFile->Alias)
                              : QString();
}

// Reads only once unless forceRead is set. BackupSettingsSet becomes true only when a non-empty
// location is stored; a missing or empty stored location falls back to the Backup folder under
// DataFolder(), which is created here.
void Tdm::ReadBackupSettings(bool forceRead) {
    if (BackupSettingsRead && !forceRead)
        return;
    const QString locationKey = KeyName(keys::BackupLocation);
    if (FStorage.ValueStored(locationKey)) {
        BackupSettings.Location = FStorage.ReadString(locationKey, {});
        BackupSettingsSet = !BackupSettings.Location.isEmpty();
    }
    if (BackupSettings.Location.isEmpty() || !FStorage.ValueStored(locationKey)) {
        // An empty location would put copies into whatever folder the program runs in.
        BackupSettings.Location = DataFolder() + QStringLiteral("Backup") + QDir::separator();
        EnsureFolder(BackupSettings.Location);
    }
    // Backup copy names are appended to Location, so it must end in a separator, e.g. "/data/bk"
    // becomes "/data/bk/".
    if (!BackupSettings.Location.isEmpty() && !BackupSettings.Location.endsWith(QDir::separator()))
        BackupSettings.Location += QDir::separator();
    BackupSettings.Suffix = ReadSettingString(FStorage, keys::BackupSuffix);
    BackupSettings.Histories = ReadSettingInteger(FStorage, keys::BackupHistories);
    BackupSettingsRead = true;
}

// Marks the settings as set even when the written location is empty.
void Tdm::WriteBackupSettings() {
    WriteSettingString(FStorage, keys::BackupLocation, BackupSettings.Location);
    WriteSettingString(FStorage, keys::BackupSuffix, BackupSettings.Suffix);
    FStorage.WriteInteger(KeyName(keys::BackupHistories), BackupSettings.Histories);
    BackupSettingsSet = true;
}

// Returns false without a current file, or when neither mandatory nor Dirty. The current
// transaction is remembered even when no copy is made.
bool Tdm::DoBackup(bool mandatory) {
    if (!FCurrentBudgetFile)
        return false;
    SaveCurrentTransactionId();
    if (!mandatory && !Dirty)
        return false;
    const bool wasDirty = Dirty;
    // Dirty is cleared before copying and put back if the copy fails.
    Dirty = false;
    QStringList history;
    FStorage.ReadStringList(HistoryKey(), history);
    ReadBackupSettings(false);

    const QString copy =
        GetBackupCopyName(BackupSettings, FCurrentBudgetFile->FileName, TClock::Now());
    // The file is copied with the connection closed, and it stays closed afterwards. Later
    // CheckConnection-guarded calls do nothing until LoadDatabase; writes through ReopenedDatabase
    // reopen it.
    FConnection.Close();
    const TFileResult copied = CopyBudgetFile(FCurrentBudgetFile->FileName, copy, password);
    if (!copied.Ok) {
        // Nothing was copied: the change still wants its backup, the old copies stay.
        Dirty = wasDirty;
        return false;
    }
    // Older copies go only once the new one exists.
    history.append(copy);
    TrimBackupHistory(history, BackupSettings.Histories + 1);
    FStorage.WriteStringList(HistoryKey(), history);
    LastBackupFileName = copy;
    return true;
}

// Closes the connection before replacing the file and does not reopen it.
bool Tdm::RestoreDatabase(const QString& aBackup, const QString& aDBFileName) {
    FConnection.Close();
    const TFileResult restored = RestoreBudgetFile(aBackup, aDBFileName);
    return restored.Ok;
}

bool Tdm::SaveDatabaseCopyTo(const QString& aFileName) {
    if (!FCurrentBudgetFile)
        return false;
    FConnection.Close();
    const QString source = FCurrentBudgetFile->FileName;
    if (QFileInfo(aFileName).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return false; // a copy over the budget file itself would trash the original
    // An existing target is moved to the trash first. The save fails when that move fails or the
    // file is still there.
    if (QFileInfo::exists(aFileName) &&
        (!MoveFileToTrash(aFileName) || QFileInfo::exists(aFileName)))
        return false;
    return CopyBudgetFile(source, aFileName, password).Ok;
}

} // namespace quillory
