/*
 * Adapts a RecordTable to Qt's table model. Each column is one listed field of the table, held as
 * a field index, and rows are the table's records by position. Cell text comes first from an
 * optional CellStyle callback and otherwise from the field's kind and display format. The same
 * callback can override any other role. The table drives refreshes through its reset and row
 * signals, and sorting is handed back to the table by field name.
 */
#include "ui/models/record_table_model.h"

#include "i18n/texts.h"
#include "ui/ui_common.h"

namespace quillory {

RecordTableModel::RecordTableModel(RecordTable& table, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
    // Columns follow the order of the fields list. Each gets an empty title, so the header shows
    // the field's own label until setTitle names the column.
    for (const QString& name : fields) {
        m_fields.push_back(table.fieldIndex(name));
        m_titles.append(QString());
    }
    // A table-wide reset is passed on as an empty model reset, so views ask again for the row
    // count and every cell.
    connect(&table, &RecordTable::tableReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Row positions outside the current record range are dropped instead of being turned into
    // invalid indexes.
    connect(&table, &RecordTable::rowChanged, this, [this](int position) {
        if (position >= 0 && position < rowCount())
            Q_EMIT dataChanged(index(position, 0), index(position, columnCount() - 1));
    });
}

// Returns -1 for any column outside 0..columnCount()-1, which the callers below use as their test
// for "no field".
int RecordTableModel::fieldOfColumn(int column) const {
    return column >= 0 && column < columnCount() ? m_fields[static_cast<std::size_t>(column)] : -1;
}

// Looks the name up in the table and returns the first column showing that field, or -1 when no
// column does.
int RecordTableModel::columnOfField(const QString& name) const {
    const int field = m_table.fieldIndex(name);
    for (int c = 0; c < columnCount(); ++c)
        if (m_fields[static_cast<std::size_t>(c)] == field)
            return c;
    return -1;
}

QString RecordTableModel::fieldName(int column) const {
    const int field = fieldOfColumn(column);
    return field < 0 ? QString() : m_table.fields()[static_cast<std::size_t>(field)].name;
}

// Out-of-range columns are ignored, and an empty title brings back the field's label in
// headerData.
void RecordTableModel::setTitle(int column, const QString& title) {
    if (column < 0 || column >= columnCount())
        return;
    m_titles[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// An empty table has no valid cell to name, so no signal is sent.
void RecordTableModel::repaint() {
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.recordCount();
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QString RecordTableModel::displayText(int row, int column) const {
    // A valid display value from the cell style wins outright. Only an invalid one falls through
    // to the field formatting below.
    if (m_cellStyle) {
        const QVariant shown = m_cellStyle(row, column, Qt::DisplayRole);
        if (shown.isValid())
            return shown.toString();
    }
    const int field = fieldOfColumn(column);
    if (field < 0)
        return {};
    const FieldDef& def = m_table.fields()[static_cast<std::size_t>(field)];
    const QVariant value = m_table.valueAt(row, field);
    if (!value.isValid() || value.isNull())
        return {};
    switch (def.kind) {
    case FieldKind::DateTime:
        // A stored date of 0 means no date and shows blank.
        return value.toDouble() == 0 ? QString() : ui::formatShortDate(value.toDouble());
    case FieldKind::Amount:
        // A display format ending in "; " selects the grid amount format, and any other format
        // selects the total amount format.
        return def.displayFormat.endsWith(QLatin1String("; "))
                   ? ui::formatGridAmount(value.toDouble())
                   : ui::formatTotalAmount(value.toDouble());
    case FieldKind::Integer:
        // "0;-0; ": a count of zero shows blank.
        if (def.displayFormat.endsWith(QLatin1String("; ")) && value.toLongLong() == 0)
            return QStringLiteral(" ");
        break;
    case FieldKind::Word:
    case FieldKind::Text:
        break;
    }
    return value.toString();
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || fieldOfColumn(index.column()) < 0)
        return {};
    // Display and tooltip texts are not asked here. They go through displayText, which consults
    // the style for the display role itself.
    if (m_cellStyle && role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        const QVariant styled = m_cellStyle(index.row(), index.column(), role);
        if (styled.isValid())
            return styled;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Only Text fields get a tooltip, and it repeats the cell's shown text. Other kinds return
        // no tooltip.
        if (role == Qt::ToolTipRole &&
            m_table.fields()[static_cast<std::size_t>(fieldOfColumn(index.column()))].kind !=
                FieldKind::Text)
            return {};
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const FieldKind kind =
            m_table.fields()[static_cast<std::size_t>(fieldOfColumn(index.column()))].kind;
        if (kind == FieldKind::Amount)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!m_titles[section].isEmpty())
            return m_titles[section];
        const FieldDef& def = m_table.fields()[static_cast<std::size_t>(fieldOfColumn(section))];
        // A positive labelId fetches the column label from the translated texts, passing def.label
        // along. Otherwise the raw field name is shown.
        return def.labelId > 0 ? i18n::text(QStringLiteral("TDM"), def.labelId, def.label)
                               : def.name;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Cells can be selected but not edited.
Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// A column without a field does nothing. Otherwise the RecordTable itself reorders its records by
// that field name.
void RecordTableModel::sort(int column, Qt::SortOrder order) {
    const QString field = fieldName(column);
    if (field.isEmpty())
        return;
    m_table.sortBy(field, order == Qt::DescendingOrder);
}

} // namespace quillory
