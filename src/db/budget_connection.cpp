#include "db/budget_connection.h"

#include "db/application_schema.h"
#include "i18n/texts.h"

#include <QDir>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

namespace quillory {

namespace {

OpenResult fail(OpenStatus status, QString message) {
    return {status, std::move(message)};
}

// A real read: a wrong key is not refused by the key call, only by the first read.
void probeRead(SqliteDatabase& db) {
    // The count is discarded; only whether the read throws matters, and a wrong key surfaces as
    // the DatabaseError caught in openBudgetFile.
    db.queryInt(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
}

// Tables, none of them ours: the schema check must not add ours to another program's file.
bool isOtherProgramsDatabase(SqliteDatabase& db) {
    // Counts all user tables and, of those, the ones whose lower-cased name is one of the four
    // budget tables. A file with no tables yet gives counts 0 and 0 and is not refused, so a new
    // empty file gets its schema; counts 5 and 0 give true, 5 and 1 give false.
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT count(*), count(CASE WHEN lower(name) IN (?1, ?2, ?3, ?4) THEN 1 END) "
        "FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    st.bind(1, QString::fromLatin1(tables::kCategories))
        .bind(2, QString::fromLatin1(tables::kRecurring))
        .bind(3, QString::fromLatin1(tables::kTransactions))
        .bind(4, QString::fromLatin1(tables::kCategoryRules));
    return st.step() && st.integer(0) > 0 && st.integer(1) == 0;
}
} // namespace

// Every failure after db.open closes db again. passwordFailed is cleared on entry and set only on
// the two wrong-password paths.
OpenResult openBudgetFile(SqliteDatabase& db, const QString& fileName, const QString& password,
                          OpenMode mode, bool* passwordFailed) {
    if (passwordFailed)
        *passwordFailed = false;
    const QString shown = QDir::toNativeSeparators(fileName);
    const FileKind kind = probeBudgetFile(fileName);
    switch (kind) {
    case FileKind::Missing:
        return fail(
            OpenStatus::Missing,
            i18n::formatText(tdmText(30050, "The budget file \"%s\" does not exist."), {shown}));
    case FileKind::Folder:
        return fail(OpenStatus::NotBudgetFile,
                    i18n::formatText(tdmText(30100, "The file \"%s\" is a folder, not a budget "
                                                    "file."),
                                     {shown}));
    case FileKind::DamagedHeader:
        return fail(OpenStatus::Damaged,
                    i18n::formatText(tdmText(30103, "The budget file \"%s\" is damaged: its "
                                                    "header is broken or cut short."),
                                     {shown}));
    case FileKind::Unreadable:
        return fail(
            OpenStatus::Unreadable,
            i18n::formatText(tdmText(30051, "You have no permission to read the file \"%s\"."),
                             {shown}));
    case FileKind::Empty:
        return fail(
            OpenStatus::Empty,
            i18n::formatText(tdmText(30052, "The file \"%s\" is empty; it is not a budget file."),
                             {shown}));
    case FileKind::Jet:
        return fail(OpenStatus::OlderFormat,
                    i18n::formatText(tdmText(30053, "The file \"%s\" is a Microsoft Access (Jet) "
                                                    "database of an older generation of budget "
                                                    "files. This version cannot open it."),
                                     {shown}));
    case FileKind::Other:
        return fail(
            OpenStatus::NotBudgetFile,
            i18n::formatText(tdmText(30054, "The file \"%s\" is not a budget file."), {shown}));
    case FileKind::Plain:
    case FileKind::Protected:
        break;
    }
    // A protected file without a password is reported as a wrong password without opening it,
    // which sends the caller to its password prompt.
    if (kind == FileKind::Protected && password.isEmpty()) {
        if (passwordFailed)
            *passwordFailed = true;
        return fail(OpenStatus::WrongPassword, tdmText(30055, "The password is not correct."));
    }

    try {
        db.open(fileName, false);
        // Between statements the file on disk is whole, so a copy of the closed file is too.
        sqlite3_busy_timeout(db.handle(), 5000);
        // The key goes in before the first read, so probeRead makes a wrong key fail here rather
        // than at some later statement.
        if (kind == FileKind::Protected)
            db.setKey(password);
        probeRead(db);
        if (isOtherProgramsDatabase(db)) {
            db.close();
            return fail(OpenStatus::NotBudgetFile,
                        i18n::formatText(tdmText(30104, "The file \"%s\" is a database of "
                                                        "another program, not a budget file."),
                                         {shown}));
        }
        // DELETE mode removes the journal at the end of each transaction, so no side file holds
        // committed data.
        db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.execute(QStringLiteral("PRAGMA synchronous = FULL"));
        // In EXCLUSIVE locking mode the engine keeps a lock once taken until the connection
        // closes, so this empty exclusive transaction takes the write lock now and keeps it while
        // this connection stays open.
        if (mode == OpenMode::Exclusive) {
            db.execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            db.execute(QStringLiteral("COMMIT"));
        }
    } catch (const DatabaseError& e) {
        db.close();
        // The mask takes the primary result code out of an extended one. On a protected file "not
        // a database" means the key was wrong; on a plain file the same code goes on to the damage
        // or failure message.
        if ((e.code() & 0xFF) == SQLITE_NOTADB && kind == FileKind::Protected) {
            if (passwordFailed)
                *passwordFailed = true;
            return fail(OpenStatus::WrongPassword, tdmText(30055, "The password is not correct."));
        }
        if (e.isDamage()) {
            return fail(OpenStatus::Damaged,
                        i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                         {shown, e.message()}));
        }
        return fail(
            OpenStatus::Failed,
            i18n::formatText(tdmText(30057, "The budget file \"%s\" could not be opened: %s"),
                             {shown, e.message()}));
    }
    return {OpenStatus::Ok, {}};
}

// Any earlier connection is closed first, and m_fileName and m_passwordFailed are set even when
// opening fails, so isPasswordFailed reports on this call.
OpenResult BudgetConnection::open(const QString& fileName, const QString& password, OpenMode mode) {
    close();
    m_fileName = fileName;
    const OpenResult opened = openBudgetFile(m_db, fileName, password, mode, &m_passwordFailed);
    // The engine opens a file it may not write read-only without a word; every later change
    // would fail, so the user hears it now.
    if (!opened.ok() || sqlite3_db_readonly(m_db.handle(), "main") != 1)
        return opened;
    // Closed again so that a file that cannot be written is never left open.
    close();
    const QString shown = QDir::toNativeSeparators(fileName);
    // errno is read only after access has failed, so it holds that call's error; EROFS means a
    // read-only mount, and any other reason is taken for missing permission.
    const bool readOnlyFileSystem =
        ::access(fileName.toLocal8Bit().constData(), W_OK) != 0 && errno == EROFS;
    return fail(OpenStatus::ReadOnly,
                readOnlyFileSystem
                    ? i18n::formatText(tdmText(30102, "The budget file \"%s\" lies on a "
                                                      "read-only file system and cannot be "
                                                      "changed."),
                                       {shown})
                    : i18n::formatText(tdmText(30101, "You have no permission to change the file "
                                                      "\"%s\". Open a copy you may change, or "
                                                      "ask for write permission."),
                                       {shown}));
}

void BudgetConnection::close() {
    m_db.close();
}

} // namespace quillory
