#include "db/file_operations.h"

#include "db/db_connection.h"
#include "i18n/texts.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillory {

namespace {
// Budget files say what they are to tools that read the header ("QLYF").
constexpr int kApplicationId = 0x514C5946;

TFileResult Failure(const QString& message) {
    return {false, message};
}

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString GetTemporaryName(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName + QStringLiteral(".~");
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + name.left(dot) + QStringLiteral(".~") + name.mid(dot + 1);
}

TFileResult CreateBudgetFile(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_EXCL: an existing file is never touched, even one that appears meanwhile.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Failure(SystemError());
    ::close(fd);
    try {
        TSqliteDatabase db;
        db.Open(fileName, false);
        db.Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.Execute(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        db.Close();
    } catch (const TDBError& e) {
        QFile::remove(fileName);
        return Failure(e.Message());
    }
    return {true, {}};
}

TFileResult CompactBudgetFileInto(const QString& fromFile, const QString& toFile,
                                  const QString& password) {
    if (QFileInfo::exists(toFile))
        return Failure(
            i18n::FormatText(TdmText(30058, "The file \"%s\" already exists."), {toFile}));
    {
        // Opening settles an interrupted write (a hot journal) before the bytes are copied.
        TSqliteDatabase source;
        const TOpenResult opened = OpenBudgetFile(source, fromFile, password, TOpenMode::Shared);
        if (!opened.Ok())
            return Failure(opened.Message);
        try {
            // Held read lock: no other process writes while the bytes are copied.
            source.Execute(QStringLiteral("BEGIN"));
            source.QueryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            if (!QFile::copy(fromFile, toFile))
                return Failure(i18n::FormatText(
                    TdmText(30059, "The file \"%s\" could not be written."), {toFile}));
            source.Execute(QStringLiteral("COMMIT"));
        } catch (const TDBError& e) {
            QFile::remove(toFile);
            return Failure(e.Message());
        }
    }
    QFile(toFile).setPermissions(QFile(fromFile).permissions());
    TSqliteDatabase target;
    const TOpenResult opened = OpenBudgetFile(target, toFile, password, TOpenMode::Exclusive);
    if (!opened.Ok()) {
        target.Close();
        QFile::remove(toFile);
        return Failure(opened.Message);
    }
    try {
        target.Execute(QStringLiteral("VACUUM"));
        target.Close();
    } catch (const TDBError& e) {
        target.Close();
        QFile::remove(toFile);
        return Failure(e.Message());
    }
    return {true, {}};
}

TFileResult ReplaceFile(const QString& source, const QString& target) {
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0)
        return Failure(SystemError());
    return {true, {}};
}

TFileResult CompactBudgetFile(const QString& fileName, const QString& password,
                              const TCompactInto& compactInto) {
    const QString tmp = GetTemporaryName(fileName);
    const QString old = tmp + QLatin1Char('_');
    QFile::remove(old);
    QFile::remove(tmp);

    TFileResult result = compactInto(fileName, tmp, password);
    if (!result.Ok)
        return result;
    if (QFileInfo(tmp).size() <= 0) {
        QFile::remove(tmp);
        return Failure(TdmText(30060, "The compacted copy of the budget file is empty."));
    }
    result = ReplaceFile(fileName, old);
    if (!result.Ok)
        return result;
    result = ReplaceFile(tmp, fileName);
    if (!result.Ok) {
        ReplaceFile(old, fileName);
        return result;
    }
    QFile::remove(old);
    return {true, {}};
}

} // namespace quillory
