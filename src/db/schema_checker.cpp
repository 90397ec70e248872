/*
 * Compares a declared Schema with the tables, columns and indexes of the open SQLite file and
 * issues statements to close the gap. performCheck reads the live structure through getTableNames,
 * getFieldNames and getIndexNames. It then creates missing tables, adds missing columns, rebuilds
 * tables whose column type or text size differs, and creates or recreates indexes whose definition
 * differs. Each statement goes through SchemaChecker::execute, which records it in m_executed and,
 * in dry-run mode, does not run it. integrityFindings stands apart and returns the lines of the
 * engine's integrity check.
 */
#include "db/schema_checker.h"

#include "db/sqlite_database.h"

#include <QRegularExpression>

namespace quillory {

// --- the check ---

NamedList<TableStructure> DatabaseSchema::getTableStructures() {
    NamedList<TableStructure> tables;
    for (const QString& name : getTableNames())
        tables.append(TableStructure{name, getFieldNames(name), getIndexNames(name)});
    return tables;
}

// Only adds and changes: live tables, columns and indexes the schema does not declare stay in
// place. A String column is compared by size as well, other columns by type alone.
void DatabaseSchema::performCheck(const Schema& schema) {
    const NamedList<TableStructure> live = getTableStructures();
    for (const TableStructure& declared : schema.tables) {
        const TableStructure* liveTable = live.find(declared.name);
        // createTable adds the table's declared indexes too, which is why the loops below are
        // skipped.
        if (!liveTable) {
            createTable(declared);
            continue;
        }
        for (const FieldDescription& field : declared.fields) {
            const FieldDescription* liveField = liveTable->fields.find(field.name);
            if (!liveField)
                addDbField(liveTable->name, field);
            else if (liveField->fieldType != field.fieldType ||
                     (field.fieldType == ColumnType::String && liveField->size != field.size))
                adjustDbField(liveTable->name, field);
        }
        for (const IndexDescription& index : declared.indexes) {
            const IndexDescription* liveIndex = liveTable->indexes.find(index.name);
            if (!liveIndex)
                addDbIndex(liveTable->name, index, false);
            else if (liveIndex->definition != index.definition)
                addDbIndex(liveTable->name, index, true);
        }
    }
}

// --- SQLite ---

namespace {
// The name under which an INTEGER PRIMARY KEY appears among the indexes; dropDbIndex never drops
// it.
const QString kPrimaryKey = QStringLiteral("primarykey");

// Searches the stored CREATE text anywhere for the word, ignoring case; a table with no row in
// sqlite_schema gives false.
bool hasAutoIncrement(const SqliteDatabase& db, const QString& table) {
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"));
    st.bind(1, table);
    return st.step() && st.text(0).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
}

struct LiveColumn {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue; // null when the column has none
    // The column's place within the primary key (1 for the first key column), or 0 if it is not
    // part of the key.
    int primaryKey = 0;
};

// Columns come in cid order, which is the order of the table definition.
std::vector<LiveColumn> liveColumns(const SqliteDatabase& db, const QString& table) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid"));
    st.bind(1, table);
    std::vector<LiveColumn> columns;
    while (st.step())
        columns.push_back(LiveColumn{st.text(0), st.text(1), st.integer(2) != 0,
                                     st.isNull(3) ? QString() : st.text(3),
                                     static_cast<int>(st.integer(4))});
    return columns;
}
} // namespace

SchemaChecker::SchemaChecker(SqliteDatabase& db, bool dryRun) : m_db(db), m_dryRun(dryRun) {}

int SchemaChecker::execute(const QString& sql) {
    // The statement is recorded before it runs, so one that throws is still in m_executed; in
    // dry-run mode the result is 0.
    m_executed.append(sql);
    return m_dryRun ? 0 : m_db.execute(sql);
}

QStringList SchemaChecker::getTableNames() {
    // The ESCAPE is needed because _ is a LIKE wildcard; without it, names such as "sqliteX" would
    // also be left out.
    SqliteStatement st = m_db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names.append(st.text(0));
    return names;
}

NamedList<FieldDescription> SchemaChecker::getFieldNames(const QString& table) {
    const bool autoIncrement = hasAutoIncrement(m_db, table);
    NamedList<FieldDescription> fields;
    for (const LiveColumn& c : liveColumns(m_db, table)) {
        int size = 0;
        // Only the first key column of a table with AUTOINCREMENT reads as AutoNumber; names are
        // lowered for comparison with the schema.
        const ColumnType type = fieldType(c.type, autoIncrement && c.primaryKey == 1, &size);
        fields.append(FieldDescription{c.name.toLower(), type, size, 0});
    }
    return fields;
}

NamedList<IndexDescription> SchemaChecker::getIndexNames(const QString& table) {
    NamedList<IndexDescription> indexes;
    // An INTEGER PRIMARY KEY is the row id itself; it stands for the engine's primary key index.
    for (const LiveColumn& c : liveColumns(m_db, table))
        if (c.primaryKey == 1 &&
            c.type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
            indexes.append(IndexDescription{kPrimaryKey, c.name.toLower()});

    SqliteStatement list =
        m_db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1) ORDER BY seq DESC"));
    list.bind(1, table);
    SqliteStatement info = m_db.prepare(
        QStringLiteral("SELECT ifnull(name, '') FROM pragma_index_info(?1) ORDER BY seqno"));
    while (list.step()) {
        const QString name = list.text(0);
        // One statement is reused for every index, so it is reset before each rebinding.
        info.reset();
        info.bind(1, name);
        QStringList columns;
        while (info.step())
            columns.append(info.text(0));
        // For example, columns tdate and tid give "tdate,tid", so a declared definition compares
        // equal only when written lowercase, with commas and no spaces.
        indexes.append(IndexDescription{name.toLower(),
                                        indexExpression(columns.join(QLatin1Char(';'))).toLower()});
    }
    return indexes;
}

void SchemaChecker::addDbField(const QString& tableName, const FieldDescription& fd) {
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(quoteIdentifier(tableName), fieldClause(fd)));
}

// Changing a column's type means copying the table: a new table with the same columns, only fd's
// column taking fieldTypeText(fd), is filled from the old one, which is then dropped and the copy
// renamed. The changed column keeps only that type text; its NOT NULL, DEFAULT and key clauses are
// not copied.
void SchemaChecker::adjustDbField(const QString& tableName, const FieldDescription& fd) {
    const std::vector<LiveColumn> columns = liveColumns(m_db, tableName);
    const bool autoIncrement = hasAutoIncrement(m_db, tableName);
    // With one key column, the key stays inline on that column; with several, a table-level
    // PRIMARY KEY (a,b) is appended instead.
    int keyColumns = 0;
    for (const LiveColumn& c : columns)
        keyColumns += c.primaryKey > 0 ? 1 : 0;

    QStringList definitions, names, values;
    QStringList compositeKey;
    for (const LiveColumn& c : columns) {
        const QString quoted = quoteIdentifier(c.name);
        names.append(quoted);
        if (c.name.compare(fd.name, Qt::CaseInsensitive) != 0) {
            QString def = quoted + QLatin1Char(' ') + c.type;
            if (keyColumns == 1 && c.primaryKey == 1)
                def += autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                     : QStringLiteral(" PRIMARY KEY");
            if (c.notNull)
                def += QStringLiteral(" NOT NULL");
            if (!c.defaultValue.isNull())
                def += QStringLiteral(" DEFAULT ") + c.defaultValue;
            definitions.append(def);
            values.append(quoted);
        } else {
            definitions.append(quoted + QLatin1Char(' ') + fieldTypeText(fd));
            // The old type is parsed the same way getFieldNames parses it. In the conversions
            // below, 12.5 in a FLOAT column is copied into MONEY as 125000, and 125000 from MONEY
            // into FLOAT as 12.5, while text values are copied unchanged.
            int oldSize = 0;
            const ColumnType oldType =
                fieldType(c.type, autoIncrement && c.primaryKey == 1, &oldSize);
            // Amounts change unit between a floating column and the ten-thousandths of MONEY.
            if (fd.fieldType == ColumnType::Currency && oldType == ColumnType::Number)
                values.append(QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN "
                                             "CAST(round(%1 * 10000) AS INTEGER) ELSE %1 END")
                                  .arg(quoted));
            else if (fd.fieldType == ColumnType::Number && oldType == ColumnType::Currency)
                values.append(QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN "
                                             "%1 / 10000.0 ELSE %1 END")
                                  .arg(quoted));
            else
                values.append(quoted);
        }
        if (keyColumns > 1 && c.primaryKey > 0)
            compositeKey.append(quoted);
    }
    if (!compositeKey.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(compositeKey.join(u',')));

    // Collected before the drop, because dropping a table removes its indexes and triggers; they
    // are run again after the rename.
    QStringList dependents; // indexes and triggers, recreated from their own text
    {
        SqliteStatement st = m_db.prepare(
            QStringLiteral("SELECT sql FROM sqlite_schema WHERE tbl_name = ?1 AND type IN "
                           "('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"));
        st.bind(1, tableName);
        while (st.step())
            dependents.append(st.text(0));
    }
    std::optional<std::int64_t> sequence;
    // sqlite_sequence exists only once some AUTOINCREMENT table has been created, so reading it
    // without this check could fail.
    if (m_db.queryInt(QStringLiteral(
            "SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_sequence'")) == 1) {
        SqliteStatement st =
            m_db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        st.bind(1, tableName);
        if (st.step())
            sequence = st.integer(0);
    }

    const QString table = quoteIdentifier(tableName);
    // A dry run records one ALTER COLUMN text in place of the rebuild steps; the reads above still
    // ran against the file.
    if (m_dryRun) {
        execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(table, fieldClause(fd)));
        return;
    }
    const QString rebuilt = quoteIdentifier(QStringLiteral("quillory_rebuild_") + tableName);
    // Every step runs in one transaction, and commit comes only after the foreign key check below.
    SqliteTransaction transaction(m_db);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(rebuilt, definitions.join(u',')));
    execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(rebuilt, names.join(u','), values.join(u','), table));
    execute(QStringLiteral("DROP TABLE %1").arg(table));
    execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table));
    for (const QString& sql : dependents)
        execute(sql);
    if (sequence) {
        // Dropping the table forgot its sequence; ids of deleted rows must stay unused.
        SqliteStatement st = m_db.prepare(
            QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        st.bind(1, tableName).bind(2, *sequence);
        // max keeps a higher value if one is already present; when no row exists for the table,
        // one is inserted.
        if (st.execute() == 0) {
            SqliteStatement insert = m_db.prepare(
                QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
            insert.bind(1, tableName).bind(2, *sequence);
            insert.execute();
        }
    }
    // Any row from the check means the copy broke a reference, and the error is thrown before the
    // commit is reached.
    if (m_db.queryInt(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check"))
            .value_or(0) != 0)
        throw DatabaseError(
            19, QStringLiteral("Rebuilding table %1 broke a foreign key.").arg(tableName));
    transaction.commit();
}

void SchemaChecker::addDbIndex(const QString& tableName, const IndexDescription& id,
                               bool recreate) {
    if (recreate) {
        try {
            dropDbIndex(tableName, id.name);
        } catch (const DatabaseError&) {
            // The creation below reports what matters.
        }
    }
    // The index name and definition are inserted as written in the schema, without quoting.
    execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                .arg(id.name, quoteIdentifier(tableName), id.definition));
}

void SchemaChecker::dropDbIndex(const QString&, const QString& indexName) {
    if (indexName.compare(kPrimaryKey, Qt::CaseInsensitive) == 0)
        return;
    execute(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(indexName)));
}

// A table without fields returns false without running anything.
bool SchemaChecker::createTable(const TableStructure& t) {
    if (t.fields.count() == 0)
        return false;
    QStringList clauses;
    for (const FieldDescription& field : t.fields)
        clauses.append(fieldClause(field));
    try {
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, clauses.join(u',')));
        for (const IndexDescription& index : t.indexes)
            execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(index.name, t.name, index.definition));
    } catch (const DatabaseError&) {
        return false; // the next check completes a half-created table
    }
    return true;
}

QString SchemaChecker::fieldClause(const FieldDescription& fieldDesc) {
    return fieldDesc.name + QLatin1Char(' ') + fieldTypeText(fieldDesc);
}

// Unknown, and any value not listed, falls back to TEXT(10), which fieldType reads back as a
// String of size 10.
QString SchemaChecker::fieldTypeText(const FieldDescription& fieldDesc) {
    switch (fieldDesc.fieldType) {
    case ColumnType::AutoNumber:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::LongInteger:
        return QStringLiteral("INTEGER");
    case ColumnType::Byte:
        return QStringLiteral("TINYINT");
    case ColumnType::Number:
        return QStringLiteral("FLOAT");
    case ColumnType::Currency:
        return QStringLiteral("MONEY");
    case ColumnType::String:
        return QStringLiteral("TEXT(%1)").arg(fieldDesc.size);
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::Unknown:
        break;
    }
    return QStringLiteral("TEXT(10)");
}

// For example, "VARCHAR(31)" gives String with size 31, "numeric(10,2)" gives Currency with size
// 0, "TEXT" gives Unknown, and "INTEGER" with autoIncrementKey gives AutoNumber; size is reset to
// 0 first in every case.
ColumnType SchemaChecker::fieldType(const QString& declaredType, bool autoIncrementKey, int* size) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z][A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    *size = 0;
    const QRegularExpressionMatch m = pattern.match(declaredType);
    if (!m.hasMatch())
        return ColumnType::Unknown;
    const QString base = m.captured(1).toUpper();
    const bool hasLength = !m.captured(2).isEmpty();
    if (base == u"INTEGER" && autoIncrementKey)
        return ColumnType::AutoNumber;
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
            return ColumnType::Unknown; // unbounded text, the engine's long text
        *size = m.captured(2).toInt();
        return ColumnType::String;
    }
    if (base == u"TINYINT" || base == u"SMALLINT" || base == u"INT2" || base == u"BYTE")
        return ColumnType::Byte;
    if (base == u"INTEGER" || base == u"INT" || base == u"MEDIUMINT" || base == u"INT4" ||
        base == u"LONG")
        return ColumnType::LongInteger;
    if (base == u"FLOAT" || base == u"REAL" || base == u"DOUBLE" || base == u"DOUBLE PRECISION")
        return ColumnType::Number;
    if (base == u"MONEY" || base == u"CURRENCY" || base == u"DECIMAL" || base == u"NUMERIC")
        return ColumnType::Currency;
    if (base == u"DATETIME" || base == u"DATE" || base == u"TIME" || base == u"TIMESTAMP")
        return ColumnType::DateTime;
    return ColumnType::Unknown;
}

QString SchemaChecker::indexExpression(const QString& fields) {
    // Turns the ';'-joined column list back into SQL's comma-separated form.
    QString definition = fields;
    definition.replace(QLatin1Char(';'), QLatin1Char(','));
    return definition;
}

QStringList integrityFindings(SqliteDatabase& db) {
    QStringList findings;
    // A sound file yields a single row reading "ok"; otherwise each row describes one problem.
    SqliteStatement integrity = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    while (integrity.step())
        findings.append(integrity.text(0));
    return findings;
}

} // namespace quillory
