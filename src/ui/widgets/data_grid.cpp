/*
 * A record grid: a QTableView over RecordTableModel whose current row stays in step with the
 * RecordTable's recNo in both directions, with m_syncing stopping each side from echoing the
 * other. GridDelegate paints the kept-selection, highlight and swatch roles. Column widths start
 * from the field definitions and can be fitted to content. An optional stretch column takes the
 * spare width and keeps a minimum. The layout (sort and widths) is saved and read back as string
 * lists under the grid's object name.
 */
#include "ui/widgets/data_grid.h"

#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "ui/ui_common.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <algorithm>

namespace quillory {

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant kept = index.data(RecordTableModel::SelectedBackRole);
    // A row with a kept colour shows it even while selected: the selected state is dropped and the
    // text is black.
    if (kept.isValid() && (option->state & QStyle::State_Selected)) {
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = kept.value<QColor>();
        option->palette.setColor(QPalette::Text, Qt::black);
        return;
    }
    if (!index.data(RecordTableModel::HighlightRole).toBool())
        return;
    // A highlighted cell that is selected keeps the selection background and shows its text in the
    // highlight colour instead.
    if (option->state & QStyle::State_Selected) {
        option->palette.setColor(QPalette::HighlightedText, ui::kHighlightCategoryColor);
    } else {
        option->backgroundBrush = ui::kHighlightCategoryColor;
        option->palette.setColor(QPalette::Text, Qt::black);
    }
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    const QVariant back = index.data(RecordTableModel::SwatchBackRole);
    QRect swatchRect;
    if (back.isValid()) {
        // The text must not run under the swatch.
        swatchRect = option.rect.adjusted(0, 0, -1, 0);
        // The right edge moves in by the swatch width plus 2 pixels.
        opt.rect.setRight(opt.rect.right() - ui::swatchWidth(swatchRect) - 2);
    }
    // The background spans the whole cell, the text stops before the swatch.
    QStyleOptionViewItem full = option;
    // The base paint would fill only the narrowed rect, so the background is filled here across
    // the full cell. The selection background is left to the style.
    initStyleOption(&full, index);
    if (full.backgroundBrush.style() != Qt::NoBrush && !(full.state & QStyle::State_Selected))
        painter->fillRect(option.rect, full.backgroundBrush);
    // The base paint calls the overridden initStyleOption itself, so the highlight and kept-colour
    // rules apply to the text too.
    QStyledItemDelegate::paint(painter, opt, index);
    if (back.isValid())
        ui::drawSwatch(*painter, swatchRect, back.value<QColor>(),
                       index.data(RecordTableModel::SwatchTextRole).value<QColor>());
}

DataGrid::DataGrid(const QString& name, RecordTableModel& model, QWidget* parent)
    : QTableView(parent), m_model(model), m_alternateRowColor(ui::kDefaultAlternateRowColor) {
    setObjectName(name);
    setModel(&model);
    setItemDelegate(new GridDelegate(this));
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
    // The header viewport's resizes and double-clicks reach eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    applyPalette();
    setDefaultWidths();
    connect(&model, &QAbstractItemModel::modelReset, this, &DataGrid::followTable);
    // A table change made by this grid itself is not followed back.
    connect(&model.table(), &RecordTable::currentChanged, this, [this] {
        if (!m_syncing)
            followTable();
    });
}

void DataGrid::applyPalette() {
    // setPalette raises a PaletteChange, which calls applyPalette again through changeEvent; the
    // flag stops that loop.
    if (m_applyingPalette)
        return;
    m_applyingPalette = true;
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, ui::shownAlternateRowColor(m_alternateRowColor, p));
    setPalette(p);
    m_applyingPalette = false;
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // A theme switch (light to dark or back) re-derives the row colour.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyPalette();
}

void DataGrid::setAlternateRowColor(const QColor& color) {
    // The wanted colour is stored as given; the shown one is derived from the current palette each
    // time.
    m_alternateRowColor = color;
    applyPalette();
    viewport()->update();
}

void DataGrid::setDefaultWidths() {
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const FieldDef& def = table().fields()[static_cast<std::size_t>(m_model.fieldOfColumn(c))];
        // Widths are counted in digit widths plus 8: a width of 10 with a 7-pixel '0' gives 78.
        // Fields with no width keep the default.
        if (def.displayWidth > 0)
            setColumnWidth(c, def.displayWidth * digit + 8);
    }
}

void DataGrid::optimalWidth(int column) {
    if (column < 0 || column >= m_model.columnCount())
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    bool swatch = false;
    // Only rows in view are measured. rowAt gives -1 past the last row, so a table shorter than
    // the view is measured to its end.
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_model.rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(m_model.displayText(row, column)));
        swatch =
            swatch || m_model.index(row, column).data(RecordTableModel::SwatchBackRole).isValid();
    }
    setColumnWidth(column, fittingWidth(column, widest, swatch));
}

int DataGrid::fittingWidth(int column, int widestText, bool swatch) const {
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    int title =
        headerMetrics.horizontalAdvance(m_model.headerData(column, Qt::Horizontal).toString());
    // A column that is currently sorted also needs room for the sort arrow.
    if (horizontalHeader()->sortIndicatorSection() == column)
        title += style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 6;
    // Room for the cell's own margins, as the style draws them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // The swatch's room follows the row height, matching the square drawSwatch fits to the cell's
    // height.
    const int swatchWidth = swatch ? verticalHeader()->defaultSectionSize() - 2 : 0;
    // For example, with 6 pixels of margins, a text of 60, a title of 40 and no swatch: max(66,
    // 52) + 4 = 70. The result is never below 10.
    return std::max(10, std::max(widestText + margins, title + 12) + swatchWidth + 4);
}

int DataGrid::widestTextOfAllRows(int column, bool& swatch) const {
    const QFontMetrics metrics(font());
    const int field = m_model.fieldOfColumn(column);
    const RecordTable& records = table();
    const int rows = m_model.rowCount();
    swatch = false;
    // The swatch search stops at the first row that has one.
    for (int row = 0; row < rows && !swatch; ++row)
        swatch = m_model.index(row, column).data(RecordTableModel::SwatchBackRole).isValid();
    if (records.fields()[static_cast<std::size_t>(field)].kind == FieldKind::Amount) {
        // The widest amount is the largest or the most negative: only those two are measured.
        int largest = -1;
        int smallest = -1;
        double high = 0;
        double low = 0;
        for (int row = 0; row < rows; ++row) {
            const double value = records.valueAt(row, field).toDouble();
            if (largest < 0 || value > high) {
                largest = row;
                high = value;
            }
            if (smallest < 0 || value < low) {
                smallest = row;
                low = value;
            }
        }
        int widest = 0;
        // An empty table leaves both rows at -1 and the width at 0.
        for (int row : {largest, smallest})
            if (row >= 0)
                widest =
                    std::max(widest, metrics.horizontalAdvance(m_model.displayText(row, column)));
        return widest;
    }
    // Names and dates repeat: each value is measured once.
    QSet<QString> measured;
    int widest = 0;
    for (int row = 0; row < rows; ++row) {
        // The raw value is the key; the first row carrying it supplies the displayed text.
        const QString key = records.valueAt(row, field).toString();
        if (measured.contains(key))
            continue;
        measured.insert(key);
        widest = std::max(widest, metrics.horizontalAdvance(m_model.displayText(row, column)));
    }
    return widest;
}

void DataGrid::setStretchColumn(int column) {
    // Only the first call connects the signals; later calls just move the stretch column and
    // refit.
    const bool first = m_stretchColumn < 0;
    m_stretchColumn = column;
    // The column's current width becomes the least it will shrink to.
    m_stretchWidth = columnWidth(column);
    // The last section no longer stretches by itself, so it does not compete with the chosen
    // column.
    horizontalHeader()->setStretchLastSection(false);
    if (!first) {
        fitColumnsToContents();
        return;
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // Resizes made by setFittedWidth are ignored; only the user's resizes count.
                if (m_fitting)
                    return;
                // Resizing the stretch column by hand sets its new minimum, and resizing any other
                // column refits it.
                if (logical == m_stretchColumn)
                    m_stretchWidth = size;
                fitStretchColumn();
            });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumnsToContents);
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this,
            &DataGrid::fitColumnsToContents);
    fitColumnsToContents();
}

void DataGrid::setFittedWidth(int column, int width) {
    // An unchanged width is skipped so no sectionResized is raised.
    if (columnWidth(column) == width)
        return;
    m_fitting = true;
    setColumnWidth(column, width);
    m_fitting = false;
}

void DataGrid::fitColumnsToContents() {
    for (int c = 0; c < m_model.columnCount(); ++c) {
        if (c == m_stretchColumn || isColumnHidden(c))
            continue;
        bool swatch = false;
        const int widest = widestTextOfAllRows(c, swatch);
        setFittedWidth(c, fittingWidth(c, widest, swatch));
    }
    fitStretchColumn();
}

void DataGrid::fitStretchColumn() {
    if (m_stretchColumn < 0)
        return;
    int others = 0;
    for (int c = 0; c < m_model.columnCount(); ++c)
        if (c != m_stretchColumn && !isColumnHidden(c))
            others += columnWidth(c);
    const int spare = horizontalHeader()->viewport()->width() - others;
    // Spare room goes to the stretch column, down to its minimum. With an 800-pixel viewport, 650
    // pixels of other columns and a minimum of 100, it gets 150. When the others are wider, it
    // keeps its minimum and the grid scrolls.
    setFittedWidth(m_stretchColumn, std::max(m_stretchWidth, spare));
}

int DataGrid::selectedRowCount() const {
    // Counts the rows reported as fully selected; without a selection model the count is 0.
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows().size()) : 0;
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    // The rows are returned ascending, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::clearMultiSelection() {
    if (selectedRowCount() > 1)
        followTable();
}

void DataGrid::followTable() {
    const int row = table().recNo();
    // The blocker silences the grid's own signals, but the selection model still calls
    // currentChanged, hence m_syncing.
    const QSignalBlocker block(this);
    m_syncing = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // The current column is kept, or column 0 when there is none.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = m_model.index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Changes made while following the table, and moves to no cell, are not written back.
    if (m_syncing || !current.isValid())
        return;
    m_syncing = true;
    // m_syncing stops the table's currentChanged from calling followTable in return.
    table().setRecNo(current.row());
    m_syncing = false;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        Q_EMIT deletePressed();
        return;
    }
    const QString text = event->text();
    // A single printable character without Ctrl, Alt or Meta goes to typedText, but only when
    // something listens. Otherwise the table view handles the key as usual, and codes below 28 and
    // code 127 always go to it.
    if (text.size() == 1 && text.at(0).unicode() >= 28 && text.at(0).unicode() != 127 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        isSignalConnected(QMetaMethod::fromSignal(&DataGrid::typedText))) {
        Q_EMIT typedText(text);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::wheelEvent(QWheelEvent* event) {
    // The wheel walks the rows instead of scrolling.
    setFocus(Qt::MouseFocusReason);
    const int delta = event->angleDelta().y();
    if (delta == 0 || m_model.rowCount() == 0) {
        event->accept();
        return;
    }
    // Each wheel event moves exactly one row, down when scrolling toward the user, clamped to the
    // table. With no current row (-1), a downward step goes to row 0.
    const int row = std::clamp(table().recNo() + (delta < 0 ? 1 : -1), 0, m_model.rowCount() - 1);
    // The move goes through the table, and followTable then updates the selection.
    table().setRecNo(row);
    event->accept();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        Q_EMIT rowDoubleClicked(index.row());
        Q_EMIT cellDoubleClicked(index.row(), index.column());
    }
    // The base class is not called, and the event is accepted even when the click is off any cell.
    event->accept();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // The header's viewport is as wide as the grid's: the stretch column follows it.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::Resize)
        fitStretchColumn();
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QHeaderView* header = horizontalHeader();
        const int under = header->logicalIndexAt(pos);
        if (under >= 0) {
            // When 7 pixels to the right falls in another section, the click was at this section's
            // right edge, and this column is fitted. Otherwise the column just to its left in view
            // order is fitted, and nothing happens for the first one.
            if (header->logicalIndexAt(pos + QPoint(7, 0)) != under)
                optimalWidth(under);
            else if (header->visualIndex(under) > 0)
                optimalWidth(header->logicalIndex(header->visualIndex(under) - 1));
        }
        // The header never sees the double-click.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

QStringList DataGrid::sortLines() const {
    if (table().sortField().isEmpty())
        return {};
    // "A" or "D" for ascending or descending, followed by the sort field's name.
    return {(table().sortDescending() ? QStringLiteral("D") : QStringLiteral("A")) +
            table().sortField()};
}

void DataGrid::writeLayout(SettingsStore& storage) const {
    const QStringList sort = sortLines();
    // The widths list starts with the sort line, then one "field=width" per column, such as
    // "Amount=84".
    QStringList widths = sort;
    for (int c = 0; c < m_model.columnCount(); ++c)
        widths.append(m_model.fieldName(c) + QLatin1Char('=') +
                      QString::number(c == m_stretchColumn ? m_stretchWidth : columnWidth(c)));
    storage.writeStringList(keyName(keys::kGridSort, objectName()), sort);
    storage.writeStringList(keyName(keys::kGridWidths, objectName()), widths);
}

void DataGrid::readLayout(const SettingsStore& storage) {
    QStringList widths;
    storage.readStringList(keyName(keys::kGridWidths, objectName()), widths);
    for (const QString& line : widths) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', such as the leading sort line, are skipped.
        if (eq < 0)
            continue;
        const int column = m_model.columnOfField(line.left(eq));
        // With a stretch column set, only its width is read back; the others are fitted to
        // content.
        if (column < 0 || (m_stretchColumn >= 0 && column != m_stretchColumn))
            continue;
        bool ok = false;
        const int width = line.mid(eq + 1).trimmed().toInt(&ok);
        // Unreadable widths fall back to 20, and readable ones are clamped to 10 through 2000.
        setColumnWidth(column, ok ? std::clamp(width, 10, 2000) : 20);
    }
    QStringList sort;
    storage.readStringList(keyName(keys::kGridSort, objectName()), sort);
    if (!sort.isEmpty() && sort.first().size() > 1) {
        const int column = m_model.columnOfField(sort.first().mid(1));
        if (column >= 0)
            sortByColumn(column, sort.first().startsWith(QLatin1Char('D')) ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder);
    }
}

} // namespace quillory
