#include "db/schema_model.h"

namespace quillory {

void TTableStructure::AddField(const QString& aName, TColumnType aFieldType, int aSize,
                               int aDecimals) {
    Fields.Append(TFieldDescription{aName.toLower(), aFieldType, aSize, aDecimals});
}

void TTableStructure::AddIndex(const QString& aName, const QString& aDefinition) {
    Indexes.Append(TIndexDescription{aName.toLower(), aDefinition.toLower()});
}

} // namespace quillory
