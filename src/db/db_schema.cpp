#include "db/db_schema.h"

#include "db/sqlite_db.h"

#include <QRegularExpression>

namespace quillory {

// --- the check ---

TNamedList<TTableStructure> TDBSchema::GetTableStructures() {
    // One entry per live table, with its fields and indexes as the overridden getters report them,
    // names lowercased.
    TNamedList<TTableStructure> tables;
    for (const QString& name : GetTableNames())
        tables.Append(TTableStructure{name, GetFieldNames(name), GetIndexNames(name)});
    return tables;
}

void TDBSchema::PerformCheck(const TSchema& schema) {
    const TNamedList<TTableStructure> live = GetTableStructures();
    for (const TTableStructure& declared : schema.Tables) {
        const TTableStructure* liveTable = live.Find(declared.Name);
        // A missing table is created whole, indexes included, and needs no field or index
        // comparison.
        if (!liveTable) {
            CreateTable(declared);
            continue;
        }
        for (const TFieldDescription& field : declared.Fields) {
            const TFieldDescription* liveField = liveTable->Fields.Find(field.Name);
            // Size is compared only for text columns. A FLOAT column with a different size is left
            // alone, while a FLOAT that became MONEY is rebuilt.
            if (!liveField)
                AddDBField(liveTable->Name, field);
            else if (liveField->FieldType != field.FieldType ||
                     (field.FieldType == TColumnType::ctString && liveField->Size != field.Size))
                AdjustDBField(liveTable->Name, field);
        }
        for (const TIndexDescription& index : declared.Indexes) {
            const TIndexDescription* liveIndex = liveTable->Indexes.Find(index.Name);
            // An index is recreated only when its column list differs; extra live indexes that are
            // not declared stay.
            if (!liveIndex)
                AddDBIndex(liveTable->Name, index, false);
            else if (liveIndex->Definition != index.Definition)
                AddDBIndex(liveTable->Name, index, true);
        }
    }
}

// --- SQLite ---

namespace {
// Name under which the row-id primary key is reported; it is not an index in the engine, so it is
// never dropped.
const QString kPrimaryKey = QStringLiteral("primarykey");

// Looks for AUTOINCREMENT anywhere in the table's CREATE text, ignoring case. A table with no row
// in sqlite_schema gives false.
bool HasAutoIncrement(const TSqliteDatabase& db, const QString& table) {
    TSqliteStatement st = db.Prepare(
        QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"));
    st.Bind(1, table);
    return st.Step() && st.Text(0).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
}

struct TLiveColumn {
    QString Name;
    QString Type;
    bool NotNull = false;
    // A null QString, not an empty one, so a column with an empty-string default keeps that
    // default when the table is rebuilt.
    QString Default; // null when the column has none
    // Position of the column in the primary key: 0 when it is not part of it, 1 for the first key
    // column.
    int PrimaryKey = 0;
};

std::vector<TLiveColumn> LiveColumns(const TSqliteDatabase& db, const QString& table) {
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid"));
    st.Bind(1, table);
    std::vector<TLiveColumn> columns;
    while (st.Step())
        columns.push_back(TLiveColumn{st.Text(0), st.Text(1), st.Int(2) != 0,
                                      st.IsNull(3) ? QString() : st.Text(3),
                                      static_cast<int>(st.Int(4))});
    return columns;
}
} // namespace

// Only a reference to the database is kept; the database must outlive this checker.
TSqliteDBSchema::TSqliteDBSchema(TSqliteDatabase& db, bool dryRun) : FDb(db), FDryRun(dryRun) {}

int TSqliteDBSchema::Execute(const QString& sql) {
    // Every statement is recorded, whether or not it is executed. A dry run executes none and
    // reports 0 rows affected.
    FExecuted.append(sql);
    return FDryRun ? 0 : FDb.Execute(sql);
}

QStringList TSqliteDBSchema::GetTableNames() {
    // The underscore is escaped because in LIKE it matches any character. Unescaped, a table such
    // as "sqliteXdata" would be left out too.
    TSqliteStatement st = FDb.Prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (st.Step())
        names.append(st.Text(0));
    return names;
}

TNamedList<TFieldDescription> TSqliteDBSchema::GetFieldNames(const QString& aTable) {
    const bool autoIncrement = HasAutoIncrement(FDb, aTable);
    TNamedList<TFieldDescription> fields;
    for (const TLiveColumn& c : LiveColumns(FDb, aTable)) {
        int size = 0;
        // Only the first key column of a table declared with AUTOINCREMENT counts as an
        // auto-number; any other INTEGER column is a long integer.
        const TColumnType type = GetFieldType(c.Type, autoIncrement && c.PrimaryKey == 1, &size);
        // Names are lowercased so they compare with the declared names whatever case the file
        // uses.
        fields.Append(TFieldDescription{c.Name.toLower(), type, size, 0});
    }
    return fields;
}

TNamedList<TIndexDescription> TSqliteDBSchema::GetIndexNames(const QString& aTable) {
    TNamedList<TIndexDescription> indexes;
    // An INTEGER PRIMARY KEY is the row id itself; it stands for the engine's primary key index.
    for (const TLiveColumn& c : LiveColumns(FDb, aTable))
        if (c.PrimaryKey == 1 &&
            c.Type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
            indexes.Append(TIndexDescription{kPrimaryKey, c.Name.toLower()});

    TSqliteStatement list =
        FDb.Prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1) ORDER BY seq DESC"));
    list.Bind(1, aTable);
    TSqliteStatement info = FDb.Prepare(
        QStringLiteral("SELECT ifnull(name, '') FROM pragma_index_info(?1) ORDER BY seqno"));
    while (list.Step()) {
        const QString name = list.Text(0);
        // One prepared info statement is reused for every index, so it is reset and bound again
        // for each one.
        info.Reset();
        info.Bind(1, name);
        QStringList columns;
        while (info.Step())
            columns.append(info.Text(0));
        indexes.Append(TIndexDescription{
            name.toLower(), GetIndexExpression(columns.join(QLatin1Char(';'))).toLower()});
    }
    return indexes;
}

void TSqliteDBSchema::AddDBField(const QString& aTableName, const TFieldDescription& fd) {
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(QuoteIdentifier(aTableName), GetFieldClause(fd)));
}

void TSqliteDBSchema::AdjustDBField(const QString& aTableName, const TFieldDescription& fd) {
    // Column lists, the sequence and dependent objects are all read before anything is dropped,
    // because dropping the table removes its indexes, triggers and sequence row.
    const std::vector<TLiveColumn> columns = LiveColumns(FDb, aTableName);
    const bool autoIncrement = HasAutoIncrement(FDb, aTableName);
    int keyColumns = 0;
    for (const TLiveColumn& c : columns)
        keyColumns += c.PrimaryKey > 0 ? 1 : 0;

    QStringList definitions, names, values;
    QStringList compositeKey;
    for (const TLiveColumn& c : columns) {
        const QString quoted = QuoteIdentifier(c.Name);
        names.append(quoted);
        if (c.Name.compare(fd.Name, Qt::CaseInsensitive) != 0) {
            QString def = quoted + QLatin1Char(' ') + c.Type;
            // A single key column keeps its key inline, so an INTEGER key stays the row id and
            // keeps AUTOINCREMENT. Several key columns become one table-level PRIMARY KEY clause,
            // listed in column order.
            if (keyColumns == 1 && c.PrimaryKey == 1)
                def += autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                     : QStringLiteral(" PRIMARY KEY");
            if (c.NotNull)
                def += QStringLiteral(" NOT NULL");
            if (!c.Default.isNull())
                def += QStringLiteral(" DEFAULT ") + c.Default;
            definitions.append(def);
            values.append(quoted);
        } else {
            // The changed column takes only the declared type text; its NOT NULL and DEFAULT are
            // not carried over.
            definitions.append(quoted + QLatin1Char(' ') + GetFieldTypeText(fd));
            int oldSize = 0;
            const TColumnType oldType =
                GetFieldType(c.Type, autoIncrement && c.PrimaryKey == 1, &oldSize);
            // Amounts change unit between a floating column and the ten-thousandths of MONEY.
            if (fd.FieldType == TColumnType::ctCurrency && oldType == TColumnType::ctNumber)
                values.append(QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN "
                                             "CAST(round(%1 * 10000) AS INTEGER) ELSE %1 END")
                                  .arg(quoted));
            else if (fd.FieldType == TColumnType::ctNumber && oldType == TColumnType::ctCurrency)
                values.append(QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN "
                                             "%1 / 10000.0 ELSE %1 END")
                                  .arg(quoted));
            else
                values.append(quoted);
        }
        // A column is added to the composite key whether or not it is the one that changed.
        if (keyColumns > 1 && c.PrimaryKey > 0)
            compositeKey.append(quoted);
    }
    if (!compositeKey.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(compositeKey.join(u',')));

    QStringList dependents; // indexes and triggers, recreated from their own text
    {
        TSqliteStatement st = FDb.Prepare(
            QStringLiteral("SELECT sql FROM sqlite_schema WHERE tbl_name = ?1 AND type IN "
                           "('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"));
        st.Bind(1, aTableName);
        while (st.Step())
            dependents.append(st.Text(0));
    }
    std::optional<std::int64_t> sequence;
    // sqlite_sequence exists only once some table in the file uses AUTOINCREMENT, so it is checked
    // before it is queried.
    if (FDb.QueryInt(QStringLiteral(
            "SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_sequence'")) == 1) {
        TSqliteStatement st =
            FDb.Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        st.Bind(1, aTableName);
        if (st.Step())
            sequence = st.Int(0);
    }

    const QString table = QuoteIdentifier(aTableName);
    // A dry run records one descriptive statement in place of the rebuild and touches nothing.
    if (FDryRun) {
        Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(table, GetFieldClause(fd)));
        return;
    }
    const QString rebuilt = QuoteIdentifier(QStringLiteral("quillory_rebuild_") + aTableName);
    // The rebuild runs in one transaction; an exception from any step leaves before Commit.
    TSqliteTransaction transaction(FDb);
    // The copy is created under a temporary name next to the table, filled, and then renamed to
    // the old name once the old table is gone.
    Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(rebuilt, definitions.join(u',')));
    Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(rebuilt, names.join(u','), values.join(u','), table));
    Execute(QStringLiteral("DROP TABLE %1").arg(table));
    Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table));
    // Indexes and triggers are run again from their saved CREATE text, after the rename, so they
    // attach to the rebuilt table.
    for (const QString& sql : dependents)
        Execute(sql);
    if (sequence) {
        // Dropping the table forgot its sequence; ids of deleted rows must stay unused.
        TSqliteStatement st = FDb.Prepare(
            QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        // The saved value is restored only if it is higher. For example, a saved 57 with copied
        // ids up to 40 gives 57. When the table has no row yet, one is inserted. These statements
        // bypass Execute and do not appear in ExecutedStatements.
        st.Bind(1, aTableName).Bind(2, *sequence);
        if (st.Execute() == 0) {
            TSqliteStatement insert = FDb.Prepare(
                QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
            insert.Bind(1, aTableName).Bind(2, *sequence);
            insert.Execute();
        }
    }
    // The rebuild must not leave any foreign key violation anywhere in the file; if one appears,
    // the error is thrown and Commit is never reached.
    if (FDb.QueryInt(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")).value_or(0) !=
        0)
        throw TDBError(19,
                       QStringLiteral("Rebuilding table %1 broke a foreign key.").arg(aTableName));
    transaction.Commit();
}

void TSqliteDBSchema::AddDBIndex(const QString& aTableName, const TIndexDescription& id,
                                 bool recreate) {
    // A failed drop is ignored, for example when the index does not exist.
    if (recreate) {
        try {
            DropDBIndex(aTableName, id.Name);
        } catch (const TDBError&) {
            // The creation below reports what matters.
        }
    }
    Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                .arg(id.Name, QuoteIdentifier(aTableName), id.Definition));
}

void TSqliteDBSchema::DropDBIndex(const QString&, const QString& aIndexName) {
    // The row-id key has no index of its own to drop.
    if (aIndexName.compare(kPrimaryKey, Qt::CaseInsensitive) == 0)
        return;
    Execute(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(aIndexName)));
}

bool TSqliteDBSchema::CreateTable(const TTableStructure& t) {
    // A table with no fields is not created and no statement is issued.
    if (t.Fields.Count() == 0)
        return false;
    QStringList clauses;
    for (const TFieldDescription& field : t.Fields)
        clauses.append(GetFieldClause(field));
    try {
        // Errors stop the loop at the first failing statement; anything created before it stays.
        Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.Name, clauses.join(u',')));
        for (const TIndexDescription& index : t.Indexes)
            Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(index.Name, t.Name, index.Definition));
    } catch (const TDBError&) {
        return false; // the next check completes a half-created table
    }
    return true;
}

QString TSqliteDBSchema::GetFieldClause(const TFieldDescription& aFieldDesc) {
    return aFieldDesc.Name + QLatin1Char(' ') + GetFieldTypeText(aFieldDesc);
}

QString TSqliteDBSchema::GetFieldTypeText(const TFieldDescription& aFieldDesc) {
    switch (aFieldDesc.FieldType) {
    case TColumnType::ctAutoNumber:
        // An auto-number is the row-id key itself; this text already carries the whole key clause.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case TColumnType::ctLongInteger:
        return QStringLiteral("INTEGER");
    case TColumnType::ctByte:
        return QStringLiteral("TINYINT");
    case TColumnType::ctNumber:
        return QStringLiteral("FLOAT");
    case TColumnType::ctCurrency:
        return QStringLiteral("MONEY");
    case TColumnType::ctString:
        return QStringLiteral("TEXT(%1)").arg(aFieldDesc.Size);
    case TColumnType::ctDateTime:
        return QStringLiteral("DATETIME");
    case TColumnType::ctUnknown:
        break;
    }
    // A type with no mapping is written as TEXT(10).
    return QStringLiteral("TEXT(10)");
}

TColumnType TSqliteDBSchema::GetFieldType(const QString& declaredType, bool autoIncrementKey,
                                          int* size) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z][A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    *size = 0;
    const QRegularExpressionMatch m = pattern.match(declaredType);
    // Text the pattern does not match, an empty type among it, is unknown.
    if (!m.hasMatch())
        return TColumnType::ctUnknown;
    const QString base = m.captured(1).toUpper();
    const bool hasLength = !m.captured(2).isEmpty();
    // Checked before the other INTEGER mappings, so an auto-number key is never reported as a long
    // integer.
    if (base == u"INTEGER" && autoIncrementKey)
        return TColumnType::ctAutoNumber;
    static const QStringList texts = {QStringLiteral("TEXT"),
                                      QStringLiteral("VARCHAR"),
                                      QStringLiteral("NVARCHAR"),
                                      QStringLiteral("CHAR"),
                                      QStringLiteral("NCHAR"),
                                      QStringLiteral("CHARACTER"),
                                      QStringLiteral("VARYING CHARACTER"),
                                      QStringLiteral("NATIVE CHARACTER")};
    if (texts.contains(base)) {
        if (!hasLength)
            return TColumnType::ctUnknown; // unbounded text, the engine's long text
        *size = m.captured(2).toInt();
        return TColumnType::ctString;
    }
    if (base == u"TINYINT" || base == u"SMALLINT" || base == u"INT2" || base == u"BYTE")
        return TColumnType::ctByte;
    if (base == u"INTEGER" || base == u"INT" || base == u"MEDIUMINT" || base == u"INT4" ||
        base == u"LONG")
        return TColumnType::ctLongInteger;
    if (base == u"FLOAT" || base == u"REAL" || base == u"DOUBLE" || base == u"DOUBLE PRECISION")
        return TColumnType::ctNumber;
    if (base == u"MONEY" || base == u"CURRENCY" || base == u"DECIMAL" || base == u"NUMERIC")
        return TColumnType::ctCurrency;
    if (base == u"DATETIME" || base == u"DATE" || base == u"TIME" || base == u"TIMESTAMP")
        return TColumnType::ctDateTime;
    return TColumnType::ctUnknown;
}

QString TSqliteDBSchema::GetIndexExpression(const QString& fields) {
    // Example: "account;day" becomes "account,day".
    QString definition = fields;
    definition.replace(QLatin1Char(';'), QLatin1Char(','));
    return definition;
}

} // namespace quillory
