/*
 * Gives RAII ownership of a SQLite connection, its prepared statements and an immediate
 * transaction, and maps every engine failure to TDBError with an extended code. Open enables
 * extended codes for the connection. Statements hold the raw handle they were prepared on, so they
 * must be finalized before the connection is closed for good.
 */
#include "db/sqlite_db.h"

#include <sqlite3.h>
#include <utility>

namespace quillory {

namespace {
// Uses the connection's last message when a handle exists, otherwise the generic text for the
// code.
QString EngineMessage(sqlite3* db, int code) {
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}
} // namespace

TDBError::TDBError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), FCode(code) {}

// --- statement ---

TSqliteStatement::TSqliteStatement(sqlite3* db, const QString& sql) : FDb(db) {
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &FStmt, nullptr);
    // A failed prepare throws before the destructor exists, leaving nothing to finalize.
    if (rc != SQLITE_OK)
        throw TDBError(sqlite3_extended_errcode(db), EngineMessage(db, rc));
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(FStmt);
}

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : FDb(other.FDb), FStmt(std::exchange(other.FStmt, nullptr)) {}

static void CheckBind(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw TDBError(rc, EngineMessage(db, rc));
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::int64_t value) {
    CheckBind(FDb, sqlite3_bind_int64(FStmt, index, value));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, double value) {
    CheckBind(FDb, sqlite3_bind_double(FStmt, index, value));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, const QString& value) {
    // A null QString binds NULL, while an empty but non-null one binds empty text.
    if (value.isNull())
        return BindNull(index);
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes the engine keep its own copy of the local UTF-8 buffer.
    CheckBind(FDb, sqlite3_bind_text(FStmt, index, text.constData(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT));
    return *this;
}

TSqliteStatement& TSqliteStatement::BindNull(int index) {
    CheckBind(FDb, sqlite3_bind_null(FStmt, index));
    return *this;
}

int TSqliteStatement::ParameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(FStmt, name);
}

bool TSqliteStatement::Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw TDBError(sqlite3_extended_errcode(FDb), EngineMessage(FDb, rc));
}

int TSqliteStatement::Execute() {
    while (Step()) {
    }
    // Rows are discarded. The count reflects the most recent INSERT, UPDATE or DELETE on the
    // connection.
    return sqlite3_changes(FDb);
}

void TSqliteStatement::Reset() {
    sqlite3_reset(FStmt);
    // After clearing, every parameter of the reused statement is NULL until it is bound again.
    sqlite3_clear_bindings(FStmt);
}

int TSqliteStatement::ColumnCount() const {
    return sqlite3_column_count(FStmt);
}

bool TSqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

std::int64_t TSqliteStatement::Int(int column) const {
    return sqlite3_column_int64(FStmt, column);
}

double TSqliteStatement::Real(int column) const {
    return sqlite3_column_double(FStmt, column);
}

QString TSqliteStatement::Text(int column) const {
    // A NULL column gives a null pointer and so a null QString; the byte count is read after the
    // text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column));
}

// --- database ---

TSqliteDatabase::~TSqliteDatabase() {
    Close();
}

void TSqliteDatabase::Open(const QString& fileName, bool create) {
    // Any previous connection is released before a new one replaces it.
    Close();
    // A plain file name, never a URI: a path must not carry parameters into the engine.
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const QByteArray path = fileName.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = EngineMessage(db, rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        // A handle may exist even when opening fails, so it is read for the message and then
        // released.
        sqlite3_close_v2(db);
        throw TDBError(code, message);
    }
    FDb = db;
    // Extended codes from here on give callers finer errors than the primary codes.
    sqlite3_extended_result_codes(FDb, 1);
}

void TSqliteDatabase::Close() {
    if (FDb) {
        // Resetting the handle lets Close run again without effect.
        sqlite3_close_v2(FDb);
        FDb = nullptr;
    }
}

namespace {
// The cipher is chosen on every connection before a key is applied.
void UseSqlCipher4(sqlite3* db) {
    // The cipher must be selected before a key is set, and a negative result aborts.
    if (sqlite3mc_config(db, "cipher", sqlite3mc_cipher_index("sqlcipher")) < 0 ||
        sqlite3mc_config_cipher(db, "sqlcipher", "legacy", 4) < 0)
        throw TDBError(SQLITE_ERROR, QStringLiteral("The SQLCipher scheme is not available."));
}
} // namespace

void TSqliteDatabase::SetKey(const QString& password) {
    // No key is applied for an empty password, so the file stays plain.
    if (password.isEmpty())
        return;
    UseSqlCipher4(FDb);
    const QByteArray key = password.toUtf8();
    const int rc = sqlite3_key_v2(FDb, "main", key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        Throw(rc);
}

void TSqliteDatabase::Rekey(const QString& password) {
    // The cipher is chosen only when encrypting or re-keying; an empty password decrypts.
    if (!password.isEmpty())
        UseSqlCipher4(FDb);
    const QByteArray key = password.toUtf8();
    const int rc = sqlite3_rekey_v2(FDb, "main", key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        Throw(rc);
}

int TSqliteDatabase::Execute(const QString& sql) {
    return Prepare(sql).Execute();
}

TSqliteStatement TSqliteDatabase::Prepare(const QString& sql) const {
    return TSqliteStatement(FDb, sql);
}

std::optional<std::int64_t> TSqliteDatabase::QueryInt(const QString& sql) const {
    TSqliteStatement st = Prepare(sql);
    // Returns nothing when there are no rows; further rows are ignored.
    if (!st.Step())
        return std::nullopt;
    return st.Int(0);
}

void TSqliteDatabase::Throw(int code) const {
    // The connection's extended code is preferred over the code given, when a connection is open.
    throw TDBError(FDb ? sqlite3_extended_errcode(FDb) : code, EngineMessage(FDb, code));
}

// --- transaction ---

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db) : FDb(db) {
    // IMMEDIATE acquires the write lock up front, so contention is reported at construction.
    FDb.Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

TSqliteTransaction::~TSqliteTransaction() {
    if (!FDone) {
        try {
            // Errors are swallowed because destructors must not throw.
            FDb.Execute(QStringLiteral("ROLLBACK"));
        } catch (const TDBError&) {
            // An engine that already rolled back on its own leaves nothing to undo.
        }
    }
}

void TSqliteTransaction::Commit() {
    FDb.Execute(QStringLiteral("COMMIT"));
    // Set only after a successful COMMIT, so a failed commit still rolls back on destruction.
    FDone = true;
}

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    // Embedded double quotes are doubled, so my"col becomes "my""col".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace quillory
