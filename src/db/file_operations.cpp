/*
 * Works on whole budget files on disk: creating an empty one, copying one with progress reports,
 * compacting one, and changing its password. Compacting opens the file, holds a read lock while
 * its bytes are copied under a temporary name, runs VACUUM on the copy, and then one rename puts
 * the copy in place of the original. Changing the password uses the same path with its own copy
 * step, which rekeys the compacted copy. Meanwhile a separate connection holds a write lock on the
 * original so no other writer can change it. Every failure removes the partial copy and leaves the
 * original as it was.
 */
#include "db/file_operations.h"

#include "db/budget_connection.h"
#include "i18n/texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillory {

namespace {
// Budget files say what they are to tools that read the header ("QLYF").
constexpr int kApplicationId = 0x514C5946;

// Failures carry only a message for the user.
Result failure(const QString& message) {
    return Result::failure(message);
}

QString systemError() {
    // Reads errno, so it must be called right after the failing system call.
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString getTemporaryName(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "budget" becomes "budget.~".
    if (dot < 0)
        return fileName + QStringLiteral(".~");
    const QString folder = fileName.left(fileName.size() - name.size());
    // Only the dot in the file name counts, not dots in folder names. For example,
    // "dir/budget.dat" becomes "dir/budget.~dat".
    return folder + name.left(dot) + QStringLiteral(".~") + name.mid(dot + 1);
}

Result createBudgetFile(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_EXCL: an existing file is never touched, even one that appears meanwhile.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(systemError());
    ::close(fd);
    try {
        SqliteDatabase db;
        db.open(fileName, false);
        db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.execute(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        db.close();
    } catch (const DatabaseError& e) {
        // A file that could not be made a budget file is removed so that no empty file is left
        // behind.
        QFile::remove(fileName);
        return failure(e.message());
    }
    return {true, {}};
}

Result cancelledResult() {
    return failure(tdmText(30090, "The work was cancelled; nothing was changed."));
}

Result copyFileWithProgress(const QString& source, const QString& target,
                            const ProgressCallback& progress) {
    // A chunk a report: large enough to copy at full speed.
    constexpr qint64 kChunk = qint64{1} << 20;
    // The system's reason (a full disk, say) follows the standard text.
    const auto cannotWrite = [&target](const QFileDevice& file) {
        return failure(
            i18n::formatText(tdmText(30059, "The file \"%s\" could not be written."), {target}) +
            QLatin1Char(' ') + file.errorString());
    };
    if (QFileInfo::exists(target))
        return failure(
            i18n::formatText(tdmText(30058, "The file \"%s\" already exists."), {target}));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(out);
    const qint64 total = in.size();
    QByteArray chunk;
    for (qint64 done = 0;;) {
        // Reports come before each chunk and once more after the last one. A 2.5 MiB file reports
        // 0, 1, 2 and 2.5 MiB before the empty read ends the loop. A false return stops the copy
        // and discards the partial file.
        if (!reportProgress(progress, done, total)) {
            out.cancelWriting();
            return cancelledResult();
        }
        chunk = in.read(kChunk);
        // An empty read means either the end of the file or a read error; the error is checked
        // after the loop.
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            return cannotWrite(out);
        done += chunk.size();
    }
    if (in.error() != QFileDevice::NoError)
        return failure(in.errorString());
    // The copy appears under its name only now, whole; a file that took the name meanwhile stays.
    if (QFileInfo::exists(target)) {
        // Dropping the temporary file keeps the file that took the name.
        out.cancelWriting();
        return failure(
            i18n::formatText(tdmText(30058, "The file \"%s\" already exists."), {target}));
    }
    // A private budget file makes private copies.
    out.setPermissions(in.permissions());
    if (!out.commit())
        return cannotWrite(out);
    return {true, {}};
}

Result compactBudgetFileInto(const QString& fromFile, const QString& toFile,
                             const QString& password, const ProgressCallback& progress) {
    if (QFileInfo::exists(toFile))
        return failure(
            i18n::formatText(tdmText(30058, "The file \"%s\" already exists."), {toFile}));
    {
        // Opening settles an interrupted write (a hot journal) before the bytes are copied.
        SqliteDatabase source;
        // Opening also checks the password and the file's kind, so a wrong key fails before any
        // byte is copied.
        const OpenResult opened = openBudgetFile(source, fromFile, password, OpenMode::Shared);
        if (!opened.ok())
            return failure(opened.message);
        try {
            // Held read lock: no other process writes while the bytes are copied.
            source.execute(QStringLiteral("BEGIN"));
            source.queryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            const Result copied = copyFileWithProgress(fromFile, toFile, progress);
            if (!copied.ok)
                return copied;
            source.execute(QStringLiteral("COMMIT"));
        } catch (const DatabaseError& e) {
            QFile::remove(toFile);
            return failure(e.message());
        }
    }
    // The permissions are set again on the copy as it now exists on disk.
    QFile(toFile).setPermissions(QFile(fromFile).permissions());
    SqliteDatabase target;
    // Exclusive, so no other process opens the copy while VACUUM rewrites it.
    const OpenResult opened = openBudgetFile(target, toFile, password, OpenMode::Exclusive);
    if (!opened.ok()) {
        target.close();
        QFile::remove(toFile);
        return failure(opened.message);
    }
    bool stopped = false;
    try {
        const SqliteProgress steps(target, progress);
        try {
            target.execute(QStringLiteral("VACUUM"));
        } catch (const DatabaseError&) {
            // Read while the progress guard still exists, to tell a cancel by the progress
            // callback from an engine error.
            stopped = steps.stopped();
            throw;
        }
        target.close();
    } catch (const DatabaseError& e) {
        target.close();
        QFile::remove(toFile);
        return stopped ? cancelledResult() : failure(e.message());
    }
    return {true, {}};
}

Result replaceFile(const QString& source, const QString& target) {
    // The rename replaces an existing target in one step, so the name never points to a
    // half-written file.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0)
        return failure(systemError());
    return {true, {}};
}

Result compactBudgetFile(const QString& fileName, const QString& password,
                         const ProgressCallback& progress) {
    // Adapts the progress overload to the general one, with compactBudgetFileInto as the copy
    // step.
    return compactBudgetFile(
        fileName, password,
        [&progress](const QString& from, const QString& to, const QString& key) {
            return compactBudgetFileInto(from, to, key, progress);
        });
}

Result compactBudgetFile(const QString& fileName, const QString& password,
                         const CompactInto& compactInto) {
    const QString tmp = getTemporaryName(fileName);
    // Leftovers of an interrupted run; a journal beside them must not be played into a new copy.
    for (const QString& stale : {tmp, tmp + QStringLiteral("-journal"), tmp + QLatin1Char('_')})
        QFile::remove(stale);

    // The copy step must write a complete file at tmp and must not touch the original.
    Result result = compactInto(fileName, tmp, password);
    if (!result.ok)
        return result;
    // A missing copy also reads as size 0 and is refused here.
    if (QFileInfo(tmp).size() <= 0) {
        QFile::remove(tmp);
        return failure(tdmText(30060, "The compacted copy of the budget file is empty."));
    }
    // One rename replaces the file: its name holds the old bytes or the new, never neither.
    result = replaceFile(tmp, fileName);
    // A failed rename leaves the original unchanged; only the copy is removed.
    if (!result.ok)
        QFile::remove(tmp);
    return result;
}

Result changeBudgetFilePassword(const QString& fileName, const QString& password,
                                const QString& newPassword) {
    // No other writer between the copy and the rename: its change would be lost.
    SqliteDatabase guard;
    const OpenResult opened = openBudgetFile(guard, fileName, password, OpenMode::Shared);
    if (!opened.ok())
        return failure(opened.message);
    try {
        // A reserved lock: other connections can still read, so the compaction below can copy the
        // file, but none can begin writing. The guard stays open until the function returns, past
        // the rename.
        guard.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const DatabaseError& e) {
        return failure(e.message());
    }
    return compactBudgetFile(
        fileName, password,
        [&newPassword](const QString& fromFile, const QString& toFile, const QString& key) {
            // The copy is made without progress reports and still uses the old key.
            Result result = compactBudgetFileInto(fromFile, toFile, key);
            if (!result.ok)
                return result;
            SqliteDatabase copy;
            // Reopened with the old key so it can be rekeyed to the new password.
            const OpenResult copyOpened = openBudgetFile(copy, toFile, key, OpenMode::Exclusive);
            try {
                if (!copyOpened.ok())
                    result = failure(copyOpened.message);
                else
                    copy.rekey(newPassword);
            } catch (const DatabaseError& e) {
                result = failure(e.message());
            }
            copy.close();
            // A copy that was not rekeyed is removed, so the rename never puts it in place of the
            // original.
            if (!result.ok)
                QFile::remove(toFile);
            return result;
        });
}

} // namespace quillory
