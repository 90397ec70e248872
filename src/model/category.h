#pragma once
// A category of transactions and its type codes.

#include "model/color_code.h"

#include <QString>
#include <functional>

namespace quillory {

// Category types (column typeid of categories).
inline constexpr int ctExpense = 1;
inline constexpr int ctIncome = 2;

// Category list selector: 0 all, 1 and 3 expense, 2 income.
inline constexpr int clsAll = 0;

struct Category {
    int id = 0; // 0 the "Unknown" pseudo category, -1 "Add new..."
    QString name;
    int categoryType = 0;
    ColorCode color = 0;
    ColorCode backColor = 0;
    ColorCode backColorDefault = 0;
    QString groupName;
};

// Finds a category among all categories by id; nullptr when there is none.
using CategoryLookup = std::function<const Category*(int catid)>;

} // namespace quillory
