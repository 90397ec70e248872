/*
 * Presents a shared, read-only CsvDataSet as a table: counts and cell text come straight from the
 * data set. A one-row cache means a view asking for a row's cells column by column splits that row
 * only once. setRoles labels columns with what they are mapped to: mapped columns get a bold,
 * two-line header, and unmapped ones are drawn in the disabled text colour. Replacing the data set
 * resets the model and empties the cache.
 */
#include "ui/models/csv_preview_model.h"

#include "import/csv_reader.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

namespace quillory {

CsvPreviewModel::CsvPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

CsvPreviewModel::~CsvPreviewModel() = default;

void CsvPreviewModel::setDataSet(std::shared_ptr<const CsvDataSet> dataSet) {
    beginResetModel();
    m_dataSet = std::move(dataSet);
    // The cache belongs to the old data set; left in place, a row number of the new set could
    // return the previous file's cells.
    m_cachedRow = -1;
    m_cachedCells.clear();
    endResetModel();
}

void CsvPreviewModel::setRoles(const QStringList& roles) {
    m_roles = roles;
    // Roles change only headers and colours, so there is no reset: headers are refreshed, and
    // cells only for the foreground and font roles.
    if (columnCount() > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                               {Qt::ForegroundRole, Qt::FontRole});
    }
}

int CsvPreviewModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_dataSet)
        return 0;
    // The data set counts rows in qsizetype but Qt models use int, so a larger count is capped at
    // INT_MAX rows.
    return static_cast<int>(std::min<qsizetype>(m_dataSet->rowCount(), INT_MAX));
}

int CsvPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->columnCount();
}

// Requires m_dataSet to be set; the cache fields are mutable so the const data() can fill them.
const QStringList& CsvPreviewModel::cellsOf(int row) const {
    if (row != m_cachedRow) {
        m_cachedCells = m_dataSet->cells(row);
        m_cachedRow = row;
    }
    return m_cachedCells;
}

QVariant CsvPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet)
        return {};
    const bool used = index.column() < m_roles.size() && !m_roles[index.column()].isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QStringList& cells = cellsOf(index.row());
        // A short line with fewer cells than columns shows empty text for the missing ones.
        return index.column() < cells.size() ? cells[index.column()] : QString();
    }
    case Qt::ForegroundRole:
        // A column nothing is read from is shown faint, so the mapped ones stand out.
        if (!used)
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        break;
    default:
        break;
    }
    return {};
}

QVariant CsvPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!m_dataSet)
        return {};
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section < rowCount()
                   ? QVariant(m_dataSet->lineNumber(section))
                   : QVariant();
    if (section < 0 || section >= columnCount())
        return {};
    const QString roleText = section < m_roles.size() ? m_roles[section] : QString();
    switch (role) {
    case Qt::DisplayRole: {
        const QString& name = m_dataSet->columnNames()[section];
        // Example: column "Amt" mapped to "Amount" is headed "Amt" with "→ Amount" on a second
        // line.
        return roleText.isEmpty() ? name : QStringLiteral("%1\n→ %2").arg(name, roleText);
    }
    case Qt::FontRole: {
        QFont font;
        font.setBold(!roleText.isEmpty());
        return font;
    }
    default:
        break;
    }
    return {};
}

} // namespace quillory
