#include "db/backup.h"

#include "db/budget_connection.h"
#include "i18n/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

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

Result copyBudgetFile(const QString& source, const QString& target, const QString& password,
                      const ProgressCallback& progress) {
    if (QFileInfo::exists(target))
        return {false, i18n::formatText(tdmText(30058, "The file \"%s\" already exists."),
                                        {QDir::toNativeSeparators(target)})};
    SqliteDatabase db;
    const OpenResult opened = openBudgetFile(db, source, password, OpenMode::Shared);
    if (!opened.ok())
        return {false, opened.message};
    try {
        // Between BEGIN and COMMIT the read lock holds: no writer changes the bytes being copied.
        db.execute(QStringLiteral("BEGIN"));
        db.queryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        const Result copied = copyFileWithProgress(source, target, progress);
        db.execute(QStringLiteral("COMMIT"));
        if (!copied.ok)
            return copied;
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

OpenResult checkBudgetFileCopy(const QString& fileName, const QString& password,
                               bool* passwordFailed, const ProgressCallback& progress) {
    SqliteDatabase db;
    OpenResult opened = openBudgetFile(db, fileName, password, OpenMode::Shared, passwordFailed);
    if (!opened.ok())
        return opened;
    const SqliteProgress steps(db, progress);
    try {
        SqliteStatement check = db.prepare(QStringLiteral("PRAGMA quick_check"));
        const QString verdict = check.step() ? check.text(0) : QString();
        if (verdict != u"ok")
            return {OpenStatus::Damaged,
                    i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                     {QDir::toNativeSeparators(fileName), verdict})};
    } catch (const DatabaseError& e) {
        if (steps.stopped())
            return {OpenStatus::Cancelled, cancelledResult().message};
        return {OpenStatus::Damaged,
                i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                 {QDir::toNativeSeparators(fileName), e.message()})};
    }
    return opened;
}

namespace {
QString stamped(const QFileInfo& info, const QString& tag, const QDateTime& now) {
    return info.completeBaseName() + tag + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QLatin1Char('.') + info.suffix();
}

// A second name for the file's bytes, made before the file is replaced; a copy where the file
// system has no hard links.
bool keepBytes(const QString& fileName, const QString& kept) {
    if (::link(QFile::encodeName(fileName).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    return QFile::copy(fileName, kept);
}
} // namespace

Result restoreBudgetFile(const QString& backup, const QString& dbFileName, const QDateTime& now,
                         const ProgressCallback& progress) {
    const QFileInfo info(dbFileName);
    const QString tmp = getTemporaryName(dbFileName) + QLatin1Char('_');
    // A journal left beside an earlier temporary file must not be played into the new one.
    for (const QString& stale : {tmp, tmp + QStringLiteral("-journal")})
        QFile::remove(stale);
    const Result copied = copyFileWithProgress(backup, tmp, progress);
    if (!copied.ok)
        return copied;

    // The previous file keeps its own name in the trash, so the user can find it there.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Trash/files/") + info.fileName();
    const QString keptName =
        QFileInfo::exists(trashed) ? stamped(info, QStringLiteral("_"), now) : info.fileName();
    QTemporaryDir keepFolder(info.absolutePath() + QStringLiteral("/.quillory-restore-XXXXXX"));
    const QString kept = keepFolder.path() + QLatin1Char('/') + keptName;
    const bool hadFile = QFileInfo::exists(dbFileName);
    if (hadFile && (!keepFolder.isValid() || !keepBytes(dbFileName, kept))) {
        QFile::remove(tmp);
        return {false, i18n::formatText(tdmText(30059, "The file \"%s\" could not be written."),
                                        {QDir::toNativeSeparators(kept)})};
    }
    // One rename: the budget file's name holds the old bytes or the new, never neither.
    const Result placed = replaceFile(tmp, dbFileName);
    if (!placed.ok) {
        QFile::remove(tmp);
        return placed;
    }
    if (hadFile && !moveFileToTrash(kept)) {
        // No trash here: keep the previous file beside under a name no later run deletes.
        replaceFile(kept, info.path() + QLatin1Char('/') +
                              stamped(info, QStringLiteral("_replaced_"), now));
    }
    return {true, {}};
}

} // namespace quillory
