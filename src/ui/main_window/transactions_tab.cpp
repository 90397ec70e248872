/*
 * Builds the Transactions tab over the session's transaction table. The toolbar and the context
 * menu share one set of actions, and the search box's edits are forwarded to searchChanged. The
 * grid is styled through cellStyle, and setCompact chooses between two summary areas. The
 * change-category submenu is refilled each time it opens, based on the current record's type, and
 * a choice comes back as categoryChosen or newCategoryChosen. Both summaries only format totals
 * that the caller passes in.
 */
#include "ui/main_window/transactions_tab.h"

#include "app/clock.h"
#include "budget/period_totals.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/ui_common.h"
#include "ui/widgets/category_menu.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace quillory {

namespace {

// The action starts with an empty caption, which m_texts fills in later. Its object name is the
// given Latin-1 name.
QAction* namedAction(QObject* parent, const char* name, const QIcon& icon = {}) {
    auto* action = new QAction(icon, QString(), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}
} // namespace

TransactionsTab::TransactionsTab(BudgetSession& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("tsTransactions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    tbTransactions = new QToolBar(this);
    tbTransactions->setObjectName(QStringLiteral("tbTransactions"));
    tbTransactions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbTransactions->setIconSize(QSize(16, 16));
    acNew = namedAction(this, "acNewTransaction", QIcon::fromTheme(QStringLiteral("list-add")));
    acEdit =
        namedAction(this, "acEditTransaction", QIcon::fromTheme(QStringLiteral("document-edit")));
    acDelete =
        namedAction(this, "acDeleteTransaction", QIcon::fromTheme(QStringLiteral("edit-delete")));
    acRecur =
        namedAction(this, "acRecurTransaction", QIcon::fromTheme(QStringLiteral("view-refresh")));
    acPrint = namedAction(this, "acPrintTransactions",
                          QIcon::fromTheme(QStringLiteral("document-print")));
    acChangeBackground = namedAction(this, "acChangeBackground");
    for (QAction* action : {acNew, acEdit, acDelete, acRecur, acPrint})
        tbTransactions->addAction(action);
    edSearchTransactions = new QLineEdit(this);
    edSearchTransactions->setObjectName(QStringLiteral("edSearchTransactions"));
    edSearchTransactions->setClearButtonEnabled(true);
    edSearchTransactions->setMaximumWidth(260);
    edSearchTransactions->installEventFilter(this);
    top->addWidget(tbTransactions, 1);
    top->addWidget(edSearchTransactions);
    layout->addLayout(top);

    // name is the second field, so it is column 1. cellStyle relies on that by testing column ==
    // 1.
    model = new RecordTableModel(dm.transactions().table(),
                                 {QStringLiteral("tdate"), QStringLiteral("name"),
                                  QStringLiteral("notes"), QStringLiteral("inflow"),
                                  QStringLiteral("outflow")},
                                 this);
    model->setCellStyle(
        [this](int row, int column, int role) { return cellStyle(row, column, role); });
    grTransactions = new DataGrid(QStringLiteral("grTransactions"), *model, this);
    // Notes are the longest texts: they take the room the other columns leave.
    grTransactions->setStretchColumn(model->columnOfField(QStringLiteral("notes")));
    grTransactions->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grTransactions, 1);

    // The day summary row belongs to the normal layout. laBottomTotals starts hidden and is shown
    // only by setCompact(true).
    paDaySummary = new QWidget(this);
    paDaySummary->setObjectName(QStringLiteral("paDaySummary"));
    auto* day = new QHBoxLayout(paDaySummary);
    day->setContentsMargins(4, 0, 4, 0);
    laDaySummaryCaption = new QLabel(paDaySummary);
    laDaySummaryCaption->setObjectName(QStringLiteral("laDaySummaryCaption"));
    QFont bold = laDaySummaryCaption->font();
    bold.setBold(true);
    laDaySummaryCaption->setFont(bold);
    laDaySummary = new QLabel(paDaySummary);
    laDaySummary->setObjectName(QStringLiteral("laDaySummary"));
    day->addWidget(laDaySummaryCaption);
    day->addWidget(laDaySummary, 1);
    layout->addWidget(paDaySummary);
    laBottomTotals = new QLabel(this);
    laBottomTotals->setObjectName(QStringLiteral("laBottomTotals"));
    laBottomTotals->setWordWrap(true);
    laBottomTotals->setContentsMargins(4, 2, 4, 2);
    laBottomTotals->hide();
    layout->addWidget(laBottomTotals);

    pmTransactions = new QMenu(this);
    pmTransactions->setObjectName(QStringLiteral("pmTransactions"));
    // The submenu is empty at construction and is filled each time it is about to show.
    mnChangeCategory = pmTransactions->addMenu(QString());
    mnChangeCategory->setObjectName(QStringLiteral("mnChangeCategory"));
    pmTransactions->addSeparator();
    for (QAction* action : {acNew, acEdit, acDelete, acRecur})
        pmTransactions->addAction(action);
    pmTransactions->addSeparator();
    pmTransactions->addAction(acChangeBackground);
    connect(grTransactions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmTransactions->popup(grTransactions->mapToGlobal(pos)); });
    connect(mnChangeCategory, &QMenu::aboutToShow, this, &TransactionsTab::buildChangeCategoryMenu);
    connect(edSearchTransactions, &QLineEdit::textChanged, this, &TransactionsTab::searchChanged);
    // Typing while the grid has focus moves focus to the search box and inserts the typed text
    // there.
    connect(grTransactions, &DataGrid::typedText, this, [this](const QString& text) {
        edSearchTransactions->setFocus(Qt::OtherFocusReason);
        edSearchTransactions->insert(text);
    });

    // Each entry pairs a text id and its default caption with the setter that shows a translation.
    m_texts.add(29045, "New", [this](const QString& t) { acNew->setText(t); });
    m_texts.add(29025, "Edit", [this](const QString& t) { acEdit->setText(t); });
    m_texts.add(29020, "Delete", [this](const QString& t) { acDelete->setText(t); });
    m_texts.add(29056, "Recur", [this](const QString& t) { acRecur->setText(t); });
    m_texts.add(29052, "Print", [this](const QString& t) { acPrint->setText(t); });
    m_texts.add(29014, "Change Background",
                [this](const QString& t) { acChangeBackground->setText(t); });
    m_texts.add(29015, "Change Category To...",
                [this](const QString& t) { mnChangeCategory->setTitle(t); });
    m_texts.add(29129, "Search...",
                [this](const QString& t) { edSearchTransactions->setPlaceholderText(t); });
}

// Down, Return and Enter in the search box move focus to the grid and are consumed. Everything
// else goes to default handling.
bool TransactionsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchTransactions && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            grTransactions->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the box's raw text, untrimmed and with its case unchanged.
QString TransactionsTab::searchText() const {
    return edSearchTransactions->text();
}

void TransactionsTab::clearSearch() {
    edSearchTransactions->clear();
}

void TransactionsTab::focusSearch() {
    edSearchTransactions->setFocus(Qt::ShortcutFocusReason);
    edSearchTransactions->selectAll();
}

// An unchanged name skips the repaint. An empty name turns highlighting off, because HighlightRole
// requires a non-empty name.
void TransactionsTab::highlightCategory(const QString& name) {
    if (name == m_highlightedCategory)
        return;
    m_highlightedCategory = name;
    model->repaint();
}

// Field positions are looked up by name on every call. Only the name column, column 1, gets
// highlighting and swatches.
QVariant TransactionsTab::cellStyle(int row, int column, int role) const {
    const RecordTable& table = m_dm.transactions().table();
    const bool nameColumn = column == 1;
    switch (role) {
    case Qt::FontRole:
        // Rows that a recurring transaction made.
        if (table.valueAt(row, table.fieldIndex(u"atid")).toInt() > 0) {
            QFont italic = grTransactions->font();
            italic.setItalic(true);
            return italic;
        }
        return {};
    case RecordTableModel::HighlightRole:
        // The row's name must equal the highlighted name exactly, with case-sensitive QString
        // equality.
        return nameColumn && !m_highlightedCategory.isEmpty() &&
               table.valueAt(row, table.fieldIndex(u"name")).toString() == m_highlightedCategory;
    case RecordTableModel::SwatchBackRole:
    case RecordTableModel::SwatchTextRole: {
        if (!nameColumn)
            return {};
        // Only existing categories with custom colours give a swatch. The role picks the back or
        // text colour, which is resolved against the grid's palette.
        const Category* category =
            m_dm.categories().byId(0, table.valueAt(row, table.fieldIndex(u"catid")).toInt());
        if (!category || !ui::hasCustomColors(*category))
            return {};
        return ui::toQColor(role == RecordTableModel::SwatchBackRole ? category->backColor
                                                                     : category->color,
                            grTransactions->palette());
    }
    default:
        return {};
    }
}

void TransactionsTab::buildChangeCategoryMenu() {
    const RecordTable& table = m_dm.transactions().table();
    // With no current record the type stays 0. Income transactions get income categories and every
    // other type gets expense categories.
    int type = 0;
    if (table.recNo() >= 0)
        type = table.value(u"typeid").toInt() == ttIncome ? ctIncome : ctExpense;
    fillCategoryMenu(
        *mnChangeCategory, *this, m_dm, type, 0, table.recNo() >= 0,
        [this](int id) { Q_EMIT categoryChosen(id); },
        [this, type] { Q_EMIT newCategoryChosen(type); });
}

// Exactly one of the two summary areas is visible at any time.
void TransactionsTab::setCompact(bool compact) {
    paDaySummary->setVisible(!compact);
    laBottomTotals->setVisible(compact);
}

void TransactionsTab::showDaySummary(DayNumber day, const DailyTotals& totals) {
    const DayNumber today = Clock::today();
    QString caption;
    // today - 1 works on day numbers, so "Yesterday" holds across month boundaries.
    if (day == today)
        caption = mainText(29002, "Today");
    else if (day == today - 1)
        caption = mainText(29125, "Yesterday");
    else
        caption = ui::formatShortDate(day);
    laDaySummaryCaption->setText(QStringLiteral(" %1: ").arg(caption));
    // The day totals are indexed by day of month; for example, a day on the 15th reads index 15.
    const int d = dayNumberToDate(day).day();
    laDaySummary->setText(
        i18n::formatText(QStringLiteral("%s: %s, %s: %s, %s: %s"),
                         {i18n::text(QStringLiteral("TDM"), 30036, "Income"),
                          ui::formatTotalAmount(totals.totalIncome(d)), mainText(29126, "Expenses"),
                          ui::formatTotalAmount(totals.totalExpense(d)), mainText(29105, "Refunds"),
                          ui::formatTotalAmount(totals.totalRefund(d))}));
}

void TransactionsTab::showBottomTotals(const PeriodTotals& totals, DayNumber day) {
    const int d = dayNumberToDate(day).day();
    // Unlike showDaySummary, which lists refunds separately, the day's income here includes
    // refunds.
    const double dayIncome = totals.dailyTotals.totalIncome(d) + totals.dailyTotals.totalRefund(d);
    const QString income = mainText(29042, "income:");
    const QString expenses = mainText(29029, "expenses:");
    const QString net = mainText(29044, "net income:");
    // The 21 placeholders are filled in a single multi-argument arg call. A caption or amount
    // containing "%" and a digit is therefore not substituted again. The label renders the bold
    // tags and &nbsp; gaps as rich text.
    laBottomTotals->setText(
        QStringLiteral("<b>%1</b> %2 %3 %4 %5 %6 <b>%7</b> &nbsp; <b>%8</b> %9 %10 %11 %12 %13 "
                       "<b>%14</b> &nbsp; <b>%15</b> %16 &nbsp; <b>%17</b> %18 %19 %20 %21")
            .arg(mainText(29004, "Actual"), income, ui::formatTotalAmount(totals.totalIn), expenses,
                 ui::formatTotalAmount(totals.totalOut), net,
                 ui::formatTotalAmount(totals.netIncome), mainText(29026, "Expected"), income,
                 ui::formatTotalAmount(totals.expectedIn), expenses,
                 ui::formatTotalAmount(totals.expectedOut), net,
                 ui::formatTotalAmount(totals.projectedNetIncome()),
                 mainText(29059, "Running Total:"), ui::formatTotalAmount(totals.runningTotal),
                 mainText(29002, "Today"), income, ui::formatTotalAmount(dayIncome), expenses,
                 ui::formatTotalAmount(totals.dailyTotals.totalExpense(d))));
}

} // namespace quillory
