#pragma once
// The schema check: compares a live budget file with the declared schema and issues the DDL
// that brings the file into line. Nothing is ever dropped but an index about to be recreated.

#include "db/schema_model.h"

#include <QStringList>

namespace quillory {

class TSqliteDatabase;

class TDBSchema {
public:
    virtual ~TDBSchema() = default;

    // Runs one statement that returns no rows; the number of rows affected.
    virtual int Execute(const QString& sql) = 0;
    // The file's own tables, system tables left out.
    virtual QStringList GetTableNames() = 0;
    virtual TNamedList<TTableStructure> GetTableStructures();
    virtual TNamedList<TFieldDescription> GetFieldNames(const QString& aTable) = 0;
    // The table's indexes, the primary key ("primarykey") included.
    virtual TNamedList<TIndexDescription> GetIndexNames(const QString& aTable) = 0;
    // Engine errors of the steps below travel to the caller; steps already run stay.
    virtual void PerformCheck(const TSchema& schema);
    virtual void AddDBField(const QString& aTableName, const TFieldDescription& fd) = 0;
    virtual void AdjustDBField(const QString& aTableName, const TFieldDescription& fd) = 0;
    virtual void AddDBIndex(const QString& aTableName, const TIndexDescription& id,
                            bool recreate) = 0;
    // Creates a declared table with its indexes; false on any error, which is not reported.
    virtual bool CreateTable(const TTableStructure& t) = 0;
};

// The check over a SQLite budget file.
class TSqliteDBSchema : public TDBSchema {
public:
    // A dry run records the statements the check would execute and executes none.
    explicit TSqliteDBSchema(TSqliteDatabase& db, bool dryRun = false);

    int Execute(const QString& sql) override;
    QStringList GetTableNames() override;
    TNamedList<TFieldDescription> GetFieldNames(const QString& aTable) override;
    TNamedList<TIndexDescription> GetIndexNames(const QString& aTable) override;
    void AddDBField(const QString& aTableName, const TFieldDescription& fd) override;
    // Rebuilds the table in one transaction with the column's new declaration, keeping every
    // row, value, other column, index and the auto-number sequence.
    void AdjustDBField(const QString& aTableName, const TFieldDescription& fd) override;
    void AddDBIndex(const QString& aTableName, const TIndexDescription& id, bool recreate) override;
    bool CreateTable(const TTableStructure& t) override;
    void DropDBIndex(const QString& aTableName, const QString& aIndexName);

    // Every statement this checker executed, in order.
    const QStringList& ExecutedStatements() const { return FExecuted; }

    static QString GetFieldClause(const TFieldDescription& aFieldDesc);
    // The declared type text of a column, as the field clause writes it.
    static QString GetFieldTypeText(const TFieldDescription& aFieldDesc);
    // Maps a live column's declared type to a column type; size is set for text columns.
    static TColumnType GetFieldType(const QString& declaredType, bool autoIncrementKey, int* size);
    static QString GetIndexExpression(const QString& fields);

private:
    TSqliteDatabase& FDb;
    bool FDryRun;
    QStringList FExecuted;
};

} // namespace quillory
