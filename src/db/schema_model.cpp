/*
 * Appends columns and indexes to a declared table, lower-casing names and index definitions as
 * they enter.
 */
#include "db/schema_model.h"

namespace quillory {

void TableStructure::addField(const QString& fieldName, ColumnType fieldType, int size,
                              int decimals) {
    fields.append(FieldDescription{fieldName.toLower(), fieldType, size, decimals});
}

void TableStructure::addIndex(const QString& indexName, const QString& definition) {
    // The definition is lower-cased too, so "Date,Name" is stored as "date,name".
    indexes.append(IndexDescription{indexName.toLower(), definition.toLower()});
}

} // namespace quillory
