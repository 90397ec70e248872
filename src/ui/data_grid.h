#pragma once
// The read-only grid of the main window's lists: whole rows, alternate row colour, title-click
// sorting, swatches, the current row kept in step with the table, saved layouts, and the keys
// and mouse of the lists (Delete, typing into the search box, the wheel moving the row).

#include "ui/mem_table_model.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace quillory {

class TStorage;

class TGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TDataGrid final : public QTableView {
    Q_OBJECT
public:
    // name: the grid's object name and settings prefix ("grTransactions").
    TDataGrid(const QString& name, TMemTableModel& model, QWidget* parent = nullptr);

    TMemTableModel& Model() const { return FModel; }
    TMemTable& Table() const { return FModel.Table(); }

    void SetAlternateRowColor(const QColor& color);
    QColor AlternateRowColor() const { return FAlternateRowColor; }
    // Widths from the fields' display widths (characters).
    void SetDefaultWidths();
    // Title double-click: fits column to its widest displayed text.
    void OptimalWidth(int column);
    int SelectedRowCount() const;
    QList<int> SelectedRows() const;
    void ClearMultiSelection();
    // Makes the table's current row the view's current row.
    void FollowTable();

    // grid name + "_sort" and grid name + "_width".
    void WriteLayout(TStorage& storage) const;
    void ReadLayout(const TStorage& storage);
    QStringList SortLines() const;

Q_SIGNALS:
    void DeletePressed();
    // A printable character typed while the grid has the focus.
    void TypedText(const QString& text);
    void RowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyPalette();

    TMemTableModel& FModel;
    QColor FAlternateRowColor;
    bool FSyncing = false;
    bool FApplyingPalette = false;
};

} // namespace quillory
