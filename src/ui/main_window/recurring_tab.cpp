/*
 * Builds the Recurring tab over the session's recurring table. The toolbar and the context menu
 * share one set of actions. The search box filters the table and hands Down, Return and Enter to
 * the grid. The grid draws its special cells through cellStyle, which reads row values through
 * field positions looked up once in the constructor. The this-month colours depend on refresh
 * having stored the calendar's month bounds; until the first call those bounds are 0..0.
 * Translated captions reach the widgets through m_texts, which holds one setter per text id.
 */
#include "ui/main_window/recurring_tab.h"

#include "app/clock.h"
#include "app/settings_keys.h"
#include "budget/recurrence.h"
#include "budget/recurring_processor.h"
#include "db/search_filter.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/ui_common.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace quillory {

namespace {
// Fixed row colours. The first marks held transactions past their next date. The other two mark
// expense and income amounts due in the shown month. cellStyle pairs all three with black text.
const QColor kDueHeldColor(255, 0, 255);
const QColor kExpenseThisMonthColor(255, 255, 0);
const QColor kIncomeThisMonthColor(0, 255, 0);

// The action starts with an empty caption, which m_texts fills in later. It is owned by parent and
// carries the Latin-1 name as its object name.
QAction* namedAction(QObject* parent, const char* name, const QIcon& icon = {}) {
    auto* action = new QAction(icon, QString(), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}
} // namespace

RecurringTab::RecurringTab(BudgetSession& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("tsRecurring"));
    const RecordTable& table = dm.recurring().table();
    // Field positions are resolved once by name and used on every paint. The order here must match
    // the member order of Fields. The "typeid" field lands in the type member.
    m_fields = {table.fieldIndex(u"atid"),   table.fieldIndex(u"typeid"),
                table.fieldIndex(u"name"),   table.fieldIndex(u"stype"),
                table.fieldIndex(u"tnext"),  table.fieldIndex(u"tend"),
                table.fieldIndex(u"inflow"), table.fieldIndex(u"outflow"),
                table.fieldIndex(u"catid"),  table.fieldIndex(u"hold")};
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    tbSchedule = new QToolBar(this);
    tbSchedule->setObjectName(QStringLiteral("tbSchedule"));
    tbSchedule->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbSchedule->setIconSize(QSize(16, 16));
    acNew = namedAction(this, "acNewSchedule", QIcon::fromTheme(QStringLiteral("list-add")));
    acEdit = namedAction(this, "acEditSchedule", QIcon::fromTheme(QStringLiteral("document-edit")));
    acDelete =
        namedAction(this, "acDeleteSchedule", QIcon::fromTheme(QStringLiteral("edit-delete")));
    acProcess = namedAction(this, "acProcessSchedule", QIcon::fromTheme(QStringLiteral("go-next")));
    acProcessAsToday = namedAction(this, "acProcessScheduleAsToday",
                                   QIcon::fromTheme(QStringLiteral("go-jump-today")));
    acChangeBackground = namedAction(this, "acChangeScheduleBackground");
    for (QAction* action : {acNew, acEdit, acDelete, acProcess, acProcessAsToday})
        tbSchedule->addAction(action);
    edSearchSchedule = new QLineEdit(this);
    edSearchSchedule->setObjectName(QStringLiteral("edSearchSchedule"));
    edSearchSchedule->setClearButtonEnabled(true);
    edSearchSchedule->setMaximumWidth(260);
    edSearchSchedule->installEventFilter(this);
    top->addWidget(tbSchedule, 1);
    top->addWidget(edSearchSchedule);
    layout->addLayout(top);

    // These fields become the grid's columns in this order, so hold is column 0. cellStyle maps
    // columns back to fields with fieldOfColumn, never by position. notes is listed here but has
    // no entry in m_fields.
    model = new RecordTableModel(
        dm.recurring().table(),
        {QStringLiteral("hold"), QStringLiteral("typeid"), QStringLiteral("name"),
         QStringLiteral("stype"), QStringLiteral("tnext"), QStringLiteral("tend"),
         QStringLiteral("inflow"), QStringLiteral("outflow"), QStringLiteral("notes")},
        this);
    // The model is parented to this tab, so the captured this outlives every call of the lambda.
    model->setCellStyle(
        [this](int row, int column, int role) { return cellStyle(row, column, role); });
    grSchedule = new DataGrid(QString::fromLatin1(grids::kRecurring), *model, this);
    // The notes column takes whatever width the other columns leave.
    grSchedule->setStretchColumn(model->columnOfField(QStringLiteral("notes")));
    grSchedule->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grSchedule, 1);

    pmSchedule = new QMenu(this);
    pmSchedule->setObjectName(QStringLiteral("pmSchedule"));
    for (QAction* action : {acNew, acEdit, acDelete, acProcess, acProcessAsToday})
        pmSchedule->addAction(action);
    pmSchedule->addSeparator();
    pmSchedule->addAction(acChangeBackground);
    // The click position is in grid coordinates and is mapped to the screen before the menu pops
    // up there.
    connect(grSchedule, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmSchedule->popup(grSchedule->mapToGlobal(pos)); });
    // Every edit refilters at once, including the clear button and clearSearch, because both
    // change the text.
    connect(edSearchSchedule, &QLineEdit::textChanged, this, &RecurringTab::setSearch);
    // Typing while the grid has focus moves focus to the search box and inserts the typed text
    // there. A search starts without clicking the box.
    connect(grSchedule, &DataGrid::typedText, this, [this](const QString& text) {
        edSearchSchedule->setFocus(Qt::OtherFocusReason);
        edSearchSchedule->insert(text);
    });

    // Each entry pairs a text id and its default caption with the setter that shows a translation.
    // translate looks entries up by key. The same ids serve the equally named actions of
    // TransactionsTab.
    m_texts.add(29045, "New", [this](const QString& t) { acNew->setText(t); });
    m_texts.add(29025, "Edit", [this](const QString& t) { acEdit->setText(t); });
    m_texts.add(29020, "Delete", [this](const QString& t) { acDelete->setText(t); });
    m_texts.add(29053, "Process", [this](const QString& t) { acProcess->setText(t); });
    m_texts.add(29054, "Process as Today",
                [this](const QString& t) { acProcessAsToday->setText(t); });
    m_texts.add(29014, "Change Background",
                [this](const QString& t) { acChangeBackground->setText(t); });
    m_texts.add(29129, "Search...",
                [this](const QString& t) { edSearchSchedule->setPlaceholderText(t); });
    // The column is looked up by field name, so the title follows the hold field wherever the
    // model places it.
    m_texts.add(29093, "Hold", [this](const QString& t) {
        model->setTitle(model->columnOfField(QStringLiteral("hold")), t);
    });
}

// The result tells only whether key belonged to m_texts. The header refresh for 29002 runs either
// way and does not affect the result.
bool RecurringTab::translate(quint16 key, const QString& value) {
    const bool mine = m_texts.apply(key, value);
    // The other titles and the type names are the data module's texts, read when painted.
    if (key == 29002)
        model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    return mine;
}

// Down, Return and Enter in the search box move focus into the grid and are consumed, so the box
// never sees them. Other keys, events and watched objects go to default handling.
bool RecurringTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchSchedule && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            grSchedule->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The bounds are stored before the repaint so that cellStyle's this-month test uses the new month.
// The grid first re-syncs with the table's current record.
void RecurringTab::refresh(DayNumber firstDay, DayNumber lastDay) {
    m_firstDay = firstDay;
    m_lastDay = lastDay;
    grSchedule->followTable();
    model->repaint();
}

// The normalized text is both stored and applied as the table filter. The grid then re-syncs with
// the table's current record under the new filter.
void RecurringTab::setSearch(const QString& text) {
    m_search = normalizeSearch(text);
    RecordTable& table = m_dm.recurring().table();
    setSearchFilter(table, m_search);
    grSchedule->followTable();
}

// The test uses the same stored search as the table filter. The category is turned into its name
// first, so a search for a category name matches too.
bool RecurringTab::passesSearch(const TransactionBase& t) const {
    return testFilter(m_search, m_dm.categories().nameById(0, t.category), t.notes, t.amountIn,
                      t.amountOut);
}

void RecurringTab::clearSearch() {
    edSearchSchedule->clear();
}

void RecurringTab::focusSearch() {
    edSearchSchedule->setFocus(Qt::ShortcutFocusReason);
    edSearchSchedule->selectAll();
}

// A recNo below zero means there is no current record, as with an empty or fully filtered table.
// Then 0 is returned without reading atid.
int RecurringTab::currentId() const {
    const RecordTable& table = m_dm.recurring().table();
    return table.recNo() < 0 ? 0 : table.value(u"atid").toInt();
}

// Ids of zero or below are refused without a search. The grid follows the table only when locate
// succeeds.
bool RecurringTab::select(int id) {
    RecordTable& table = m_dm.recurring().table();
    if (id <= 0 || !table.locate(table.fieldIndex(u"atid"), id))
        return false;
    grSchedule->followTable();
    return true;
}

QVariant RecurringTab::cellStyle(int row, int column, int role) const {
    const RecordTable& table = m_dm.recurring().table();
    const int field = model->fieldOfColumn(column);
    const auto value = [&](int f) { return table.valueAt(row, f); };
    const int stype = value(m_fields.stype).toInt();
    // Random schedules never get the this-month, due-held or ended colours, and their next-date
    // cell stays blank.
    const bool random = stype == stRandom;
    const DayNumber next = value(m_fields.tnext).toDouble();
    const QVariant end = value(m_fields.tend);
    // A null end value means the schedule has no end date and is never ended. Otherwise
    // isRecurringEnded compares the next date with the end.
    const bool ended = !end.isNull() && isRecurringEnded(next, end.toDouble());
    // Read the clock only for the roles that colour a row.
    const auto dueHeld = [&] {
        // Example: with next on day 100, today 101 gives true and today 100 gives false. The clock
        // is read only after the hold, ended and random tests pass.
        return value(m_fields.hold).toInt() > 0 && !ended && !random &&
               Clock::nowDayNumber() > next;
    };
    // An amount still to come in the month the calendar shows.
    const bool thisMonth = (field == m_fields.inflow || field == m_fields.outflow) && !random &&
                           !ended && next >= m_firstDay && next <= m_lastDay &&
                           value(field).toDouble() != 0;
    switch (role) {
    case Qt::DisplayRole:
        // A positive hold shows a check mark and anything else shows nothing. The alignment role
        // below centres it.
        if (field == m_fields.hold)
            return value(m_fields.hold).toInt() > 0 ? QStringLiteral("\u2713") : QString();
        if (field == m_fields.type)
            return getCTypeIdName(value(m_fields.type).toInt());
        if (field == m_fields.stype) {
            // A row with no positive atid shows no type name. An unknown type falls back to "Type
            // #" followed by the raw stype, for example "Type #7".
            if (value(m_fields.atid).toInt() <= 0)
                return QString();
            const QString name = m_dm.recurring().recurrenceTypes().recurringNameByIndex(
                getRecurringIndexById(stype));
            return name.isEmpty() ? QStringLiteral("Type #%1").arg(stype) : name;
        }
        // Other display cases return an empty value and add no text of their own.
        if (field == m_fields.tnext && (random || ended))
            return QString();
        return {};
    case Qt::TextAlignmentRole:
        if (field == m_fields.hold)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    case Qt::BackgroundRole:
        // The this-month colour wins over the due-held colour. Rows of type ttExpense get the
        // first colour; every other type gets the second.
        if (thisMonth)
            return value(m_fields.type).toInt() == ttExpense ? kExpenseThisMonthColor
                                                             : kIncomeThisMonthColor;
        if (dueHeld())
            return kDueHeldColor;
        return {};
    case Qt::ForegroundRole:
        // Black text is used on both coloured backgrounds, whatever the palette.
        if (thisMonth || dueHeld())
            return QColor(Qt::black);
        if (ended && !random) {
            // Halfway between text and background: grey on light and on dark palettes alike.
            const QPalette& colours = grSchedule->palette();
            const QColor text = colours.color(QPalette::Text);
            const QColor base = colours.color(QPalette::Base);
            // Example: black text (0,0,0) on a white base (255,255,255) gives (127,127,127), since
            // integer division rounds down.
            return QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                          (text.blue() + base.blue()) / 2);
        }
        return {};
    case RecordTableModel::SelectedBackRole:
        // In a selected row, only the hold cell keeps the due-held colour.
        if (field == m_fields.hold && dueHeld())
            return kDueHeldColor;
        return {};
    case RecordTableModel::SwatchBackRole:
    case RecordTableModel::SwatchTextRole: {
        if (field != m_fields.name)
            return {};
        // Only the name column shows a category swatch, and only when the category exists and has
        // custom colours. The role picks the back or text colour, which is resolved against the
        // grid's palette.
        const Category* category = m_dm.categories().byId(0, value(m_fields.catid).toInt());
        if (!category || !ui::hasCustomColors(*category))
            return {};
        return ui::toQColor(role == RecordTableModel::SwatchBackRole ? category->backColor
                                                                     : category->color,
                            grSchedule->palette());
    }
    default:
        return {};
    }
}

} // namespace quillory
