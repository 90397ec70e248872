/*
 * Holds its own copy of a list of transaction occurrences, each with a tick, for a grid with six
 * fixed columns. setOccurrences stores them, resolves each one's schedule and category names
 * through the session, and orders the rows by schedule name. Cells are then read from those stored
 * names and the copied transactions. Ticks live only in this model: setChecked, setAllChecked and
 * setData change them, and each emits tickedChanged. checkedOccurrences and ticked read the ticks
 * back as the chosen transactions and as their count and sums.
 */
#include "ui/models/occurrence_model.h"

#include "session/budget_session.h"
#include "ui/ui_common.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace quillory {

OccurrenceModel::OccurrenceModel(BudgetSession& dm, QObject* parent)
    : QAbstractTableModel(parent), m_dm(dm) {
    for (int c = 0; c < kColumnCount; ++c)
        m_titles.append(QString());
}

// Caches the display names so painting needs no session lookups; it must be re-run whenever a
// row's occurrence changes, as replaceOccurrence does.
void OccurrenceModel::describe(Row& row) const {
    row.schedule =
        m_dm.recurring().recurrenceTypes().recurringNameById(row.occurrence.autoRecurringId);
    row.category = m_dm.categories().nameById(0, row.occurrence.category);
}

void OccurrenceModel::setOccurrences(std::vector<Transaction> occurrences) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(occurrences.size());
    for (Transaction& t : occurrences) {
        // Every new row starts ticked.
        Row row{std::move(t), {}, {}, true};
        describe(row);
        m_rows.push_back(std::move(row));
    }
    // Few distinct names: collate those once, then sort the rows by their rank.
    QStringList names;
    for (const Row& row : m_rows)
        if (!names.contains(row.schedule))
            names.append(row.schedule);
    QCollator collator;
    // QCollator orders the names by the locale's collation rules rather than by code point.
    std::sort(names.begin(), names.end(), collator);
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < names.size(); ++i)
        rank.insert(names[i], i);
    // stable_sort keeps the incoming order among occurrences of the same schedule; for example, if
    // they arrive sorted by date, each schedule's rows stay in date order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&rank](const Row& a, const Row& b) {
        return rank.value(a.schedule) < rank.value(b.schedule);
    });
    endResetModel();
    // The tick totals change with the new list too, so listeners of tickedChanged recompute them.
    Q_EMIT tickedChanged();
}

const Transaction& OccurrenceModel::occurrence(int row) const {
    // at() throws std::out_of_range for a bad row, unlike the other row accessors here, which
    // ignore one.
    return m_rows.at(static_cast<std::size_t>(row)).occurrence;
}

void OccurrenceModel::replaceOccurrence(int row, const Transaction& t) {
    if (row < 0 || row >= rowCount())
        return;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    // The row keeps its tick and its position; it is not re-sorted even if its schedule name
    // changes.
    r.occurrence = t;
    describe(r);
    // tickedChanged is emitted because a ticked row's amounts feed the sums that ticked() returns.
    Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
    Q_EMIT tickedChanged();
}

bool OccurrenceModel::isChecked(int row) const {
    return row >= 0 && row < rowCount() && m_rows[static_cast<std::size_t>(row)].checked;
}

void OccurrenceModel::setChecked(int row, bool checked) {
    // Setting a row to the state it already has is a no-op and sends no signal.
    if (row < 0 || row >= rowCount() || m_rows[static_cast<std::size_t>(row)].checked == checked)
        return;
    m_rows[static_cast<std::size_t>(row)].checked = checked;
    // Only the tick cell's check state is refreshed, since nothing else in the row depends on it.
    Q_EMIT dataChanged(index(row, colSchedule), index(row, colSchedule), {Qt::CheckStateRole});
    Q_EMIT tickedChanged();
}

void OccurrenceModel::setAllChecked(bool checked) {
    for (Row& row : m_rows)
        row.checked = checked;
    // An empty list emits no dataChanged, because there is no valid index range to name, but
    // tickedChanged still follows.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, colSchedule), index(rowCount() - 1, colSchedule),
                           {Qt::CheckStateRole});
    Q_EMIT tickedChanged();
}

std::vector<Transaction> OccurrenceModel::checkedOccurrences() const {
    std::vector<Transaction> checked;
    for (const Row& row : m_rows)
        if (row.checked)
            checked.push_back(row.occurrence);
    return checked;
}

// Example: ticked rows (in 0, out 40) and (in 100, out 0) give count 2, in 100, out 40; unticked
// rows add nothing.
OccurrenceModel::Ticked OccurrenceModel::ticked() const {
    Ticked sums;
    for (const Row& row : m_rows) {
        if (!row.checked)
            continue;
        ++sums.count;
        sums.in += row.occurrence.amountIn;
        sums.out += row.occurrence.amountOut;
    }
    return sums;
}

void OccurrenceModel::setTitle(int column, const QString& title) {
    if (column < 0 || column >= kColumnCount)
        return;
    m_titles[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString OccurrenceModel::displayText(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    switch (column) {
    case colSchedule:
        return r.schedule;
    case colDate:
        return ui::formatShortDate(r.occurrence.date);
    case colCategory:
        return r.category;
    case colIn:
        return ui::formatGridAmount(r.occurrence.amountIn);
    case colOut:
        return ui::formatGridAmount(r.occurrence.amountOut);
    case colNotes:
        return r.occurrence.notes;
    default:
        return {};
    }
}

int OccurrenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int OccurrenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant OccurrenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == colSchedule)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == colIn || index.column() == colOut)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // Every other column is left-aligned explicitly rather than falling back to the view's
        // default.
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool OccurrenceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != colSchedule || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked unticks. It returns true even for an out-of-range or
    // unchanged row, which setChecked silently ignores.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant OccurrenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles come only from setTitle and stay empty until it is called.
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole && (section == colIn || section == colOut))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OccurrenceModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the schedule column carries a tick; the other cells are just selectable and enabled.
    if (index.column() == colSchedule)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace quillory
