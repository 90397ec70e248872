#include "db/backup.h"

#include "app/clock.h"
#include "db/db_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory {

QString GetBackupCopyName(const TBackupSettings& settings, const QString& dbFileName,
                          const QDateTime& when) {
    const QString base = settings.Location + QFileInfo(dbFileName).completeBaseName() +
                         settings.Suffix + QLatin1Char('_') +
                         when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString extension = QStringLiteral(".qlyf");
    QString name = base + extension;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

TFileResult CopyBudgetFile(const QString& source, const QString& target, const QString& password) {
    if (QFileInfo::exists(target))
        return {false, QStringLiteral("%1 already exists.").arg(QDir::toNativeSeparators(target))};
    TSqliteDatabase db;
    const TOpenResult opened = OpenBudgetFile(db, source, password, TOpenMode::Shared);
    if (!opened.Ok())
        return {false, opened.Message};
    try {
        // Between BEGIN and COMMIT the read lock holds: no writer changes the bytes being copied.
        db.Execute(QStringLiteral("BEGIN"));
        db.QueryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        QFile file(source);
        // QFile::copy writes a temporary file and renames it: no half-written copy appears.
        const bool copied = file.copy(target);
        db.Execute(QStringLiteral("COMMIT"));
        if (!copied)
            return {false, file.errorString()};
    } catch (const TDBError& e) {
        return {false, e.Message()};
    }
    return {true, {}};
}

void TrimBackupHistory(QStringList& history, int histories) {
    while (history.size() > std::max(histories, 0)) {
        if (QFileInfo::exists(history.first()))
            QFile::remove(history.first());
        history.removeFirst();
    }
}

bool MoveFileToTrash(const QString& fileName) {
    // Without this folder Qt 6.4 trashes into the current folder.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    QString pathInTrash;
    if (!QFile::moveToTrash(fileName, &pathInTrash))
        return false;
    return QFileInfo(pathInTrash).isAbsolute() && !QFileInfo::exists(fileName);
}

TFileResult RestoreBudgetFile(const QString& backup, const QString& dbFileName) {
    const QString bak = GetTemporaryName(dbFileName);
    const QString tmp = bak + QLatin1Char('_');
    QFile::remove(bak);
    QFile::remove(tmp);
    QFile source(backup);
    if (!source.copy(tmp))
        return {false, source.errorString()};
    if (QFileInfo::exists(dbFileName)) {
        const TFileResult moved = ReplaceFile(dbFileName, bak);
        if (!moved.Ok) {
            QFile::remove(tmp);
            return moved;
        }
    }
    const TFileResult placed = ReplaceFile(tmp, dbFileName);
    if (!placed.Ok) {
        if (QFileInfo::exists(bak))
            ReplaceFile(bak, dbFileName);
        QFile::remove(tmp);
        return placed;
    }
    if (QFileInfo::exists(bak) && !MoveFileToTrash(bak)) {
        // No trash here: keep the previous file beside under a name no later run deletes.
        const QFileInfo info(dbFileName);
        const QString kept = info.path() + QLatin1Char('/') + info.completeBaseName() +
                             QStringLiteral("_replaced_") +
                             TClock::Now().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                             QLatin1Char('.') + info.suffix();
        ReplaceFile(bak, kept);
    }
    return {true, {}};
}

} // namespace quillory
