#pragma once
// An entry of the budget file registry: a budget file and its alias.

#include <QString>

namespace quillory {

struct BudgetFileEntry {
    QString fileName;
    QString alias;
};

} // namespace quillory
