#include "db/schema_model.h"

namespace quillory {

void TableStructure::addField(const QString& name, ColumnType fieldType, int size,
                               int decimals) {
    fields.append(FieldDescription{name.toLower(), fieldType, size, decimals});
}

void TableStructure::addIndex(const QString& name, const QString& definition) {
    indexes.append(IndexDescription{name.toLower(), definition.toLower()});
}

} // namespace quillory
