#pragma once
// Shows a RecordTable through Qt's model/view: one column per listed field, texts in the field's
// display format, sorting by the table itself.

#include "db/record_table.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace quillory {

class RecordTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles the grid's delegate reads.
    enum Role {
        SwatchBackRole = Qt::UserRole + 1, // QColor: draw a swatch in this cell
        SwatchTextRole,
        HighlightRole,    // bool: the yellow category cell
        SelectedBackRole, // QColor: the cell keeps this background even when selected
    };
    // Text, alignment, font, colour and the roles above for one cell; an invalid value leaves
    // the default.
    using CellStyle = std::function<QVariant(int row, int column, int role)>;

    RecordTableModel(RecordTable& table, const QStringList& fields, QObject* parent = nullptr);

    RecordTable& table() const { return m_table; }
    int fieldOfColumn(int column) const;
    int columnOfField(const QString& name) const;
    QString fieldName(int column) const;
    // A column title other than the field's label.
    void setTitle(int column, const QString& title);
    void setCellStyle(CellStyle style) { m_cellStyle = std::move(style); }
    // Repaints every cell (after a change that only the styles follow).
    void repaint();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The text a cell shows.
    QString displayText(int row, int column) const;

private:
    RecordTable& m_table;
    std::vector<int> m_fields;
    QStringList m_titles;
    CellStyle m_cellStyle;
};

} // namespace quillory
