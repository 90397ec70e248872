/*
 * Wraps a SQLite connection, its prepared statements, key handling, a progress hook and an
 * immediate transaction guard. Every engine failure becomes a DatabaseError carrying the extended
 * code, because open turns extended codes on. A statement borrows the connection's handle and must
 * be finalized before the connection is closed for good.
 */
#include "db/sqlite_database.h"

#include <sqlite3.h>
#include <utility>

namespace quillory {

namespace {
// Prefers the connection's last message; without a connection only the code's generic text is
// available.
QString engineMessage(sqlite3* db, int code) {
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}
} // namespace

DatabaseError::DatabaseError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code) {}

bool DatabaseError::isBusy() const {
    // The low byte of an extended code is its primary code, so SQLITE_BUSY_SNAPSHOT also counts as
    // busy.
    return (m_code & 0xFF) == SQLITE_BUSY || (m_code & 0xFF) == SQLITE_LOCKED;
}

bool DatabaseError::isDamage() const {
    return (m_code & 0xFF) == SQLITE_CORRUPT || (m_code & 0xFF) == SQLITE_NOTADB;
}

bool DatabaseError::isDiskFull() const {
    // A write I/O error counts only as its exact extended code, not as any I/O error.
    return (m_code & 0xFF) == SQLITE_FULL || m_code == SQLITE_IOERR_WRITE;
}

// --- statement ---

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db) {
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr);
    // On failure the destructor never runs, so nothing is left to finalize.
    if (rc != SQLITE_OK)
        throw DatabaseError(sqlite3_extended_errcode(db), engineMessage(db, rc));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

static void checkBind(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, engineMessage(db, rc));
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    checkBind(m_db, sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    checkBind(m_db, sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& value) {
    // Only a null QString binds NULL; an empty non-null string binds empty text.
    if (value.isNull())
        return bindNull(index);
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because text is freed when this method
    // returns.
    checkBind(m_db, sqlite3_bind_text(m_stmt, index, text.constData(),
                                      static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    checkBind(m_db, sqlite3_bind_null(m_stmt, index));
    return *this;
}

int SqliteStatement::parameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(m_stmt, name);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DatabaseError(sqlite3_extended_errcode(m_db), engineMessage(m_db, rc));
}

int SqliteStatement::execute() {
    while (step()) {
    }
    // sqlite3_changes counts only the last INSERT, UPDATE or DELETE; after other statements it
    // reports an earlier count.
    return sqlite3_changes(m_db);
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
    // Clearing the bindings makes a reused statement start with every parameter NULL.
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its byte count, and a NULL column gives a null QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

// --- database ---

SqliteDatabase::~SqliteDatabase() {
    close();
}

void SqliteDatabase::open(const QString& fileName, bool create) {
    // Reopening releases the previous connection first.
    close();
    // A plain file name, never a URI: a path must not carry parameters into the engine.
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const QByteArray path = fileName.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(db, rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        // The engine can return a handle even on failure; the message and code are read from it
        // before it is released.
        sqlite3_close_v2(db);
        throw DatabaseError(code, message);
    }
    m_db = db;
    // Extended codes are what DatabaseError's busy, damage and disk-full checks mask down to.
    sqlite3_extended_result_codes(m_db, 1);
}

void SqliteDatabase::close() {
    if (m_db) {
        // Nulling the handle makes close safe to repeat, including from the destructor.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

namespace {
// The cipher is chosen on every connection before a key is applied.
void useSqlCipher4(sqlite3* db) {
    // A negative result from either call means the cipher cannot be selected, and no key is
    // applied.
    if (sqlite3mc_config(db, "cipher", sqlite3mc_cipher_index("sqlcipher")) < 0 ||
        sqlite3mc_config_cipher(db, "sqlcipher", "legacy", 4) < 0)
        throw DatabaseError(SQLITE_ERROR, QStringLiteral("The SQLCipher scheme is not available."));
}
} // namespace

void SqliteDatabase::setKey(const QString& password) {
    // An empty password applies no key and no cipher, so the file is opened as plain.
    if (password.isEmpty())
        return;
    useSqlCipher4(m_db);
    const QByteArray key = password.toUtf8();
    const int rc = sqlite3_key_v2(m_db, "main", key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        throw_KEYWORD(rc);
}

void SqliteDatabase::rekey(const QString& password) {
    // An empty password skips the cipher choice and removes encryption.
    if (!password.isEmpty())
        useSqlCipher4(m_db);
    const QByteArray key = password.toUtf8();
    const int rc = sqlite3_rekey_v2(m_db, "main", key.constData(), static_cast<int>(key.size()));
    // The rekey leaves no message on the connection ("not an error"): the code says why.
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

int SqliteDatabase::execute(const QString& sql) {
    return prepare(sql).execute();
}

SqliteStatement SqliteDatabase::prepare(const QString& sql) const {
    return SqliteStatement(m_db, sql);
}

std::optional<std::int64_t> SqliteDatabase::queryInt(const QString& sql) const {
    SqliteStatement st = prepare(sql);
    // Only the first row is read; a NULL value yields 0, and the statement is finalized on return.
    if (!st.step())
        return std::nullopt;
    return st.integer(0);
}

void SqliteDatabase::throw_KEYWORD(int code) const {
    // The connection's extended code is used when there is one, otherwise the code passed in.
    throw DatabaseError(m_db ? sqlite3_extended_errcode(m_db) : code, engineMessage(m_db, code));
}

// --- transaction ---

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db) {
    // IMMEDIATE takes the write lock at once, so a busy file fails here and not halfway through
    // the work.
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_done) {
        try {
            // A destructor must not throw, so a failed rollback is swallowed.
            m_db.execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
            // An engine that already rolled back on its own leaves nothing to undo.
        }
    }
}

void SqliteTransaction::commit() {
    m_db.execute(QStringLiteral("COMMIT"));
    // The flag is set only after COMMIT succeeds; a failed commit is still rolled back by the
    // destructor.
    m_done = true;
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    // Inner quotes are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace quillory

namespace quillory {

namespace {
// Engine steps between two reports: often enough for a smooth bar, rare enough to cost nothing.
constexpr int kStepsPerReport = 20000;
} // namespace

SqliteProgress::SqliteProgress(SqliteDatabase& db, ProgressCallback progress)
    : m_db(db), m_progress(std::move(progress)) {
    // Without a callback or an open connection no handler is installed, and the destructor removes
    // nothing.
    if (m_progress && m_db.handle())
        sqlite3_progress_handler(m_db.handle(), kStepsPerReport, &SqliteProgress::onStep, this);
}

SqliteProgress::~SqliteProgress() {
    if (m_progress && m_db.handle())
        sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
}

int SqliteProgress::onStep(void* self) {
    auto* progress = static_cast<SqliteProgress*>(self);
    progress->m_steps += kStepsPerReport;
    // The callback receives the running total, for example 60000 on the third report, with 0 as
    // the total. After a refusal it is not called again.
    if (!progress->m_stopped && !progress->m_progress(progress->m_steps, 0))
        progress->m_stopped = true;
    // A non-zero return interrupts the statement, whose step then throws.
    return progress->m_stopped ? 1 : 0;
}

} // namespace quillory
