#pragma once
// The four tables every budget file holds, as this version of the program declares them.

#include "db/schema_model.h"

namespace quillory {

class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};

} // namespace quillory
