#pragma once
// The read-only grid of the main window's lists: whole rows, alternate row colour, title-click
// sorting, swatches, the current row kept in step with the table, saved layouts, and the keys
// and mouse of the lists (Delete, typing into the search box, the wheel moving the row).

#include "ui/models/record_table_model.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace quillory {

class SettingsStore;

class GridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class DataGrid final : public QTableView {
    Q_OBJECT
public:
    // name: the grid's object name and settings prefix ("grTransactions").
    DataGrid(const QString& name, RecordTableModel& model, QWidget* parent = nullptr);

    RecordTableModel& model() const { return m_model; }
    RecordTable& table() const { return m_model.table(); }

    void setAlternateRowColor(const QColor& color);
    QColor alternateRowColor() const { return m_alternateRowColor; }
    // Widths from the fields' display widths (characters).
    void setDefaultWidths();
    // Title double-click: fits column to its widest displayed text.
    void optimalWidth(int column);
    // column takes the width the others leave, never less than its own width (the default, the
    // user's or the stored one); the others fit their titles and all their rows whenever the
    // rows are read again, so no amount or name is ever cut.
    void setStretchColumn(int column);
    int stretchColumn() const { return m_stretchColumn; }
    int selectedRowCount() const;
    QList<int> selectedRows() const;
    void clearMultiSelection();
    // Makes the table's current row the view's current row.
    void followTable();

    // grid name + "_sort" and grid name + "_width". With a stretch column only its own width
    // is read back: the others follow their contents.
    void writeLayout(SettingsStore& storage) const;
    void readLayout(const SettingsStore& storage);
    QStringList sortLines() const;

Q_SIGNALS:
    void deletePressed();
    // A printable character typed while the grid has the focus.
    void typedText(const QString& text);
    void rowDoubleClicked(int row);
    void cellDoubleClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

private:
    void applyPalette();
    // The width that shows the title and a text widestText pixels wide, with the swatch.
    int fittingWidth(int column, int widestText, bool swatch) const;
    // The widest text of column over every row; swatch tells whether a row draws one.
    int widestTextOfAllRows(int column, bool& swatch) const;
    void fitColumnsToContents();
    void fitStretchColumn();
    // Sets a width without taking it for the user's.
    void setFittedWidth(int column, int width);

    RecordTableModel& m_model;
    QColor m_alternateRowColor;
    bool m_syncing = false;
    bool m_applyingPalette = false;
    int m_stretchColumn = -1;
    // The stretch column's own width: it never gets narrower.
    int m_stretchWidth = 0;
    bool m_fitting = false;
};

} // namespace quillory
