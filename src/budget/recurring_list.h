#pragma once
// recurringTable: the recurring transactions as the Recurring tab lists them, and the count of the
// held ones that wait for the user.

#include "db/record_table.h"
#include "model/day_number.h"

namespace quillory {

class CategoryCache;
class SqliteDatabase;

class RecurringList {
public:
    RecurringList();

    RecordTable& table() { return m_table; }
    const RecordTable& table() const { return m_table; }

    // Rebuilds the list from the whole schedule table, in stored order. The row of atid, or for
    // 0 the row that was current before, becomes current again. A missing next date shows as
    // today; an end date shows only for a type with a calendar.
    void loadRecurringToTable(SqliteDatabase& db, const CategoryCache& categories, DayNumber today,
                              int atid);
    // Shown rows that are held, due at the moment now, not ended and not "Random".
    int dueRecurringCount(DayNumber now) const;

private:
    RecordTable m_table;
};

} // namespace quillory
