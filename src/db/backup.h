#pragma once
// Copies of a budget file: timestamped backups with a bounded history, restoring from a copy,
// and saving a copy elsewhere. A copy is always taken while a read lock keeps writers out.

#include "db/file_operations.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillory {

struct TBackupSettings {
    QString Location; // with a trailing separator
    QString Suffix = QStringLiteral("_backup");
    int Histories = 3;
};

// Location + base name of dbFileName + suffix + "_yyyyMMdd_hhmmss" (+ "_1", "_2"... while
// taken) + ".qlyf".
QString GetBackupCopyName(const TBackupSettings& settings, const QString& dbFileName,
                          const QDateTime& when);

// Copies a closed budget file byte for byte to target, which must not exist. Another process
// cannot write meanwhile: the copy is taken under the engine's read lock.
TFileResult CopyBudgetFile(const QString& source, const QString& target, const QString& password);

// Trims history to at most histories entries, oldest first, deleting their files.
void TrimBackupHistory(QStringList& history, int histories);

// Replaces dbFileName by a copy of backup; the previous file goes to the trash.
TFileResult RestoreBudgetFile(const QString& backup, const QString& dbFileName);

// Moves a file to the user's trash; false when it could not.
bool MoveFileToTrash(const QString& fileName);

} // namespace quillory
