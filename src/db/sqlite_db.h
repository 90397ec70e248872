#pragma once
// RAII handles over the SQLite C API: one database connection and its prepared statements.

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace quillory {

// An error of the database engine, with its extended result code.
class TDBError : public std::runtime_error {
public:
    TDBError(int code, const QString& message);
    int Code() const { return FCode; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    int FCode;
};

class TSqliteStatement {
public:
    TSqliteStatement(sqlite3* db, const QString& sql);
    ~TSqliteStatement();
    TSqliteStatement(TSqliteStatement&& other) noexcept;
    TSqliteStatement& operator=(TSqliteStatement&&) = delete;
    TSqliteStatement(const TSqliteStatement&) = delete;

    // Parameters count from 1, or are named ":name".
    TSqliteStatement& Bind(int index, std::int64_t value);
    TSqliteStatement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
    TSqliteStatement& Bind(int index, double value);
    TSqliteStatement& Bind(int index, const QString& value); // a null QString binds NULL
    TSqliteStatement& BindNull(int index);
    int ParameterIndex(const char* name) const;

    // Advances to the next row; false when there is none (the statement is done).
    bool Step();
    // Runs a statement that returns no rows; the number of rows it changed.
    int Execute();
    void Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    QString Text(int column) const;

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};

class TSqliteDatabase {
public:
    TSqliteDatabase() = default;
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    // Opens or creates (create) the file; throws TDBError.
    void Open(const QString& fileName, bool create);
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    sqlite3* Handle() const { return FDb; }

    // Chooses the SQLCipher 4 scheme, then applies the key. An empty key leaves the file plain.
    void SetKey(const QString& password);
    // Encrypts, re-keys or (with an empty password) decrypts the open file in place.
    void Rekey(const QString& password);

    // Runs one statement that returns no rows; the number of rows it changed.
    int Execute(const QString& sql);
    TSqliteStatement Prepare(const QString& sql) const;
    // The first column of the first row, or nothing when there is no row.
    std::optional<std::int64_t> QueryInt(const QString& sql) const;

    [[noreturn]] void Throw(int code) const;

private:
    sqlite3* FDb = nullptr;
};

// RAII transaction: rolls back unless committed.
class TSqliteTransaction {
public:
    explicit TSqliteTransaction(TSqliteDatabase& db);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
    void Commit();

private:
    TSqliteDatabase& FDb;
    bool FDone = false;
};

// An identifier quoted for SQL text.
QString QuoteIdentifier(const QString& name);

} // namespace quillory
