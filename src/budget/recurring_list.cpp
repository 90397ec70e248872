/*
 * Fills the Recurring tab's in-memory table from the schedule table and counts its rows that wait
 * for the user. loadRecurringToTable reads every schedule row in atid order into rows whose slots
 * follow the Field enum. It replaces the table contents in one load and puts the cursor back on a
 * chosen row. dueRecurringCount then works only on those loaded values, not on the database, and
 * the Field order must match the column list built in the constructor.
 */
#include "budget/recurring_list.h"

#include "budget/recurrence.h"
#include "budget/recurring_processor.h"
#include "db/category_cache.h"
#include "db/sqlite_database.h"

#include <cmath>

namespace quillory {

namespace {
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");

// Slot indices into a table row, in the constructor's column order; fHold + 1 is the row width.
enum Field {
    fAtid,
    fTypeid,
    fName,
    fStype,
    fTnext,
    fTend,
    fNotes,
    fInflow,
    fOutflow,
    fCatid,
    fHold
};

DayNumber readDay(const SqliteStatement& st, int column) {
    if (st.isNull(column))
        return 0;
    return std::floor(fileTextToDateTime(st.text(column)).value_or(0));
}

// To the ten-thousandth, also when another tool stored a real.
double readAmount(const SqliteStatement& st, int column) {
    return moneyToAmount(std::llround(st.real(column)));
}
} // namespace

RecurringList::RecurringList()
    : m_table({
          {QStringLiteral("atid"), FieldKind::Integer},
          {QStringLiteral("typeid"), FieldKind::Word, true, 30011, "Type", 8},
          {QStringLiteral("name"), FieldKind::Text, true, 30004, "Category", 15, 31},
          {QStringLiteral("stype"), FieldKind::Word, true, 30042, "Schedule", 12},
          {QStringLiteral("tnext"), FieldKind::DateTime, true, 30041, "Next Date", 10},
          {QStringLiteral("tend"), FieldKind::DateTime, true, 30040, "End Date", 10},
          {QStringLiteral("notes"), FieldKind::Text, true, 30005, "Notes", 20, 200},
          {QStringLiteral("inflow"), FieldKind::Amount, true, 30006, "In", 10, 0, kAmountFormat},
          {QStringLiteral("outflow"), FieldKind::Amount, true, 30007, "Out", 10, 0, kAmountFormat},
          {QStringLiteral("catid"), FieldKind::Integer},
          {QStringLiteral("hold"), FieldKind::Word, true, 30046, "Hold", 4},
      }) {}

void RecurringList::loadRecurringToTable(SqliteDatabase& db, const CategoryCache& categories,
                                         DayNumber today, int atid) {
    // The current row's atid has to be read now, before load replaces the rows it comes from.
    const int keep = atid != 0 ? atid : m_table.value(fAtid).toInt();
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT atid, typeid, stype, tnext, tend, notes, inflow, outflow, catid, "
                       "hold FROM schedule ORDER BY atid"));
    std::vector<RecordTable::Row> rows;
    while (st.step()) {
        const int stype = static_cast<int>(st.integer(2));
        DayNumber next = readDay(st, 3);
        // A missing or unparsable next date is shown as today, without its time of day, matching
        // how processRecurring reads it.
        if (next <= 0)
            next = std::floor(today);
        const DayNumber end = readDay(st, 4);
        const int catid = static_cast<int>(st.integer(8));
        RecordTable::Row row(fHold + 1);
        row[fAtid] = static_cast<int>(st.integer(0));
        row[fTypeid] = static_cast<int>(st.integer(1));
        row[fName] = categories.categoryNameById(0, catid);
        row[fStype] = stype;
        row[fTnext] = next;
        // The end cell stays null for Random rows and for rows without an end date;
        // dueRecurringCount reads a null end as 0, meaning no end.
        if (end > 0 && stype != stRandom)
            row[fTend] = end;
        row[fNotes] = st.text(5);
        row[fInflow] = readAmount(st, 6);
        row[fOutflow] = readAmount(st, 7);
        row[fCatid] = catid;
        row[fHold] = static_cast<int>(st.integer(9));
        rows.push_back(std::move(row));
    }
    m_table.disableControls();
    m_table.load(std::move(rows));
    // With keep 0 or below, no row is located after the load.
    if (keep > 0)
        m_table.locate(fAtid, keep);
    m_table.enableControls();
}

int RecurringList::dueRecurringCount(DayNumber now) const {
    int count = 0;
    for (int position = 0; position < m_table.recordCount(); ++position) {
        const auto value = [&](int field) { return m_table.valueAt(position, field); };
        // Only rows with a positive hold value are counted: processRecurringItem produces nothing
        // for held ones, so they wait for the user.
        if (value(fHold).toInt() <= 0 || value(fStype).toInt() == stRandom)
            continue;
        const DayNumber next = value(fTnext).toDouble();
        const DayNumber end = value(fTend).isNull() ? 0 : value(fTend).toDouble();
        // now carries a time of day and the stored next date does not, so a row becomes due once
        // the moment is past the start of its next day. Next 45000 with now 45000.25 counts; with
        // now exactly 45000 it does not.
        if (now > next && !isRecurringEnded(next, end))
            ++count;
    }
    return count;
}

} // namespace quillory
