#pragma once
// Copies of a budget file: timestamped backups with a bounded history, restoring from a copy,
// and saving a copy elsewhere. A copy is always taken while a read lock keeps writers out.

#include "db/budget_connection.h"
#include "db/file_operations.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillory {

struct BackupSettings {
    QString location; // with a trailing separator
    QString suffix = QStringLiteral("_backup");
    int histories = 3;
};

// Location + base name of dbFileName + suffix + "_yyyyMMdd_hhmmss" (+ "_1", "_2"... while
// taken) + ".qlyf".
QString getBackupCopyName(const BackupSettings& settings, const QString& dbFileName,
                          const QDateTime& when);

// Copies a closed budget file byte for byte to target, which must not exist. Another process
// cannot write meanwhile: the copy is taken under the engine's read lock. A stop asked by
// progress leaves no target.
Result copyBudgetFile(const QString& source, const QString& target, const QString& password,
                      const ProgressCallback& progress = {});

// Trims history to at most histories entries, oldest first, deleting their files.
void trimBackupHistory(QStringList& history, int histories);

// Whether fileName is a sound budget file that opens with password: a copy is checked before
// it may replace a budget file. passwordFailed tells a wrong password from other failures.
OpenResult checkBudgetFileCopy(const QString& fileName, const QString& password,
                               bool* passwordFailed = nullptr,
                               const ProgressCallback& progress = {});

// Replaces dbFileName by a copy of backup; the previous file goes to the trash under its own
// name (stamped with now when the trash holds one of that name), or where there is no trash,
// beside it under a name stamped with now. dbFileName always names a complete file: the old one
// until the new one takes its place in one rename. The caller checks backup first. A stop asked
// by progress, possible until the copy is complete, leaves dbFileName as it was.
Result restoreBudgetFile(const QString& backup, const QString& dbFileName, const QDateTime& now,
                         const ProgressCallback& progress = {});

// Moves a file to the user's trash; false when it could not.
bool moveFileToTrash(const QString& fileName);

} // namespace quillory
