#pragma once
// The schema check: compares a live budget file with the declared schema and issues the DDL
// that brings the file into line. Nothing is ever dropped but an index about to be recreated.

#include "db/schema_model.h"

#include <QStringList>

namespace quillory {

class SqliteDatabase;

class DatabaseSchema {
public:
    virtual ~DatabaseSchema() = default;

    // Runs one statement that returns no rows; the number of rows affected.
    virtual int execute(const QString& sql) = 0;
    // The file's own tables, system tables left out.
    virtual QStringList getTableNames() = 0;
    virtual NamedList<TableStructure> getTableStructures();
    virtual NamedList<FieldDescription> getFieldNames(const QString& table) = 0;
    // The table's indexes, the primary key ("primarykey") included.
    virtual NamedList<IndexDescription> getIndexNames(const QString& table) = 0;
    // Engine errors of the steps below travel to the caller; steps already run stay.
    virtual void performCheck(const Schema& schema);
    virtual void addDbField(const QString& tableName, const FieldDescription& fd) = 0;
    virtual void adjustDbField(const QString& tableName, const FieldDescription& fd) = 0;
    virtual void addDbIndex(const QString& tableName, const IndexDescription& id,
                            bool recreate) = 0;
    // Creates a declared table with its indexes; false on any error, which is not reported.
    virtual bool createTable(const TableStructure& t) = 0;
};

// The check over a SQLite budget file.
class SchemaChecker : public DatabaseSchema {
public:
    // A dry run records the statements the check would execute and executes none.
    explicit SchemaChecker(SqliteDatabase& db, bool dryRun = false);

    int execute(const QString& sql) override;
    QStringList getTableNames() override;
    NamedList<FieldDescription> getFieldNames(const QString& table) override;
    NamedList<IndexDescription> getIndexNames(const QString& table) override;
    void addDbField(const QString& tableName, const FieldDescription& fd) override;
    // Rebuilds the table in one transaction with the column's new declaration, keeping every
    // row, value, other column, index and the auto-number sequence.
    void adjustDbField(const QString& tableName, const FieldDescription& fd) override;
    void addDbIndex(const QString& tableName, const IndexDescription& id, bool recreate) override;
    bool createTable(const TableStructure& t) override;
    void dropDbIndex(const QString& tableName, const QString& indexName);

    // Every statement this checker executed, in order.
    const QStringList& executedStatements() const { return m_executed; }

    static QString fieldClause(const FieldDescription& fieldDesc);
    // The declared type text of a column, as the field clause writes it.
    static QString fieldTypeText(const FieldDescription& fieldDesc);
    // Maps a live column's declared type to a column type; size is set for text columns.
    static ColumnType fieldType(const QString& declaredType, bool autoIncrementKey, int* size);
    static QString indexExpression(const QString& fields);

private:
    SqliteDatabase& m_db;
    bool m_dryRun;
    QStringList m_executed;
};

// The engine's integrity check: "ok" alone when the file is sound.
QStringList integrityFindings(SqliteDatabase& db);

} // namespace quillory
