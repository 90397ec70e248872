#pragma once
// RAII handles over the SQLite C API: one database connection and its prepared statements.

#include "model/progress.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace quillory {

// An error of the database engine, with its extended result code.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    // Another connection held the file longer than the busy timeout.
    bool isBusy() const;
    // The disk had no room for the change.
    bool isDiskFull() const;
    // The file's content is not what the engine wrote.
    bool isDamage() const;

private:
    int m_code;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;

    // Parameters count from 1, or are named ":name".
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, int value) { return bind(index, std::int64_t{value}); }
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, const QString& value); // a null QString binds NULL
    SqliteStatement& bindNull(int index);
    int parameterIndex(const char* name) const;

    // Advances to the next row; false when there is none (the statement is done).
    bool step();
    // Runs a statement that returns no rows; the number of rows it changed.
    int execute();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens or creates (create) the file; throws DatabaseError.
    void open(const QString& fileName, bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // Chooses the SQLCipher 4 scheme, then applies the key. An empty key leaves the file plain.
    void setKey(const QString& password);
    // Encrypts, re-keys or (with an empty password) decrypts the open file in place.
    void rekey(const QString& password);

    // Runs one statement that returns no rows; the number of rows it changed.
    int execute(const QString& sql);
    SqliteStatement prepare(const QString& sql) const;
    // The first column of the first row, or nothing when there is no row.
    std::optional<std::int64_t> queryInt(const QString& sql) const;

    [[noreturn]] void throw_KEYWORD(int code) const;

private:
    sqlite3* m_db = nullptr;
};

// While it lives, progress hears from the engine every few thousand steps of db's statements
// (total unknown: 0); a false answer interrupts the running statement, which then throws.
class SqliteProgress {
public:
    SqliteProgress(SqliteDatabase& db, ProgressCallback progress);
    ~SqliteProgress();
    SqliteProgress(const SqliteProgress&) = delete;
    SqliteProgress& operator=(const SqliteProgress&) = delete;
    // Whether progress asked to stop.
    bool stopped() const { return m_stopped; }

private:
    static int onStep(void* self);

    SqliteDatabase& m_db;
    ProgressCallback m_progress;
    qint64 m_steps = 0;
    bool m_stopped = false;
};

// RAII transaction: rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& m_db;
    bool m_done = false;
};

// An identifier quoted for SQL text.
QString quoteIdentifier(const QString& name);

} // namespace quillory
