#pragma once
// The four tables every budget file holds, as this version of the program declares them.

#include "db/schema_model.h"

namespace quillory {

// The names of the budget file's tables and columns. Users' files hold them, so they never
// follow a rename. An index is named after the column it indexes.
namespace tables {
inline constexpr char kCategories[] = "categories";
inline constexpr char kRecurring[] = "schedule";
inline constexpr char kTransactions[] = "transactions";
inline constexpr char kCategoryRules[] = "catimle"; // import rules: text patterns to categories
} // namespace tables

namespace columns {
inline constexpr char kCategoryId[] = "catid";
inline constexpr char kName[] = "name";
inline constexpr char kTypeId[] = "typeid";
inline constexpr char kColor[] = "color";
inline constexpr char kBackColor[] = "backcolor";
inline constexpr char kGroupName[] = "groupname";
inline constexpr char kRecurringId[] = "atid";
inline constexpr char kNextDate[] = "tnext";
inline constexpr char kEndDate[] = "tend";
inline constexpr char kRecurrenceType[] = "stype";
inline constexpr char kInflow[] = "inflow";
inline constexpr char kOutflow[] = "outflow";
inline constexpr char kNotes[] = "notes";
inline constexpr char kHold[] = "hold";
inline constexpr char kTransactionId[] = "tid";
inline constexpr char kDate[] = "tdate";
inline constexpr char kReference[] = "reference";
inline constexpr char kAccount[] = "account";
inline constexpr char kStamp[] = "stamp";
inline constexpr char kRuleId[] = "cilid";
inline constexpr char kPatternType[] = "patterntype";
inline constexpr char kPattern[] = "pattern";
inline constexpr char kOrder[] = "vorder";
} // namespace columns

class ApplicationSchema : public Schema {
public:
    ApplicationSchema();
};

} // namespace quillory
