/*
 * Assembles the main window's side bar from stock Qt widgets and three of its own types.
 * ActivityCalendar turns clicks, activations and month paging into dayClicked and
 * dayDoubleClicked. pcAdd stacks the quick-add page and the recurring page. TotalsPanel and
 * BalanceLabel show the amounts, with the nets drawn on coloured rounded shapes. The owner
 * supplies PeriodTotals through showActualTotals and showExpectedTotals, and captions through
 * translate, which m_texts backs. The width is computed rather than left to the layouts: both size
 * hints report neededWidth under a fixed horizontal policy.
 */
#include "ui/main_window/side_bar.h"

#include "budget/period_totals.h"
#include "i18n/texts.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {

using ui::named;

namespace {
// The side bar is never narrower: the calendar and the quick-add panel are laid out for it.
constexpr int kMinimumWidth = 237;

// The bold font is taken from a copy of the label's own font, so only the weight changes.
QLabel* boldLabel(QWidget* parent, const char* name) {
    auto* label = named(new QLabel(parent), name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
} // namespace

ActivityCalendar::ActivityCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("mcActivityCalendar"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setFirstDayOfWeek(QLocale().firstDayOfWeek());
    // The date argument is dropped, and both signals only announce that a day was picked.
    connect(this, &QCalendarWidget::clicked, this, [this] { Q_EMIT dayClicked(); });
    connect(this, &QCalendarWidget::activated, this, [this] { Q_EMIT dayDoubleClicked(); });
    // Paging to another month picks the same day there, as a click on it would.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = selectedDate();
        if (selected.year() == year && selected.month() == month)
            return;
        const QDate first(year, month, 1);
        setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
        // Emitted as if the day had been clicked, so paging and clicking take the same path.
        Q_EMIT dayClicked();
    });
}

// The side margins keep the text off the rounded ends of the shape that paintEvent draws.
BalanceLabel::BalanceLabel(QWidget* parent) : AmountLabel(parent) {
    setContentsMargins(8, 2, 8, 2);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

// The colour code is resolved against the label's current palette when it is set. update is needed
// because the shape is drawn only in paintEvent.
void BalanceLabel::setBalance(double amount, ColorCode color) {
    m_color = ui::toQColor(color, palette());
    setText(ui::formatTotalAmount(amount));
    update();
}

// The size hint is four pixels taller than the label itself asks for, to leave room for the shape
// around the text.
QSize BalanceLabel::sizeHint() const {
    return AmountLabel::sizeHint() + QSize(0, 4);
}

// The half-pixel inset keeps the one-pixel antialiased border inside the widget. This paint
// replaces the label's own painting, so the text is drawn here, inside contentsRect and with the
// label's alignment.
void BalanceLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_color.isValid()) {
        // The border is the fill colour darkened by a factor of 1.3.
        painter.setPen(QPen(m_color.darker(130), 1));
        painter.setBrush(m_color);
        painter.drawRoundedRect(shape, 6, 6);
        // The balance colours are all pale: dark text reads on them in any theme.
        painter.setPen(Qt::black);
    } else {
        // With no valid colour there is no shape, and the text uses the palette's window-text
        // colour.
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

// The title spans both columns, captions sit in column 0 and amounts in column 1. Column 1
// stretches, so the amounts take the spare width.
TotalsPanel::TotalsPanel(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(2);
    laTitle = boldLabel(this, "laTitle");
    laIncome = named(new QLabel(this), "laIncome");
    laExpenses = named(new QLabel(this), "laExpenses");
    laNet = named(new QLabel(this), "laNet");
    laIncomeValue = named(new AmountLabel(this), "laIncomeValue");
    laExpensesValue = named(new AmountLabel(this), "laExpensesValue");
    laNetValue = named(new BalanceLabel(this), "laNetValue");
    grid->addWidget(laTitle, 0, 0, 1, 2);
    grid->addWidget(laIncome, 1, 0);
    grid->addWidget(laIncomeValue, 1, 1);
    grid->addWidget(laExpenses, 2, 0);
    grid->addWidget(laExpensesValue, 2, 1);
    grid->addWidget(laNet, 3, 0);
    grid->addWidget(laNetValue, 3, 1);
    grid->setColumnStretch(1, 1);
}

// Only the amounts change here; the captions and the title are set through SideBar::translate.
void TotalsPanel::show(double in, double out, double net, ColorCode color) {
    laIncomeValue->setText(ui::formatTotalAmount(in));
    laExpensesValue->setText(ui::formatTotalAmount(out));
    laNetValue->setBalance(net, color);
}

// A fixed horizontal policy makes the parent layout use sizeHint's width, which is neededWidth.
SideBar::SideBar(BudgetSession& dm, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paLeft"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);

    mcActivityCalendar = new ActivityCalendar(this);
    mcActivityCalendar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(mcActivityCalendar);

    paHelp = named(new QFrame(this), "paHelp");
    paHelp->setFrameShape(QFrame::StyledPanel);
    auto* help = new QHBoxLayout(paHelp);
    help->setContentsMargins(4, 2, 2, 2);
    btOnlineHelp = named(new QPushButton(paHelp), "btOnlineHelp");
    btOnlineHelp->setFlat(true);
    btCloseHelp = named(new QToolButton(paHelp), "btCloseHelp");
    btCloseHelp->setText(QStringLiteral("x"));
    btCloseHelp->setAutoRaise(true);
    help->addWidget(btOnlineHelp, 1);
    help->addWidget(btCloseHelp, 0, Qt::AlignTop);
    layout->addWidget(paHelp);

    // The stack is filled in buildQuickAdd in page order, so the indices 0 and 1 used by
    // showAddPage match the two pages.
    pcAdd = named(new QStackedWidget(this), "pcAdd");
    buildQuickAdd(dm);
    layout->addWidget(pcAdd);

    paActual = new TotalsPanel(QStringLiteral("paActual"), this);
    paExpected = new TotalsPanel(QStringLiteral("paExpected"), this);
    layout->addWidget(paActual);
    layout->addWidget(paExpected);
    paRunning = named(new QFrame(this), "paRunning");
    paRunning->setFrameShape(QFrame::StyledPanel);
    // The amount goes under its title: beside it, the widest amount would widen the side bar.
    auto* running = new QVBoxLayout(paRunning);
    running->setContentsMargins(8, 4, 8, 6);
    running->setSpacing(2);
    laRunning = boldLabel(paRunning, "laRunning");
    laRunningValue = named(new BalanceLabel(paRunning), "laRunningValue");
    running->addWidget(laRunning);
    running->addWidget(laRunningValue);
    layout->addWidget(paRunning);
    // The trailing stretch keeps the panels packed at the top when the window is taller than they
    // need.
    layout->addStretch(1);

    m_texts.add(29050, "Open Online Help...",
                [this](const QString& t) { btOnlineHelp->setText(t); });
    m_texts.add(29037, "Hide help panel", [this](const QString& t) { btCloseHelp->setToolTip(t); });
    m_texts.add(29038,
                "If you pay or receive the same amount regularly (rent, salary, bills), add it as "
                "a recurring transaction.",
                [this](const QString& t) { laAddRecurring->setText(t); });
    m_texts.add(29006, "Add Recurring", [this](const QString& t) { btAddRecurring->setText(t); });
    m_texts.add(29027, "Expense", [this](const QString& t) { rbAddExpense->setText(t); });
    m_texts.add(29152, "Refund", [this](const QString& t) { rbAddRefund->setText(t); });
    m_texts.add(29153, "Add Transaction",
                [this](const QString& t) { btAddTransaction->setText(t); });
    m_texts.add(29154, "Notes", [this](const QString& t) { edAddNotes->setPlaceholderText(t); });
    m_texts.add(29041, "Income", [this](const QString& t) { rbAddIncome->setText(t); });
    m_texts.add(29004, "Actual", [this](const QString& t) { paActual->laTitle->setText(t); });
    m_texts.add(29026, "Expected", [this](const QString& t) { paExpected->laTitle->setText(t); });
    // One text id sets the matching caption in both totals panels.
    m_texts.add(29042, "income:", [this](const QString& t) {
        paActual->laIncome->setText(t);
        paExpected->laIncome->setText(t);
    });
    m_texts.add(29029, "expenses:", [this](const QString& t) {
        paActual->laExpenses->setText(t);
        paExpected->laExpenses->setText(t);
    });
    m_texts.add(29044, "net income:", [this](const QString& t) {
        paActual->laNet->setText(t);
        paExpected->laNet->setText(t);
    });
    m_texts.add(29059, "Running Total:", [this](const QString& t) { laRunning->setText(t); });
}

// Keys that are not the side bar's return false without touching the geometry. Otherwise
// updateGeometry makes the layout ask neededWidth again.
bool SideBar::translate(quint16 key, const QString& value) {
    if (!m_texts.apply(key, value))
        return false;
    // A longer caption may need a wider side bar.
    updateGeometry();
    return true;
}

// Hidden panels drop out of neededWidth, so the bar may narrow back to the calendar or the minimum
// width.
void SideBar::showTotals(bool shown) {
    paActual->setVisible(shown);
    paExpected->setVisible(shown);
    paRunning->setVisible(shown);
    updateGeometry();
}

// Example: with the 4-pixel side margins set in the constructor and a visible calendar needing
// 250, the width is max(237, 258) = 258. Only the calendar and the three totals panels are
// measured, and isHidden skips panels hidden by showTotals.
int SideBar::neededWidth() const {
    int width = kMinimumWidth;
    const QMargins margins = layout()->contentsMargins();
    const std::initializer_list<const QWidget*> parts{paActual, paExpected, paRunning,
                                                      mcActivityCalendar};
    for (const QWidget* part : parts)
        if (!part->isHidden())
            width =
                std::max(width, part->minimumSizeHint().width() + margins.left() + margins.right());
    return width;
}

// Only the width is overridden; both heights come from QWidget's layout-based hints.
QSize SideBar::sizeHint() const {
    return {neededWidth(), QWidget::sizeHint().height()};
}

QSize SideBar::minimumSizeHint() const {
    return {neededWidth(), QWidget::minimumSizeHint().height()};
}

void SideBar::buildQuickAdd(BudgetSession& dm) {
    // Page 0 of the stack. The static cast is needed because tsAddTransaction is declared as a
    // plain QWidget.
    tsAddTransaction = named(new QFrame(pcAdd), "tsAddTransaction");
    static_cast<QFrame*>(tsAddTransaction)->setFrameShape(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(tsAddTransaction);
    form->setContentsMargins(6, 6, 6, 6);
    form->setSpacing(4);
    edAddDate = named(new QDateEdit(tsAddTransaction), "edAddDate");
    edAddDate->setCalendarPopup(true);
    form->addWidget(edAddDate);
    auto* types = new QHBoxLayout;
    types->setSpacing(4);
    rbAddExpense = named(new QRadioButton(tsAddTransaction), "rbAddExpense");
    rbAddIncome = named(new QRadioButton(tsAddTransaction), "rbAddIncome");
    rbAddRefund = named(new QRadioButton(tsAddTransaction), "rbAddRefund");
    gbAddType = new QButtonGroup(tsAddTransaction);
    // The button ids are the transaction type constants, so checkedId yields the type directly.
    gbAddType->addButton(rbAddExpense, ttExpense);
    gbAddType->addButton(rbAddIncome, ttIncome);
    gbAddType->addButton(rbAddRefund, ttRefund);
    types->addWidget(rbAddExpense);
    types->addWidget(rbAddIncome);
    types->addWidget(rbAddRefund);
    types->addStretch(1);
    form->addLayout(types);
    cbAddCategory = named(new CategoryCombo(dm, tsAddTransaction), "cbAddCategory");
    form->addWidget(cbAddCategory);
    auto* amountRow = new QHBoxLayout;
    edAddAmount =
        named(new AmountEdit(-99999999999999.0, 10000000000000.0, tsAddTransaction), "edAddAmount");
    btAddTransaction = named(new QPushButton(tsAddTransaction), "btAddTransaction");
    amountRow->addWidget(edAddAmount, 1);
    amountRow->addWidget(btAddTransaction);
    edAddNotes = named(new QLineEdit(tsAddTransaction), "edAddNotes");
    edAddNotes->setMaxLength(198);
    // The notes field is added before the amount row, so the amount and its button end up at the
    // bottom of the page.
    form->addWidget(edAddNotes);
    form->addLayout(amountRow);
    pcAdd->addWidget(tsAddTransaction);

    // Page 1 of the stack. Its object names use "Schedule" while the members use Recurring.
    tsAddRecurring = named(new QFrame(pcAdd), "tsAddSchedule");
    static_cast<QFrame*>(tsAddRecurring)->setFrameShape(QFrame::StyledPanel);
    auto* schedule = new QVBoxLayout(tsAddRecurring);
    laAddRecurring = named(new QLabel(tsAddRecurring), "laAddSchedule");
    laAddRecurring->setWordWrap(true);
    btAddRecurring = named(new QPushButton(tsAddRecurring), "btAddSchedule");
    schedule->addWidget(laAddRecurring);
    schedule->addWidget(btAddRecurring);
    schedule->addStretch(1);
    pcAdd->addWidget(tsAddRecurring);
    // A fixed vertical policy gives the stack exactly its hinted height in the side bar's column.
    pcAdd->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SideBar::showAddPage(int page) {
    pcAdd->setCurrentIndex(page);
}

int SideBar::addType() const {
    const int id = gbAddType->checkedId();
    // checkedId is -1 when no button is checked, and any non-positive id falls back to expense.
    return id > 0 ? id : ttExpense;
}

void SideBar::showActualTotals(const PeriodTotals& totals) {
    // The actual net is coloured by comparing total income with total expenses. The running total
    // is coloured by comparing it with 0.
    paActual->show(totals.totalIn, totals.totalOut, totals.netIncome,
                   getBalanceColor(totals.totalIn, totals.totalOut));
    laRunningValue->setBalance(totals.runningTotal, getBalanceColor(totals.runningTotal, 0));
}

void SideBar::showExpectedTotals(const PeriodTotals& totals) {
    const double projected = totals.projectedNetIncome();
    paExpected->show(
        totals.expectedIn, totals.expectedOut, projected,
        getBalanceColor(totals.totalIn + totals.expectedIn, totals.totalOut + totals.expectedOut));
    // The tooltip lays the projection out as actual net + expected income - expected expenses =
    // projected. It goes on both the caption and the amount.
    const QString hint = i18n::formatText(
        QStringLiteral("%s + %s - %s = %s"),
        {ui::formatHintAmount(totals.netIncome), ui::formatHintAmount(totals.expectedIn),
         ui::formatHintAmount(totals.expectedOut), ui::formatHintAmount(projected)});
    paExpected->laNet->setToolTip(hint);
    paExpected->laNetValue->setToolTip(hint);
}

} // namespace quillory
