/*
 * A read-only table view over a TMemTableModel that keeps its current row in step with the model's
 * table in both directions. TGridDelegate paints highlighted rows and colour swatches from model
 * roles. FSyncing stops the loop between the two sync paths: FollowTable moves the view to the
 * table's RecNo, and currentChanged moves the table to the view's row; each is skipped while the
 * other runs. The alternate row colour is re-derived from the palette on each palette change. The
 * layout is stored as string lists under keys built from the object name: column widths as
 * "field=width" and the sort as "A" or "D" followed by the field name.
 */
#include "ui/data_grid.h"

#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "ui/ui_common.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace quillory {

// Only rows whose HighlightRole is true are changed. A selected row keeps the selection background
// and shows its text in the highlight colour. An unselected row gets the highlight colour as
// background, with black text so the text stays readable on it.
void TGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(TMemTableModel::HighlightRole).toBool())
        return;
    if (option->state & QStyle::State_Selected) {
        option->palette.setColor(QPalette::HighlightedText, ui::kHighlightCategoryColor);
    } else {
        option->backgroundBrush = ui::kHighlightCategoryColor;
        option->palette.setColor(QPalette::Text, Qt::black);
    }
}

// With a swatch, the text rectangle is narrowed by the width ui::SwatchWidth gives plus 2 px, and
// the swatch is drawn last in the right part of the cell. The background is filled over the whole
// cell first, so the strip beside the swatch matches the row.
void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    const QVariant back = index.data(TMemTableModel::SwatchBackRole);
    QRect swatchRect;
    if (back.isValid()) {
        // The text must not run under the swatch.
        swatchRect = option.rect.adjusted(0, 0, -1, 0);
        opt.rect.setRight(opt.rect.right() - ui::SwatchWidth(swatchRect) - 2);
    }
    // The background spans the whole cell, the text stops before the swatch.
    QStyleOptionViewItem full = option;
    initStyleOption(&full, index);
    // The fill is skipped for selected cells, because the style draws the selection background for
    // them.
    if (full.backgroundBrush.style() != Qt::NoBrush && !(full.state & QStyle::State_Selected))
        painter->fillRect(option.rect, full.backgroundBrush);
    QStyledItemDelegate::paint(painter, opt, index);
    if (back.isValid())
        ui::DrawSwatch(*painter, swatchRect, back.value<QColor>(),
                       index.data(TMemTableModel::SwatchTextRole).value<QColor>());
}

// The model is held by reference, so it has to outlive the grid.
TDataGrid::TDataGrid(const QString& name, TMemTableModel& model, QWidget* parent)
    : QTableView(parent), FModel(model), FAlternateRowColor(ui::kDefaultAlternateRowColor) {
    setObjectName(name);
    setModel(&model);
    setItemDelegate(new TGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // No sort until a title is clicked: enabling sorting sorts by the indicator at once.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setSortingEnabled(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Double-clicks on the header titles reach eventFilter, which fits column widths.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->hide();
    // Each row is the font height plus 6 px tall.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ApplyPalette();
    SetDefaultWidths();
    // After a reset the view has no selection, so the table's current row is selected again.
    connect(&model, &QAbstractItemModel::modelReset, this, &TDataGrid::FollowTable);
    // Table moves that come from currentChanged, while FSyncing is set, are ignored so they don't
    // bounce back into the view.
    connect(&model.Table(), &TMemTable::CurrentChanged, this, [this] {
        if (!FSyncing)
            FollowTable();
    });
}

// setPalette raises a PaletteChange, and changeEvent answers that by calling here again;
// FApplyingPalette stops that second pass.
void TDataGrid::ApplyPalette() {
    if (FApplyingPalette)
        return;
    FApplyingPalette = true;
    QPalette p = palette();
    QColor alternate = FAlternateRowColor;
    const QColor base = p.color(QPalette::Base);
    // On a dark palette a pale colour would swallow the light text: keep its hue, at the
    // palette's brightness.
    if (base.lightness() < 128 && alternate.lightness() > 160) {
        // An achromatic colour reports hue -1, which is mapped to 0. Saturation is capped at 90
        // and lightness becomes the base lightness plus 28. For example, a base lightness of 40
        // and an alternate lightness of 230 give a new lightness of 68.
        alternate = QColor::fromHsl(alternate.hslHue() < 0 ? 0 : alternate.hslHue(),
                                    std::min(alternate.hslSaturation(), 90),
                                    std::min(255, base.lightness() + 28));
    }
    p.setColor(QPalette::AlternateBase, alternate);
    setPalette(p);
    FApplyingPalette = false;
}

void TDataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // A theme switch (light to dark or back) re-derives the row colour.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        ApplyPalette();
}

// The viewport repaint makes rows already drawn take the new colour.
void TDataGrid::SetAlternateRowColor(const QColor& color) {
    FAlternateRowColor = color;
    ApplyPalette();
    viewport()->update();
}

// Width = DisplayWidth × the pixel advance of '0' + 8; for example, 10 characters at 7 px each
// give 78 px. Fields with no positive DisplayWidth keep their current width.
void TDataGrid::SetDefaultWidths() {
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < FModel.columnCount(); ++c) {
        // FieldOfColumn's result indexes Fields() without a range check.
        const TFieldDef& def = Table().Fields()[static_cast<std::size_t>(FModel.FieldOfColumn(c))];
        if (def.DisplayWidth > 0)
            setColumnWidth(c, def.DisplayWidth * digit + 8);
    }
}

// Only the rows visible in the viewport are measured. When the rows end above the bottom of the
// viewport, rowAt returns -1 there and the last model row is used instead; an empty model measures
// nothing.
void TDataGrid::OptimalWidth(int column) {
    if (column < 0 || column >= FModel.columnCount())
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    int swatch = 0;
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = FModel.rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = FModel.index(row, column);
        widest = std::max(widest, metrics.horizontalAdvance(FModel.DisplayText(row, column)));
        // A swatch cell adds the row height minus 2 to the width.
        if (index.data(TMemTableModel::SwatchBackRole).isValid())
            swatch = std::max(swatch, rowHeight(row) - 2);
    }
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    int title =
        headerMetrics.horizontalAdvance(FModel.headerData(column, Qt::Horizontal).toString());
    // The sorted column's title also needs room for the sort mark.
    if (horizontalHeader()->sortIndicatorSection() == column)
        title += style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 6;
    // Room for the cell's own margins, as the style draws them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // Example: text 80 px, a focus margin of 2 (margins 6), title 50 px, no swatch: max(86, 62) +
    // 0 + 4 = 90 px. The result is never below 10.
    setColumnWidth(column, std::max(10, std::max(widest + margins, title + 12) + swatch + 4));
}

int TDataGrid::SelectedRowCount() const {
    // Counts rows selected as a whole; gives 0 while no selection model is set.
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows().size()) : 0;
}

QList<int> TDataGrid::SelectedRows() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    // Sorted ascending, whatever order the selection model lists the rows in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// When more than one row is selected, the selection collapses to the table's current row.
void TDataGrid::ClearMultiSelection() {
    if (SelectedRowCount() > 1)
        FollowTable();
}

// The blocker silences the grid's own signals, and FSyncing keeps currentChanged from writing the
// row back to the table. The current column is kept, or column 0 when there is none. A negative
// RecNo clears the selection.
void TDataGrid::FollowTable() {
    const int row = Table().RecNo();
    const QSignalBlocker block(this);
    FSyncing = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = FModel.index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    FSyncing = false;
}

// Moves the table to the view's row. FSyncing is set around SetRecNo so that the table's
// CurrentChanged handler doesn't call FollowTable back.
void TDataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (FSyncing || !current.isValid())
        return;
    FSyncing = true;
    Table().SetRecNo(current.row());
    FSyncing = false;
}

void TDataGrid::keyPressEvent(QKeyEvent* event) {
    // A plain Delete only emits DeletePressed; the view's own handling is skipped.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        Q_EMIT DeletePressed();
        return;
    }
    const QString text = event->text();
    // A single character with a code of 28 or more, other than 127, typed without Ctrl, Alt or
    // Meta, goes to TypedText. This only happens when something is connected to TypedText;
    // otherwise the key falls through to normal navigation.
    if (text.size() == 1 && text.at(0).unicode() >= 28 && text.at(0).unicode() != 127 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        isSignalConnected(QMetaMethod::fromSignal(&TDataGrid::TypedText))) {
        Q_EMIT TypedText(text);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Each wheel event moves one row, whatever the size of delta: scrolling down (negative delta)
// moves to the next row. The event is always accepted, so the view never scrolls by the wheel.
void TDataGrid::wheelEvent(QWheelEvent* event) {
    // The wheel walks the rows instead of scrolling.
    setFocus(Qt::MouseFocusReason);
    const int delta = event->angleDelta().y();
    if (delta == 0 || FModel.rowCount() == 0) {
        event->accept();
        return;
    }
    // Clamped to the valid rows. For example, with RecNo 0 and 5 rows, scrolling up gives
    // clamp(-1, 0, 4) = 0; with RecNo -1, scrolling down gives row 0.
    const int row = std::clamp(Table().RecNo() + (delta < 0 ? 1 : -1), 0, FModel.rowCount() - 1);
    Table().SetRecNo(row);
    event->accept();
}

// The base handler is not called, so a double-click only reports the row.
void TDataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        Q_EMIT RowDoubleClicked(index.row());
    event->accept();
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QHeaderView* header = horizontalHeader();
        const int under = header->logicalIndexAt(pos);
        if (under >= 0) {
            // A click within 7 px of a section's right edge fits that section. Anywhere else in
            // the section, the section visually before it is fitted, and a click in the first
            // visual section does nothing.
            if (header->logicalIndexAt(pos + QPoint(7, 0)) != under)
                OptimalWidth(under);
            else if (header->visualIndex(under) > 0)
                OptimalWidth(header->logicalIndex(header->visualIndex(under) - 1));
        }
        // Every header double-click is consumed, hit or not, so the header's own double-click
        // handling never runs.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// For example, a descending sort on "Amount" gives "DAmount"; an unsorted table gives an empty
// list.
QStringList TDataGrid::SortLines() const {
    if (Table().SortField().isEmpty())
        return {};
    return {(Table().SortDescending() ? QStringLiteral("D") : QStringLiteral("A")) +
            Table().SortField()};
}

void TDataGrid::WriteLayout(TStorage& storage) const {
    const QStringList sort = SortLines();
    // The widths list starts with the sort line and then holds one "field=width" line per column.
    QStringList widths = sort;
    for (int c = 0; c < FModel.columnCount(); ++c)
        widths.append(FModel.FieldName(c) + QLatin1Char('=') + QString::number(columnWidth(c)));
    storage.WriteStringList(KeyName(keys::GridSort, objectName()), sort);
    storage.WriteStringList(KeyName(keys::GridWidths, objectName()), widths);
}

// Lines without '=', such as the sort line at the head of the widths list, are skipped, and so are
// fields the model no longer shows. An unreadable width becomes 20; any other width is clamped to
// 10..2000.
void TDataGrid::ReadLayout(const TStorage& storage) {
    QStringList widths;
    storage.ReadStringList(KeyName(keys::GridWidths, objectName()), widths);
    for (const QString& line : widths) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const int column = FModel.ColumnOfField(line.left(eq));
        if (column < 0)
            continue;
        bool ok = false;
        const int width = line.mid(eq + 1).trimmed().toInt(&ok);
        setColumnWidth(column, ok ? std::clamp(width, 10, 2000) : 20);
    }
    QStringList sort;
    storage.ReadStringList(KeyName(keys::GridSort, objectName()), sort);
    // The sort line needs a prefix character and at least one character of field name. Only a 'D'
    // prefix sorts descending; any other prefix sorts ascending.
    if (!sort.isEmpty() && sort.first().size() > 1) {
        const int column = FModel.ColumnOfField(sort.first().mid(1));
        if (column >= 0)
            sortByColumn(column, sort.first().startsWith(QLatin1Char('D')) ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder);
    }
}

} // namespace quillory
