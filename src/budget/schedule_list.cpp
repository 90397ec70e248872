/*
 * Loads every schedule row into the in-memory table behind the recurring list and counts the held
 * rows that are due. LoadrecurringToMemoryTable builds one row per schedule record in atid order,
 * with slots indexed by TField. It replaces FTable's contents and returns the cursor to a chosen
 * record. GetDueScheduleCount then reads only those loaded cells, and the TField order and the
 * constructor's column list must stay aligned, since both index the same row.
 */
#include "budget/schedule_list.h"

#include "budget/schedule_calendar.h"
#include "budget/schedule_processing.h"
#include "db/category_cache.h"
#include "db/sqlite_db.h"

#include <cmath>

namespace quillory {

namespace {
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");

// Row slot positions; a row holds fHold + 1 cells.
enum TField {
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

// Null and unparsable text both read as 0; the fraction is dropped, so a stored time of day never
// reaches the list.
TDateTime ReadDay(const TSqliteStatement& st, int column) {
    if (st.IsNull(column))
        return 0;
    return std::floor(FileTextToDateTime(st.Text(column)).value_or(0));
}

// To the ten-thousandth, also when another tool stored a real.
double ReadAmount(const TSqliteStatement& st, int column) {
    return MoneyToAmount(std::llround(st.Real(column)));
}
} // namespace

TScheduleList::TScheduleList()
    : FTable({
          {QStringLiteral("atid"), TFieldKind::Integer},
          {QStringLiteral("typeid"), TFieldKind::Word, true, 30011, "Type", 8},
          {QStringLiteral("name"), TFieldKind::Text, true, 30004, "Category", 15, 31},
          {QStringLiteral("stype"), TFieldKind::Word, true, 30042, "Schedule", 12},
          {QStringLiteral("tnext"), TFieldKind::DateTime, true, 30041, "Next Date", 10},
          {QStringLiteral("tend"), TFieldKind::DateTime, true, 30040, "End Date", 10},
          {QStringLiteral("notes"), TFieldKind::Text, true, 30005, "Notes", 20, 200},
          {QStringLiteral("inflow"), TFieldKind::Money, true, 30006, "In", 10, 0, kAmountFormat},
          {QStringLiteral("outflow"), TFieldKind::Money, true, 30007, "Out", 10, 0, kAmountFormat},
          {QStringLiteral("catid"), TFieldKind::Integer},
          {QStringLiteral("hold"), TFieldKind::Word, true, 30046, "Hold", 4},
      }) {}

void TScheduleList::LoadrecurringToMemoryTable(TSqliteDatabase& db,
                                               const TCategoryCache& categories, TDateTime today,
                                               int atid) {
    // Taken before Load, which discards the rows and with them the current record's atid.
    const int keep = atid != 0 ? atid : FTable.Value(fAtid).toInt();
    TSqliteStatement st = db.Prepare(
        QStringLiteral("SELECT atid, typeid, stype, tnext, tend, notes, inflow, outflow, catid, "
                       "hold FROM schedule ORDER BY atid"));
    std::vector<TMemTable::TRow> rows;
    while (st.Step()) {
        const int stype = static_cast<int>(st.Int(2));
        TDateTime next = ReadDay(st, 3);
        // With no usable next date, the list shows today's date instead.
        if (next <= 0)
            next = std::floor(today);
        const TDateTime end = ReadDay(st, 4);
        const int catid = static_cast<int>(st.Int(8));
        TMemTable::TRow row(fHold + 1);
        row[fAtid] = static_cast<int>(st.Int(0));
        row[fTypeid] = static_cast<int>(st.Int(1));
        row[fName] = categories.GetCategoryNameById(0, catid);
        row[fStype] = stype;
        row[fTnext] = next;
        // A Random schedule has no calendar, so its end date is left null, as is a missing one.
        if (end > 0 && stype != stRandom)
            row[fTend] = end;
        row[fNotes] = st.Text(5);
        row[fInflow] = ReadAmount(st, 6);
        row[fOutflow] = ReadAmount(st, 7);
        row[fCatid] = catid;
        row[fHold] = static_cast<int>(st.Int(9));
        rows.push_back(std::move(row));
    }
    FTable.DisableControls();
    FTable.Load(std::move(rows));
    // Only a positive atid is searched for.
    if (keep > 0)
        FTable.Locate(fAtid, keep);
    FTable.EnableControls();
}

int TScheduleList::GetDueScheduleCount(TDateTime now) const {
    int count = 0;
    for (int position = 0; position < FTable.RecordCount(); ++position) {
        const auto value = [&](int field) { return FTable.ValueAt(position, field); };
        // Rows with a hold value of 0 or below, and Random rows, never count.
        if (value(fHold).toInt() <= 0 || value(fStype).toInt() == stRandom)
            continue;
        const TDateTime next = value(fTnext).toDouble();
        const TDateTime end = value(fTend).isNull() ? 0 : value(fTend).toDouble();
        // The comparison is strict and now includes the time, so a next date of day 45000 counts
        // from 45000.01 on but not at exactly 45000. IsScheduleEnded decides whether a row is past
        // its end.
        if (now > next && !IsScheduleEnded(next, end))
            ++count;
    }
    return count;
}

} // namespace quillory
