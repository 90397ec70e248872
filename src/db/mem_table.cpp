/*
 * Keeps every loaded row in FRows and shows a filtered, sorted list of indexes into it in FView;
 * the cursor FCurrent counts positions in FView, not in FRows. Each change that reshapes the view
 * goes through Rebuild, which recomputes FView and puts the cursor back on a chosen raw row, and
 * then through AnnounceReset, which emits TableReset and CurrentChanged. While DisableControls
 * calls outstrip EnableControls calls, that reset is only marked pending, and the call that brings
 * the count back to zero emits it once.
 */
#include "db/mem_table.h"

#include <algorithm>

namespace quillory {

TMemTable::TMemTable(std::vector<TFieldDef> fields, QObject* parent)
    : QObject(parent), FFields(std::move(fields)) {}

int TMemTable::FieldIndex(QStringView name) const {
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TMemTable::Load(std::vector<TRow> rows) {
    FRows = std::move(rows);
    // Pads or cuts each row to the field count, so ValueAt and SetValue can index any field
    // without a size check.
    for (TRow& row : FRows)
        row.resize(FFields.size());
    Rebuild(-1);
    FCurrent = FView.empty() ? -1 : 0;
    AnnounceReset();
}

// Clamps into the shown range: with 5 shown rows, 9 becomes 4 and -3 becomes 0; with none, any
// position becomes -1. While controls are disabled the move is made without a signal and without
// marking a reset pending.
void TMemTable::SetRecNo(int position) {
    if (FView.empty())
        position = -1;
    else
        position = std::clamp(position, 0, RecordCount() - 1);
    if (position == FCurrent)
        return;
    FCurrent = position;
    if (!FDisabled)
        Q_EMIT CurrentChanged(FCurrent);
}

QVariant TMemTable::ValueAt(int position, int field) const {
    if (position < 0 || position >= RecordCount() || field < 0 ||
        field >= static_cast<int>(FFields.size()))
        return {};
    // FView maps the shown position to the raw index in FRows.
    return FRows[static_cast<std::size_t>(FView[static_cast<std::size_t>(position)])]
                [static_cast<std::size_t>(field)];
}

void TMemTable::SetValue(int field, const QVariant& value) {
    if (FCurrent < 0 || field < 0 || field >= static_cast<int>(FFields.size()))
        return;
    FRows[static_cast<std::size_t>(FView[static_cast<std::size_t>(FCurrent)])]
         [static_cast<std::size_t>(field)] = value;
    // While disabled, the row change is folded into the one reset EnableControls will announce.
    if (FDisabled)
        FResetPending = true;
    else
        Q_EMIT RowChanged(FCurrent);
}

// Compares with QVariant equality over the shown rows in view order, so after SortBy the first
// match is the first in sorted order.
bool TMemTable::Locate(int field, const QVariant& value) {
    if (field < 0)
        return false;
    for (int position = 0; position < RecordCount(); ++position) {
        if (ValueAt(position, field) == value) {
            SetRecNo(position);
            return true;
        }
    }
    return false;
}

void TMemTable::AppendRow(TRow row) {
    row.resize(FFields.size());
    FRows.push_back(std::move(row));
    // The new row's raw index is the last one, so Rebuild keeps it current when the filter shows
    // it and otherwise falls back to the first shown row.
    Rebuild(static_cast<int>(FRows.size()) - 1);
    AnnounceReset();
}

bool TMemTable::DeleteCurrent() {
    if (FCurrent < 0)
        return false;
    // A BeforeDelete that returns false leaves rows and cursor untouched.
    if (BeforeDelete && !BeforeDelete())
        return false;
    const int raw = FView[static_cast<std::size_t>(FCurrent)];
    const int position = FCurrent;
    // Erasing shifts later raw indices down by one, so no raw row is kept and the old view
    // position is reused: deleting position 4 of 5 shown rows leaves 4 rows with the cursor at 3.
    FRows.erase(FRows.begin() + raw);
    Rebuild(-1);
    FCurrent = FView.empty() ? -1 : std::min(position, RecordCount() - 1);
    AnnounceReset();
    // AfterDelete runs only after the reset has been announced.
    if (AfterDelete)
        AfterDelete();
    return true;
}

void TMemTable::SetFilter(TFilter filter) {
    FFilter = std::move(filter);
    Refilter();
}

void TMemTable::Refilter() {
    // Reads the raw row under the cursor before Rebuild clears FView, so the same record stays
    // current if the new filter or order still shows it.
    const int raw = FCurrent >= 0 ? FView[static_cast<std::size_t>(FCurrent)] : -1;
    Rebuild(raw);
    AnnounceReset();
}

void TMemTable::SortBy(const QString& field, bool descending) {
    FSortField = field;
    FSortDescending = descending;
    Refilter();
}

// Only the call that brings the count to zero can announce; calls with the count already zero do
// nothing.
void TMemTable::EnableControls() {
    if (FDisabled > 0 && --FDisabled == 0 && FResetPending)
        AnnounceReset();
}

void TMemTable::Rebuild(int keepRawRow) {
    FView.clear();
    FView.reserve(FRows.size());
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (!FFilter || FFilter(*this, FRows[i]))
            FView.push_back(static_cast<int>(i));
    // An empty or unknown sort field gives -1 and leaves FView in raw order.
    const int field = FieldIndex(FSortField);
    if (field >= 0) {
        const auto f = static_cast<std::size_t>(field);
        const bool text = FFields[f].Kind == TFieldKind::Text;
        // Text fields compare case-insensitively; every other kind compares as doubles, so a value
        // that does not convert counts as 0.
        std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
            const QVariant& va = FRows[static_cast<std::size_t>(a)][f];
            const QVariant& vb = FRows[static_cast<std::size_t>(b)][f];
            const int order = text ? va.toString().compare(vb.toString(), Qt::CaseInsensitive)
                                   : (va.toDouble() < vb.toDouble()   ? -1
                                      : vb.toDouble() < va.toDouble() ? 1
                                                                      : 0);
            // Flipping the test rather than the comparison keeps equal keys in raw order in both
            // directions.
            return FSortDescending ? order > 0 : order < 0;
        });
    }
    FCurrent = -1;
    if (keepRawRow >= 0) {
        const auto it = std::find(FView.begin(), FView.end(), keepRawRow);
        if (it != FView.end())
            FCurrent = static_cast<int>(it - FView.begin());
    }
    // A kept row that the view no longer shows falls back to the first shown row, or -1 when none
    // is shown.
    if (FCurrent < 0 && !FView.empty())
        FCurrent = 0;
}

// CurrentChanged follows TableReset on every reset, so a view has the new rows before it is told
// the cursor.
void TMemTable::AnnounceReset() {
    if (FDisabled) {
        FResetPending = true;
        return;
    }
    FResetPending = false;
    Q_EMIT TableReset();
    Q_EMIT CurrentChanged(FCurrent);
}

} // namespace quillory
