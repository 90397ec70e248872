#pragma once
// Shows a TMemTable through Qt's model/view: one column per listed field, texts in the field's
// display format, sorting by the table itself.

#include "db/mem_table.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace quillory {

class TMemTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles the grid's delegate reads.
    enum TRole {
        SwatchBackRole = Qt::UserRole + 1, // QColor: draw a swatch in this cell
        SwatchTextRole,
        HighlightRole, // bool: the yellow category cell
    };
    // Font, colour and the roles above for one cell; an invalid value leaves the default.
    using TCellStyle = std::function<QVariant(int row, int column, int role)>;

    TMemTableModel(TMemTable& table, const QStringList& fields, QObject* parent = nullptr);

    TMemTable& Table() const { return FTable; }
    int FieldOfColumn(int column) const;
    int ColumnOfField(const QString& name) const;
    QString FieldName(int column) const;
    // A column title other than the field's label.
    void SetTitle(int column, const QString& title);
    void SetCellStyle(TCellStyle style) { FCellStyle = std::move(style); }
    // Repaints every cell (after a change that only the styles follow).
    void Repaint();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The text a cell shows.
    QString DisplayText(int row, int column) const;

private:
    TMemTable& FTable;
    std::vector<int> FFields;
    QStringList FTitles;
    TCellStyle FCellStyle;
};

} // namespace quillory
