/*
 * Lays out the Transactions tab and formats its summary texts; the owner feeds data in through
 * ShowDaySummary, ShowBottomTotals and SetCompact and reacts to the public actions and the
 * SearchChanged signal. Actions are created without text and receive their captions from the
 * FTexts entries at the end of the constructor, where each entry sets its English text at once.
 * Typing in the grid is forwarded into the search box, and Down, Return or Enter in the search box
 * hands focus back to the grid, so the two work as one keyboard unit.
 */
#include "ui/transactions_tab.h"

#include "app/clock.h"
#include "budget/totals.h"
#include "i18n/texts.h"
#include "ui/data_grid.h"
#include "ui/ui_common.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace quillory {

namespace {

// The text is left empty; the caller fills it through a text table entry.
QAction* NamedAction(QObject* parent, const char* name, const QIcon& icon = {}) {
    auto* action = new QAction(icon, QString(), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}
} // namespace

TTransactionsTab::TTransactionsTab(TMemTable& table, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTransactions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    tbTransactions = new QToolBar(this);
    tbTransactions->setObjectName(QStringLiteral("tbTransactions"));
    tbTransactions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbTransactions->setIconSize(QSize(16, 16));
    acNew = NamedAction(this, "acNewTransaction", QIcon::fromTheme(QStringLiteral("list-add")));
    acEdit =
        NamedAction(this, "acEditTransaction", QIcon::fromTheme(QStringLiteral("document-edit")));
    acDelete =
        NamedAction(this, "acDeleteTransaction", QIcon::fromTheme(QStringLiteral("edit-delete")));
    acRecur =
        NamedAction(this, "acRecurTransaction", QIcon::fromTheme(QStringLiteral("view-refresh")));
    acPrint = NamedAction(this, "acPrintTransactions",
                          QIcon::fromTheme(QStringLiteral("document-print")));
    // Has no icon and is placed only in the context menu, not on the toolbar.
    acChangeBackground = NamedAction(this, "acChangeBackground");
    // Recurring transactions and printing arrive with their own parts of the program.
    acRecur->setEnabled(false);
    acPrint->setEnabled(false);
    for (QAction* action : {acNew, acEdit, acDelete, acRecur, acPrint})
        tbTransactions->addAction(action);
    edSearchTransactions = new QLineEdit(this);
    edSearchTransactions->setObjectName(QStringLiteral("edSearchTransactions"));
    edSearchTransactions->setClearButtonEnabled(true);
    edSearchTransactions->setMaximumWidth(260);
    // Lets eventFilter take the navigation keys before the line edit handles them.
    edSearchTransactions->installEventFilter(this);
    // The toolbar takes the spare width; the search box keeps at most 260 pixels.
    top->addWidget(tbTransactions, 1);
    top->addWidget(edSearchTransactions);
    layout->addLayout(top);

    // The table's field names in the order they are handed to the model.
    Model = new TMemTableModel(table,
                               {QStringLiteral("tdate"), QStringLiteral("name"),
                                QStringLiteral("notes"), QStringLiteral("inflow"),
                                QStringLiteral("outflow")},
                               this);
    grTransactions = new TDataGrid(QStringLiteral("grTransactions"), *Model, this);
    grTransactions->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grTransactions, 1);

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
    // Hidden until SetCompact(true); the day summary line is shown in its place.
    laBottomTotals->hide();
    layout->addWidget(laBottomTotals);

    pmTransactions = new QMenu(this);
    pmTransactions->setObjectName(QStringLiteral("pmTransactions"));
    mnChangeCategory = pmTransactions->addMenu(QString());
    mnChangeCategory->setObjectName(QStringLiteral("mnChangeCategory"));
    pmTransactions->addSeparator();
    // Print is left out of the menu, while the toolbar carries all five actions.
    for (QAction* action : {acNew, acEdit, acDelete, acRecur})
        pmTransactions->addAction(action);
    pmTransactions->addSeparator();
    pmTransactions->addAction(acChangeBackground);
    connect(grTransactions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmTransactions->popup(grTransactions->mapToGlobal(pos)); });
    // The raw text is re-emitted unchanged; an empty box, as after ClearSearch, emits an empty
    // string.
    connect(edSearchTransactions, &QLineEdit::textChanged, this, &TTransactionsTab::SearchChanged);
    // Text typed while the grid has focus moves focus to the search box and is inserted there, so
    // typing in the grid starts a search.
    connect(grTransactions, &TDataGrid::TypedText, this, [this](const QString& text) {
        edSearchTransactions->setFocus(Qt::OtherFocusReason);
        edSearchTransactions->insert(text);
    });

    FTexts.Add(29045, "New", [this](const QString& t) { acNew->setText(t); });
    FTexts.Add(29025, "Edit", [this](const QString& t) { acEdit->setText(t); });
    FTexts.Add(29020, "Delete", [this](const QString& t) { acDelete->setText(t); });
    FTexts.Add(29056, "Recur", [this](const QString& t) { acRecur->setText(t); });
    FTexts.Add(29052, "Print", [this](const QString& t) { acPrint->setText(t); });
    FTexts.Add(29014, "Change Background",
               [this](const QString& t) { acChangeBackground->setText(t); });
    FTexts.Add(29015, "Change Category To...",
               [this](const QString& t) { mnChangeCategory->setTitle(t); });
    FTexts.Add(29129, "Search...",
               [this](const QString& t) { edSearchTransactions->setPlaceholderText(t); });
}

bool TTransactionsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchTransactions && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys move focus to the grid and are consumed by returning true, so the line edit
        // never sees them; every other key passes through.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            grTransactions->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TTransactionsTab::SearchText() const {
    return edSearchTransactions->text();
}

void TTransactionsTab::ClearSearch() {
    edSearchTransactions->clear();
}

// The day summary and the bottom totals are mutually exclusive: exactly one of them is visible
// after each call.
void TTransactionsTab::SetCompact(bool compact) {
    paDaySummary->setVisible(!compact);
    laBottomTotals->setVisible(compact);
}

void TTransactionsTab::ShowDaySummary(TDateTime day, const TDailyTotals& totals) {
    const TDateTime today = TClock::Today();
    QString caption;
    // Day numbers count whole days, so today minus 1 is yesterday; any other day falls back to a
    // short date.
    if (day == today)
        caption = MainText(29002, "Today");
    else if (day == today - 1)
        caption = MainText(29125, "Yesterday");
    else
        caption = ui::FormatShortDate(day);
    laDaySummaryCaption->setText(QStringLiteral(" %1: ").arg(caption));
    // The daily totals are indexed by day of the month, so a date on the 15th reads entry 15.
    const int d = DayNumberToDate(day).day();
    // The six %s slots are filled in order: label, amount, label, amount, label, amount.
    laDaySummary->setText(i18n::FormatText(
        QStringLiteral("%s: %s, %s: %s, %s: %s"),
        {i18n::Text(QStringLiteral("TDM"), 30036, "Income"),
         ui::FormatTotalAmount(totals.GetTotalIncome(d)), MainText(29126, "Expenses"),
         ui::FormatTotalAmount(totals.GetTotalExpense(d)), MainText(29105, "Refunds"),
         ui::FormatTotalAmount(totals.GetTotalRefund(d))}));
}

void TTransactionsTab::ShowBottomTotals(const TBudgetTotals& totals, TDateTime day) {
    const int d = DayNumberToDate(day).day();
    // Refunds are counted as the day's income here, so 100 income and 20 refunds show 120.
    const double dayIncome =
        totals.DailyTotals.GetTotalIncome(d) + totals.DailyTotals.GetTotalRefund(d);
    // These three labels are reused for the actual, expected and day groups of the line.
    const QString income = MainText(29042, "income:");
    const QString expenses = MainText(29029, "expenses:");
    const QString net = MainText(29044, "net income:");
    // Placeholders %1 to %21 take the arguments in order: actual group, expected group, running
    // total, then today's income and expenses.
    laBottomTotals->setText(
        QStringLiteral("<b>%1</b> %2 %3 %4 %5 %6 <b>%7</b> &nbsp; <b>%8</b> %9 %10 %11 %12 %13 "
                       "<b>%14</b> &nbsp; <b>%15</b> %16 &nbsp; <b>%17</b> %18 %19 %20 %21")
            .arg(MainText(29004, "Actual"), income, ui::FormatTotalAmount(totals.TotalIn), expenses,
                 ui::FormatTotalAmount(totals.TotalOut), net,
                 ui::FormatTotalAmount(totals.NetIncome), MainText(29026, "Expected"), income,
                 ui::FormatTotalAmount(totals.ExpectedIn), expenses,
                 ui::FormatTotalAmount(totals.ExpectedOut), net,
                 ui::FormatTotalAmount(totals.ProjectedNetIncome()),
                 MainText(29059, "Running Total:"), ui::FormatTotalAmount(totals.RunningTotal),
                 MainText(29002, "Today"), income, ui::FormatTotalAmount(dayIncome), expenses,
                 ui::FormatTotalAmount(totals.DailyTotals.GetTotalExpense(d))));
}

} // namespace quillory
