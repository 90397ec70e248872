/*
 * Holds all rows in m_rows and exposes a filtered, sorted view as m_view, a list of indexes into
 * m_rows; the cursor m_current counts positions in m_view. Operations that change which rows are
 * shown call rebuild, which recomputes m_view and restores the cursor to a given raw row while it
 * stays visible, and then announceReset. While disableControls has been called more often than
 * enableControls, signals are held back as one pending reset that the final enableControls emits.
 */
#include "db/record_table.h"

#include <algorithm>

namespace quillory {

RecordTable::RecordTable(std::vector<FieldDef> fields, QObject* parent)
    : QObject(parent), m_fields(std::move(fields)) {}

int RecordTable::fieldIndex(QStringView name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void RecordTable::load(std::vector<Row> rows) {
    m_rows = std::move(rows);
    // resize makes every row exactly as long as the field list, padding with invalid QVariants or
    // dropping extra values.
    for (Row& row : m_rows)
        row.resize(m_fields.size());
    rebuild(-1);
    m_current = m_view.empty() ? -1 : 0;
    announceReset();
}

// With 3 shown rows, setRecNo(7) lands on 2 and setRecNo(-1) on 0; an empty view forces -1. No
// signal when the position is unchanged, nor while disabled, where no reset is marked pending
// either.
void RecordTable::setRecNo(int position) {
    if (m_view.empty())
        position = -1;
    else
        position = std::clamp(position, 0, recordCount() - 1);
    if (position == m_current)
        return;
    m_current = position;
    if (!m_disabled)
        Q_EMIT currentChanged(m_current);
}

QVariant RecordTable::valueAt(int position, int field) const {
    if (position < 0 || position >= recordCount() || field < 0 ||
        field >= static_cast<int>(m_fields.size()))
        return {};
    // The position goes through m_view first, so it names a shown row, not a raw one.
    return m_rows[static_cast<std::size_t>(m_view[static_cast<std::size_t>(position)])]
                 [static_cast<std::size_t>(field)];
}

void RecordTable::setValue(int field, const QVariant& value) {
    if (m_current < 0 || field < 0 || field >= static_cast<int>(m_fields.size()))
        return;
    m_rows[static_cast<std::size_t>(m_view[static_cast<std::size_t>(m_current)])]
          [static_cast<std::size_t>(field)] = value;
    // A change made while disabled is reported by the single reset of enableControls instead of
    // its own rowChanged.
    if (m_disabled)
        m_resetPending = true;
    else
        Q_EMIT rowChanged(m_current);
}

// Walks shown rows in the current sort order and stops at the first match; the move goes through
// setRecNo, so its signal rules apply.
bool RecordTable::locate(int field, const QVariant& value) {
    if (field < 0)
        return false;
    for (int position = 0; position < recordCount(); ++position) {
        if (valueAt(position, field) == value) {
            setRecNo(position);
            return true;
        }
    }
    return false;
}

void RecordTable::appendRow(Row row) {
    row.resize(m_fields.size());
    m_rows.push_back(std::move(row));
    // The appended row has the highest raw index; rebuild makes it current if the filter shows it,
    // else the first shown row becomes current.
    rebuild(static_cast<int>(m_rows.size()) - 1);
    announceReset();
}

bool RecordTable::deleteCurrent() {
    if (m_current < 0)
        return false;
    // A vetoing beforeDelete returns false before anything changes.
    if (beforeDelete && !beforeDelete())
        return false;
    const int raw = m_view[static_cast<std::size_t>(m_current)];
    const int position = m_current;
    // Raw indices above raw drop by one, so no raw row is kept; the old position is reused,
    // clamped: removing the only row gives -1, removing position 2 of 3 gives 1.
    m_rows.erase(m_rows.begin() + raw);
    rebuild(-1);
    m_current = m_view.empty() ? -1 : std::min(position, recordCount() - 1);
    announceReset();
    // afterDelete sees the table already rebuilt and announced.
    if (afterDelete)
        afterDelete();
    return true;
}

void RecordTable::setFilter(Filter filter) {
    m_filter = std::move(filter);
    refilter();
}

void RecordTable::refilter() {
    // The raw index is read before rebuild clears m_view, so the record under the cursor stays
    // current when still shown.
    const int raw = m_current >= 0 ? m_view[static_cast<std::size_t>(m_current)] : -1;
    rebuild(raw);
    announceReset();
}

void RecordTable::sortBy(const QString& field, bool descending) {
    m_sortField = field;
    m_sortDescending = descending;
    refilter();
}

// Once the count is zero, further calls are ignored.
void RecordTable::enableControls() {
    if (m_disabled > 0 && --m_disabled == 0 && m_resetPending)
        announceReset();
}

void RecordTable::rebuild(int keepRawRow) {
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(*this, m_rows[i]))
            m_view.push_back(static_cast<int>(i));
    // fieldIndex returns -1 for an empty or unknown name, which skips sorting and keeps raw order.
    const int field = fieldIndex(m_sortField);
    if (field >= 0) {
        const auto f = static_cast<std::size_t>(field);
        const bool text = m_fields[f].kind == FieldKind::Text;
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            const QVariant& va = m_rows[static_cast<std::size_t>(a)][f];
            const QVariant& vb = m_rows[static_cast<std::size_t>(b)][f];
            const int order = text ? va.toString().compare(vb.toString(), Qt::CaseInsensitive)
                                   : (va.toDouble() < vb.toDouble()   ? -1
                                      : vb.toDouble() < va.toDouble() ? 1
                                                                      : 0);
            // Swapping the test rather than negating the result keeps ties in raw order when
            // descending too.
            return m_sortDescending ? order > 0 : order < 0;
        });
    }
    // The cursor is cleared first and set only if the kept raw row survives the filter; otherwise
    // it becomes the first shown row, or -1 when none.
    m_current = -1;
    if (keepRawRow >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepRawRow);
        if (it != m_view.end())
            m_current = static_cast<int>(it - m_view.begin());
    }
    if (m_current < 0 && !m_view.empty())
        m_current = 0;
}

void RecordTable::announceReset() {
    if (m_disabled) {
        m_resetPending = true;
        return;
    }
    m_resetPending = false;
    // tableReset precedes currentChanged, and the two always fire together once signals are
    // enabled.
    Q_EMIT tableReset();
    Q_EMIT currentChanged(m_current);
}

} // namespace quillory
