#pragma once
// The four tables every budget file holds, as this version of the program declares them.

#include "db/schema_model.h"

namespace quillory {

class ApplicationSchema : public Schema {
public:
    ApplicationSchema();
};

} // namespace quillory
