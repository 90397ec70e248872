#include "db/backup.h"

#include "db/budget_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory {

QString getBackupCopyName(const BackupSettings& settings, const QString& dbFileName,
                          const QDateTime& when) {
    const QString base = settings.location + QFileInfo(dbFileName).completeBaseName() +
                         settings.suffix + QLatin1Char('_') +
                         when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString extension = QStringLiteral(".qlyf");
    QString name = base + extension;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

Result copyBudgetFile(const QString& source, const QString& target, const QString& password) {
    if (QFileInfo::exists(target))
        return {false, QStringLiteral("%1 already exists.").arg(QDir::toNativeSeparators(target))};
    SqliteDatabase db;
    const OpenResult opened = openBudgetFile(db, source, password, OpenMode::Shared);
    if (!opened.ok())
        return {false, opened.message};
    try {
        // Between BEGIN and COMMIT the read lock holds: no writer changes the bytes being copied.
        db.execute(QStringLiteral("BEGIN"));
        db.queryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        QFile file(source);
        // QFile::copy writes a temporary file and renames it: no half-written copy appears.
        const bool copied = file.copy(target);
        db.execute(QStringLiteral("COMMIT"));
        if (!copied)
            return {false, file.errorString()};
    } catch (const DatabaseError& e) {
        return {false, e.message()};
    }
    return {true, {}};
}

void trimBackupHistory(QStringList& history, int histories) {
    while (history.size() > std::max(histories, 0)) {
        if (QFileInfo::exists(history.first()))
            QFile::remove(history.first());
        history.removeFirst();
    }
}

bool moveFileToTrash(const QString& fileName) {
    // Without this folder Qt 6.4 trashes into the current folder.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    QString pathInTrash;
    if (!QFile::moveToTrash(fileName, &pathInTrash))
        return false;
    return QFileInfo(pathInTrash).isAbsolute() && !QFileInfo::exists(fileName);
}

Result restoreBudgetFile(const QString& backup, const QString& dbFileName, const QDateTime& now) {
    const QString bak = getTemporaryName(dbFileName);
    const QString tmp = bak + QLatin1Char('_');
    QFile::remove(bak);
    QFile::remove(tmp);
    QFile source(backup);
    if (!source.copy(tmp))
        return {false, source.errorString()};
    if (QFileInfo::exists(dbFileName)) {
        const Result moved = replaceFile(dbFileName, bak);
        if (!moved.ok) {
            QFile::remove(tmp);
            return moved;
        }
    }
    const Result placed = replaceFile(tmp, dbFileName);
    if (!placed.ok) {
        if (QFileInfo::exists(bak))
            replaceFile(bak, dbFileName);
        QFile::remove(tmp);
        return placed;
    }
    if (QFileInfo::exists(bak) && !moveFileToTrash(bak)) {
        // No trash here: keep the previous file beside under a name no later run deletes.
        const QFileInfo info(dbFileName);
        const QString kept = info.path() + QLatin1Char('/') + info.completeBaseName() +
                             QStringLiteral("_replaced_") +
                             now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('.') +
                             info.suffix();
        replaceFile(bak, kept);
    }
    return {true, {}};
}

} // namespace quillory
