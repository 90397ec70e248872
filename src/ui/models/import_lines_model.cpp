/*
 * Lists an ImportSession's lines in six fixed columns without copying them. Each cell reads the
 * session's line by row index, and only the row count is cached, refreshed by reload. The account
 * column carries the tick, which setData forwards to the session and announces with tickedChanged.
 * Each line's state from ImportSession::state picks its text colour and tooltip. The tip texts and
 * column titles are pushed in by the owner, and reload must follow any change to the number of
 * lines, linesChanged any change to their content.
 */
#include "ui/models/import_lines_model.h"

#include "i18n/texts.h"
#include "ui/ui_common.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace quillory {

namespace {
// Text colours of the lines that are not imported as they stand.
const QColor kImportedColor(128, 128, 128);
// Text colour of lines in the PossibleDuplicate state.
const QColor kDuplicateColor(170, 85, 0);
// Text colour of lines in the NoDate state.
const QColor kNoDateColor(176, 0, 0);
} // namespace

ImportLinesModel::ImportLinesModel(ImportSession& session, QObject* parent)
    : QAbstractTableModel(parent), m_session(session) {
    // One empty title per column, so setTitle and headerData can index by column without a size
    // check.
    for (int i = 0; i < kColumnCount; ++i)
        m_titles.append(QString());
}

// The row count is cached between resets, and views must not see a new count outside a reset, so
// it is read inside begin/endResetModel.
void ImportLinesModel::reload() {
    beginResetModel();
    m_rows = m_session.count();
    endResetModel();
}

void ImportLinesModel::linesChanged() {
    // Repaints every cell without a reset, keeping selection and scroll position; valid only while
    // the number of lines is unchanged, otherwise reload is needed.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, kColumnCount - 1));
}

void ImportLinesModel::setTitle(int column, const QString& title) {
    if (column < 0 || column >= kColumnCount)
        return;
    m_titles[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString ImportLinesModel::displayText(int row, int column) const {
    const Transaction& t = line(row).transaction;
    switch (column) {
    case colAccount:
        return t.accountName;
    case colDate:
        // A line without a date shows an empty cell rather than a formatted placeholder date.
        return ImportSession::hasDate(t) ? ui::formatShortDate(t.date) : QString();
    case colCategory:
        return m_session.categoryName(t);
    case colIn:
        return ui::formatGridAmount(t.amountIn);
    case colOut:
        return ui::formatGridAmount(t.amountOut);
    case colNotes:
        return t.notes;
    default:
        return {};
    }
}

// Fixed texts for Imported and NoDate, a filled template for PossibleDuplicate, and no tip for New
// or Unticked lines.
QString ImportLinesModel::tip(const ImportLine& item) const {
    switch (ImportSession::state(item)) {
    case ImportLineState::Imported:
        return m_importedTip;
    case ImportLineState::NoDate:
        return m_noDateTip;
    case ImportLineState::PossibleDuplicate: {
        const Transaction& t = item.transaction;
        // The name of the category the line resembles, or a translated "Unknown" when the session
        // gives no name for it.
        QString category = m_session.categoryName(item.resemblesCategory);
        if (category.isEmpty())
            category = tdmText(30020, "Unknown");
        // The four values fill m_duplicateTip's placeholders in order. They are the line's date,
        // its net amount (in minus out, so 0 in and 25.00 out gives -25.00), its notes and the
        // resembled category.
        return i18n::formatText(m_duplicateTip, {ui::formatShortDate(t.date),
                                                 ui::formatTotalAmount(t.amountIn - t.amountOut),
                                                 t.notes, category});
    }
    case ImportLineState::New:
    case ImportLineState::Unticked:
        break;
    }
    return {};
}

int ImportLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ImportLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ImportLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const ImportLine& item = line(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == colAccount)
            return item.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == colIn || index.column() == colOut)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        // New and Unticked lines fall through to an invalid value and so keep the view's default
        // text colour.
        switch (ImportSession::state(item)) {
        case ImportLineState::Imported:
            return kImportedColor;
        case ImportLineState::PossibleDuplicate:
            return kDuplicateColor;
        case ImportLineState::NoDate:
            return kNoDateColor;
        case ImportLineState::New:
        case ImportLineState::Unticked:
            break;
        }
        return {};
    case Qt::ToolTipRole: {
        const QString text = tip(item);
        // An empty tip becomes an invalid variant, so no empty tooltip appears.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        return {};
    }
}

bool ImportLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != colAccount)
        return false;
    // The session may refuse the change; then nothing is emitted and the view keeps showing the
    // old tick.
    const bool checked = value.toInt() == Qt::Checked;
    if (!m_session.setChecked(index.row(), checked))
        return false;
    // The whole row is refreshed because a tick can change the line's state, and with it the
    // colour and tip of every cell in the row.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    Q_EMIT tickedChanged();
    return true;
}

QVariant ImportLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Header titles come only from setTitle; the amount columns' headers are right-aligned to
    // match their cells.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumnCount)
        return m_titles[section];
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole &&
        (section == colIn || section == colOut))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ImportLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the account column is checkable; every other flag is the base class default.
    if (index.isValid() && index.column() == colAccount)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace quillory
