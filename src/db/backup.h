#pragma once
// Copies of a budget file: timestamped backups with a bounded history, restoring from a copy,
// and saving a copy elsewhere. A copy is always taken while a read lock keeps writers out.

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
// cannot write meanwhile: the copy is taken under the engine's read lock.
Result copyBudgetFile(const QString& source, const QString& target, const QString& password);

// Trims history to at most histories entries, oldest first, deleting their files.
void trimBackupHistory(QStringList& history, int histories);

// Replaces dbFileName by a copy of backup; the previous file goes to the trash, or where there is
// none, beside it under a name stamped with now.
Result restoreBudgetFile(const QString& backup, const QString& dbFileName, const QDateTime& now);

// Moves a file to the user's trash; false when it could not.
bool moveFileToTrash(const QString& fileName);

} // namespace quillory
