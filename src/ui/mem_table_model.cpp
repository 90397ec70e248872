/*
 * Adapts a TMemTable to a flat Qt table model without copying its rows. The constructor maps each
 * listed field name to the table's field index once, and every later lookup goes from column
 * through FFields to the table field. Row counts and values are read from the table on each call,
 * and the table's TableReset and RowChanged signals become model resets and row repaints. Cell
 * text comes from DisplayText, alignment follows the field kind, and any other role goes to the
 * optional cell-style callback.
 */
#include "ui/mem_table_model.h"

#include "i18n/texts.h"
#include "ui/ui_common.h"

namespace quillory {

TMemTableModel::TMemTableModel(TMemTable& table, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), FTable(table) {
    for (const QString& name : fields) {
        // Field indexes are resolved once here, in the order given, so a field listed twice
        // appears as two columns.
        FFields.push_back(table.FieldIndex(name));
        // FTitles is kept the same length as FFields, so SetTitle and headerData can index it by
        // column.
        FTitles.append(QString());
    }
    // The model holds no row data to rebuild, so a whole-table reset becomes an empty begin/end
    // reset pair and views then re-read rowCount and every cell.
    connect(&table, &TMemTable::TableReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Only that row's cells are refreshed; a position outside the current row count is ignored so
    // no index past the end is built.
    connect(&table, &TMemTable::RowChanged, this, [this](int position) {
        if (position >= 0 && position < rowCount())
            Q_EMIT dataChanged(index(position, 0), index(position, columnCount() - 1));
    });
}

// A column outside 0..columnCount()-1 gives -1, which data, DisplayText and FieldName treat as "no
// field" and answer with nothing.
int TMemTableModel::FieldOfColumn(int column) const {
    return column >= 0 && column < columnCount() ? FFields[static_cast<std::size_t>(column)] : -1;
}

// Linear search over the columns; returns the first column showing that field, or -1.
int TMemTableModel::ColumnOfField(const QString& name) const {
    const int field = FTable.FieldIndex(name);
    for (int c = 0; c < columnCount(); ++c)
        if (FFields[static_cast<std::size_t>(c)] == field)
            return c;
    return -1;
}

QString TMemTableModel::FieldName(int column) const {
    const int field = FieldOfColumn(column);
    return field < 0 ? QString() : FTable.Fields()[static_cast<std::size_t>(field)].Name;
}

void TMemTableModel::SetTitle(int column, const QString& title) {
    if (column < 0 || column >= columnCount())
        return;
    // An empty title makes headerData fall back to the field's label again.
    FTitles[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// Styles come from the callback, which views only re-ask on dataChanged; an empty table emits
// nothing because index(0, 0) would be invalid.
void TMemTableModel::Repaint() {
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FTable.RecordCount();
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FFields.size());
}

// The field kind picks the format: a DateTime of 0 shows blank, and a Money field whose
// DisplayFormat ends in "; " goes through FormatGridAmount while any other Money format goes
// through FormatTotalAmount.
QString TMemTableModel::DisplayText(int row, int column) const {
    const int field = FieldOfColumn(column);
    if (field < 0)
        return {};
    const TFieldDef& def = FTable.Fields()[static_cast<std::size_t>(field)];
    const QVariant value = FTable.ValueAt(row, field);
    // An invalid or null value shows as an empty cell whatever the field's kind.
    if (!value.isValid() || value.isNull())
        return {};
    switch (def.Kind) {
    case TFieldKind::DateTime:
        return value.toDouble() == 0 ? QString() : ui::FormatShortDate(value.toDouble());
    case TFieldKind::Money:
        return def.DisplayFormat.endsWith(QLatin1String("; "))
                   ? ui::FormatGridAmount(value.toDouble())
                   : ui::FormatTotalAmount(value.toDouble());
    case TFieldKind::Integer:
    case TFieldKind::Word:
    case TFieldKind::Text:
        break;
    }
    return value.toString();
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
    // Rows past the count or columns without a field yield an invalid QVariant for every role.
    if (!index.isValid() || index.row() >= rowCount() || FieldOfColumn(index.column()) < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Tooltips repeat the cell text, but only for Text fields; other kinds give nothing for
        // ToolTipRole.
        if (role == Qt::ToolTipRole &&
            FTable.Fields()[static_cast<std::size_t>(FieldOfColumn(index.column()))].Kind !=
                TFieldKind::Text)
            return {};
        return DisplayText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const TFieldKind kind =
            FTable.Fields()[static_cast<std::size_t>(FieldOfColumn(index.column()))].Kind;
        if (kind == TFieldKind::Money)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        // Font, colours and the custom roles go to the callback from SetCellStyle; with none set,
        // the view keeps its defaults.
        return FCellStyle ? FCellStyle(index.row(), index.column(), role) : QVariant();
    }
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Title precedence: a title from SetTitle, then a translated label when LabelId is positive
    // (with def.Label as the fallback text), then the raw field name.
    if (role == Qt::DisplayRole) {
        if (!FTitles[section].isEmpty())
            return FTitles[section];
        const TFieldDef& def = FTable.Fields()[static_cast<std::size_t>(FieldOfColumn(section))];
        return def.LabelId > 0 ? i18n::Text(QStringLiteral("TDM"), def.LabelId, def.Label)
                               : def.Name;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Sorts the underlying table in place by field name; a column with no field is ignored. Nothing is
// emitted here, so the view is refreshed only through the table signals connected in the
// constructor.
void TMemTableModel::sort(int column, Qt::SortOrder order) {
    const QString field = FieldName(column);
    if (field.isEmpty())
        return;
    FTable.SortBy(field, order == Qt::DescendingOrder);
}

} // namespace quillory
