#pragma once
// tmSchedule: the recurring transactions as the Recurring tab lists them, and the count of the
// held ones that wait for the user.

#include "db/field_values.h"
#include "db/mem_table.h"

namespace quillory {

class TCategoryCache;
class TSqliteDatabase;

class TScheduleList {
public:
    TScheduleList();

    TMemTable& Table() { return FTable; }
    const TMemTable& Table() const { return FTable; }

    // Rebuilds the list from the whole schedule table, in stored order. The row of atid, or for
    // 0 the row that was current before, becomes current again. A missing next date shows as
    // today; an end date shows only for a type with a calendar.
    void LoadrecurringToMemoryTable(TSqliteDatabase& db, const TCategoryCache& categories,
                                    TDateTime today, int atid);
    // Shown rows that are held, due at the moment now, not ended and not "Random".
    int GetDueScheduleCount(TDateTime now) const;

private:
    TMemTable FTable;
};

} // namespace quillory
