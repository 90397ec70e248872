#include "db/db_connection.h"

#include "i18n/texts.h"

#include <QDir>
#include <sqlite3.h>

namespace quillory {

namespace {

TOpenResult Fail(TOpenStatus status, QString message) {
    return {status, std::move(message)};
}

// A real read: a wrong key is not refused by the key call, only by the first read.
void ProbeRead(TSqliteDatabase& db) {
    // Any read of the schema table is enough; the count itself is thrown away.
    db.QueryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
}
} // namespace

TOpenResult OpenBudgetFile(TSqliteDatabase& db, const QString& fileName, const QString& password,
                           TOpenMode mode, bool* passwordFailed) {
    // Reset first so that a success, or any other failure, never leaves an earlier true behind.
    if (passwordFailed)
        *passwordFailed = false;
    const QString shown = QDir::toNativeSeparators(fileName);
    const TFileKind kind = ProbeBudgetFile(fileName);
    switch (kind) {
    case TFileKind::Missing:
        return Fail(
            TOpenStatus::Missing,
            i18n::FormatText(TdmText(30050, "The budget file \"%s\" does not exist."), {shown}));
    case TFileKind::Unreadable:
        return Fail(
            TOpenStatus::Unreadable,
            i18n::FormatText(TdmText(30051, "You have no permission to read the file \"%s\"."),
                             {shown}));
    case TFileKind::Empty:
        return Fail(
            TOpenStatus::Empty,
            i18n::FormatText(TdmText(30052, "The file \"%s\" is empty; it is not a budget file."),
                             {shown}));
    case TFileKind::Jet:
        return Fail(TOpenStatus::OlderFormat,
                    i18n::FormatText(TdmText(30053, "The file \"%s\" is a Microsoft Access (Jet) "
                                                    "database of an older generation of budget "
                                                    "files. This version cannot open it."),
                                     {shown}));
    case TFileKind::Other:
        return Fail(
            TOpenStatus::NotBudgetFile,
            i18n::FormatText(TdmText(30054, "The file \"%s\" is not a budget file."), {shown}));
    case TFileKind::Plain:
    case TFileKind::Protected:
        break;
    }
    // A protected file with no password fails here without touching the engine, and counts as a
    // password failure.
    if (kind == TFileKind::Protected && password.isEmpty()) {
        if (passwordFailed)
            *passwordFailed = true;
        return Fail(TOpenStatus::WrongPassword, TdmText(30055, "The password is not correct."));
    }

    try {
        db.Open(fileName, false);
        // Between statements the file on disk is whole, so a copy of the closed file is too.
        sqlite3_busy_timeout(db.Handle(), 5000);
        if (kind == TFileKind::Protected)
            db.SetKey(password);
        ProbeRead(db);
        db.Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.Execute(QStringLiteral("PRAGMA synchronous = FULL"));
        // With exclusive locking mode, locks are kept until the connection closes, so the BEGIN
        // EXCLUSIVE and COMMIT pair takes the exclusive lock now and holds it afterwards. If
        // another process uses the file, the open fails here.
        if (mode == TOpenMode::Exclusive) {
            db.Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            db.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
            db.Execute(QStringLiteral("COMMIT"));
        }
    } catch (const TDBError& e) {
        // A failed open always leaves the database closed before the error is sorted.
        db.Close();
        // Extended result codes carry the primary code in the low byte, so any variant of "not a
        // database" matches.
        if ((e.Code() & 0xFF) == SQLITE_NOTADB) {
            // After a key was set, "not a database" means the key was wrong; on a plain file it
            // means the file is damaged.
            if (kind == TFileKind::Protected) {
                if (passwordFailed)
                    *passwordFailed = true;
                return Fail(TOpenStatus::WrongPassword,
                            TdmText(30055, "The password is not correct."));
            }
            return Fail(TOpenStatus::Damaged,
                        i18n::FormatText(TdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                         {shown, e.Message()}));
        }
        // Every other engine error, a lock still held after the timeout among them, is reported as
        // a general failure with the engine's message.
        return Fail(
            TOpenStatus::Failed,
            i18n::FormatText(TdmText(30057, "The budget file \"%s\" could not be opened: %s"),
                             {shown, e.Message()}));
    }
    return {TOpenStatus::Ok, {}};
}

TOpenResult TDBConnection::Open(const QString& fileName, const QString& password, TOpenMode mode) {
    // Closes any file already open first, so reopening never keeps two files open.
    Close();
    FFileName = fileName;
    return OpenBudgetFile(FDb, fileName, password, mode, &FPasswordFailed);
}

void TDBConnection::Close() {
    FDb.Close();
}

} // namespace quillory
