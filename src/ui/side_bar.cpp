/*
 * Builds the left panel from top to bottom: a month calendar, a help strip, a stacked quick-add
 * area, the actual and expected totals panels and a running-total row. TActivityCalendar turns
 * calendar clicks into its own DayClicked and DayDoubleClicked signals. TBalanceLabel paints an
 * amount on a rounded coloured background. TTotalsPanel lays out income, expenses and net, using
 * one such label for the net. The side bar's Show methods take TBudgetTotals and push formatted
 * amounts and balance colours into these widgets. FTexts pairs the translatable captions with the
 * setters that apply them.
 */
#include "ui/side_bar.h"

#include "budget/totals.h"
#include "i18n/texts.h"
#include "ui/amount_edit.h"
#include "ui/category_combo.h"
#include "ui/ui_common.h"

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

namespace {
constexpr int kSideBarWidth = 237;

// Sets the object name and returns the same widget, so a widget can be created, named and stored
// in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* BoldLabel(QWidget* parent, const char* name) {
    auto* label = Named(new QLabel(parent), name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
} // namespace

TActivityCalendar::TActivityCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("mcActivityCalendar"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setFirstDayOfWeek(QLocale().firstDayOfWeek());
    connect(this, &QCalendarWidget::clicked, this, [this] { Q_EMIT DayClicked(); });
    connect(this, &QCalendarWidget::activated, this, [this] { Q_EMIT DayDoubleClicked(); });
    // Paging to another month picks the same day there, as a click on it would.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = selectedDate();
        if (selected.year() == year && selected.month() == month)
            return;
        const QDate first(year, month, 1);
        setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
        Q_EMIT DayClicked();
    });
}

TBalanceLabel::TBalanceLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(8, 2, 8, 2);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void TBalanceLabel::SetBalance(double amount, TColor color) {
    FColor = ui::ToQColor(color, palette());
    setText(ui::FormatTotalAmount(amount));
    update();
}

// Four extra pixels of height leave room around the text for the rounded background drawn in
// paintEvent.
QSize TBalanceLabel::sizeHint() const {
    return QLabel::sizeHint() + QSize(0, 4);
}

void TBalanceLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the one-pixel antialiased border on pixel centres, so it is
    // drawn sharp and stays fully inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid colour from SetBalance means no background. Only the text is drawn, in the
    // palette's window text colour.
    if (FColor.isValid()) {
        painter.setPen(QPen(FColor.darker(130), 1));
        painter.setBrush(FColor);
        painter.drawRoundedRect(shape, 6, 6);
        // The balance colours are all pale: dark text reads on them in any theme.
        painter.setPen(Qt::black);
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

TTotalsPanel::TTotalsPanel(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(2);
    laTitle = BoldLabel(this, "laTitle");
    laIncome = Named(new QLabel(this), "laIncome");
    laExpenses = Named(new QLabel(this), "laExpenses");
    laNet = Named(new QLabel(this), "laNet");
    laIncomeValue = Named(new QLabel(this), "laIncomeValue");
    laExpensesValue = Named(new QLabel(this), "laExpensesValue");
    laNetValue = Named(new TBalanceLabel(this), "laNetValue");
    // Only the two plain value labels need right alignment here, because the net's TBalanceLabel
    // sets its own alignment in its constructor.
    for (QLabel* value : {laIncomeValue, laExpensesValue})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The title spans both columns, and rows 1 to 3 pair a caption with its value. Column 1
    // stretches so the values sit against the right edge.
    grid->addWidget(laTitle, 0, 0, 1, 2);
    grid->addWidget(laIncome, 1, 0);
    grid->addWidget(laIncomeValue, 1, 1);
    grid->addWidget(laExpenses, 2, 0);
    grid->addWidget(laExpensesValue, 2, 1);
    grid->addWidget(laNet, 3, 0);
    grid->addWidget(laNetValue, 3, 1);
    grid->setColumnStretch(1, 1);
}

void TTotalsPanel::Show(double in, double out, double net, TColor color) {
    laIncomeValue->setText(ui::FormatTotalAmount(in));
    laExpensesValue->setText(ui::FormatTotalAmount(out));
    laNetValue->SetBalance(net, color);
}

TSideBar::TSideBar(Tdm& dm, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paLeft"));
    // The width is fixed, so the calendar and both quick-add pages have to fit within 237 pixels.
    setFixedWidth(kSideBarWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);

    mcActivityCalendar = new TActivityCalendar(this);
    mcActivityCalendar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(mcActivityCalendar);

    paHelp = Named(new QFrame(this), "paHelp");
    paHelp->setFrameShape(QFrame::StyledPanel);
    auto* help = new QHBoxLayout(paHelp);
    help->setContentsMargins(4, 2, 2, 2);
    btOnlineHelp = Named(new QPushButton(paHelp), "btOnlineHelp");
    btOnlineHelp->setFlat(true);
    btCloseHelp = Named(new QToolButton(paHelp), "btCloseHelp");
    btCloseHelp->setText(QStringLiteral("x"));
    btCloseHelp->setAutoRaise(true);
    help->addWidget(btOnlineHelp, 1);
    help->addWidget(btCloseHelp, 0, Qt::AlignTop);
    layout->addWidget(paHelp);

    pcAdd = Named(new QStackedWidget(this), "pcAdd");
    // BuildQuickAdd must run before the FTexts entries below, because their setters use the
    // quick-add widgets it creates.
    BuildQuickAdd(dm);
    layout->addWidget(pcAdd);

    paActual = new TTotalsPanel(QStringLiteral("paActual"), this);
    paExpected = new TTotalsPanel(QStringLiteral("paExpected"), this);
    layout->addWidget(paActual);
    layout->addWidget(paExpected);
    paRunning = Named(new QFrame(this), "paRunning");
    paRunning->setFrameShape(QFrame::StyledPanel);
    auto* running = new QHBoxLayout(paRunning);
    running->setContentsMargins(8, 4, 8, 4);
    laRunning = BoldLabel(paRunning, "laRunning");
    laRunningValue = Named(new TBalanceLabel(paRunning), "laRunningValue");
    running->addWidget(laRunning);
    running->addWidget(laRunningValue, 1);
    layout->addWidget(paRunning);
    layout->addStretch(1);

    // Each entry pairs a text number and its default English wording with the setter that applies
    // the text. The help button, the schedule prompt, the radio captions, the panel titles and the
    // totals captions get their wording only through these setters.
    FTexts.Add(29050, "Open Online Help...",
               [this](const QString& t) { btOnlineHelp->setText(t); });
    FTexts.Add(29037, "Hide help panel", [this](const QString& t) { btCloseHelp->setToolTip(t); });
    FTexts.Add(29038,
               "If you pay or receive the same amount regularly (rent, salary, bills), add it as "
               "a recurring transaction.",
               [this](const QString& t) { laAddSchedule->setText(t); });
    FTexts.Add(29006, "Add Recurring", [this](const QString& t) { btAddSchedule->setText(t); });
    FTexts.Add(29027, "Expense", [this](const QString& t) { rbAddExpense->setText(t); });
    FTexts.Add(29041, "Income", [this](const QString& t) { rbAddIncome->setText(t); });
    FTexts.Add(29004, "Actual", [this](const QString& t) { paActual->laTitle->setText(t); });
    FTexts.Add(29026, "Expected", [this](const QString& t) { paExpected->laTitle->setText(t); });
    // One caption serves both totals panels, so the same setter fills the label in each.
    FTexts.Add(29042, "income:", [this](const QString& t) {
        paActual->laIncome->setText(t);
        paExpected->laIncome->setText(t);
    });
    FTexts.Add(29029, "expenses:", [this](const QString& t) {
        paActual->laExpenses->setText(t);
        paExpected->laExpenses->setText(t);
    });
    FTexts.Add(29044, "net income:", [this](const QString& t) {
        paActual->laNet->setText(t);
        paExpected->laNet->setText(t);
    });
    FTexts.Add(29059, "Running Total:", [this](const QString& t) { laRunning->setText(t); });
}

void TSideBar::BuildQuickAdd(Tdm& dm) {
    tsAddTransaction = Named(new QFrame(pcAdd), "tsAddTransaction");
    static_cast<QFrame*>(tsAddTransaction)->setFrameShape(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(tsAddTransaction);
    form->setContentsMargins(6, 6, 6, 6);
    form->setSpacing(4);
    edAddDate = Named(new QDateEdit(tsAddTransaction), "edAddDate");
    edAddDate->setCalendarPopup(true);
    form->addWidget(edAddDate);
    auto* types = new QHBoxLayout;
    types->setSpacing(4);
    rbAddExpense = Named(new QRadioButton(tsAddTransaction), "rbAddExpense");
    rbAddIncome = Named(new QRadioButton(tsAddTransaction), "rbAddIncome");
    rbAddRefund =
        Named(new QRadioButton(QStringLiteral("Refund"), tsAddTransaction), "rbAddRefund");
    gbAddType = new QButtonGroup(tsAddTransaction);
    // The button ids are the transaction types, so checkedId in AddType yields the type directly.
    gbAddType->addButton(rbAddExpense, ttExpense);
    gbAddType->addButton(rbAddIncome, ttIncome);
    gbAddType->addButton(rbAddRefund, ttRefund);
    types->addWidget(rbAddExpense);
    types->addWidget(rbAddIncome);
    types->addWidget(rbAddRefund);
    types->addStretch(1);
    form->addLayout(types);
    cbAddCategory = Named(new TCategoryCombo(dm, tsAddTransaction), "cbAddCategory");
    form->addWidget(cbAddCategory);
    auto* amountRow = new QHBoxLayout;
    edAddAmount = Named(new TAmountEdit(-99999999999999.0, 10000000000000.0, tsAddTransaction),
                        "edAddAmount");
    btAddTransaction = Named(new QPushButton(QStringLiteral("Add Transaction"), tsAddTransaction),
                             "btAddTransaction");
    amountRow->addWidget(edAddAmount, 1);
    amountRow->addWidget(btAddTransaction);
    edAddNotes = Named(new QLineEdit(tsAddTransaction), "edAddNotes");
    edAddNotes->setMaxLength(198);
    edAddNotes->setPlaceholderText(QStringLiteral("Notes"));
    // The notes field is added before the amount row, so on screen it sits above the amount and
    // the Add Transaction button.
    form->addWidget(edAddNotes);
    form->addLayout(amountRow);
    // The transaction form is page 0 of pcAdd and the recurring prompt added below is page 1.
    // ShowAddPage switches between them by these indexes.
    pcAdd->addWidget(tsAddTransaction);

    tsAddSchedule = Named(new QFrame(pcAdd), "tsAddSchedule");
    static_cast<QFrame*>(tsAddSchedule)->setFrameShape(QFrame::StyledPanel);
    auto* schedule = new QVBoxLayout(tsAddSchedule);
    laAddSchedule = Named(new QLabel(tsAddSchedule), "laAddSchedule");
    laAddSchedule->setWordWrap(true);
    btAddSchedule = Named(new QPushButton(tsAddSchedule), "btAddSchedule");
    schedule->addWidget(laAddSchedule);
    schedule->addWidget(btAddSchedule);
    schedule->addStretch(1);
    pcAdd->addWidget(tsAddSchedule);
    pcAdd->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TSideBar::ShowAddPage(int page) {
    pcAdd->setCurrentIndex(page);
}

int TSideBar::AddType() const {
    // If no radio button is checked, or the checked id is not above 0, the expense type is
    // returned.
    const int id = gbAddType->checkedId();
    return id > 0 ? id : ttExpense;
}

void TSideBar::ShowActualTotals(const TBudgetTotals& totals) {
    // The net value's colour compares income with expenses. The running total's colour is computed
    // with 0 as the second amount.
    paActual->Show(totals.TotalIn, totals.TotalOut, totals.NetIncome,
                   GetBalanceColor(totals.TotalIn, totals.TotalOut));
    laRunningValue->SetBalance(totals.RunningTotal, GetBalanceColor(totals.RunningTotal, 0));
}

void TSideBar::ShowExpectedTotals(const TBudgetTotals& totals) {
    const double projected = totals.ProjectedNetIncome();
    paExpected->Show(
        totals.ExpectedIn, totals.ExpectedOut, projected,
        GetBalanceColor(totals.TotalIn + totals.ExpectedIn, totals.TotalOut + totals.ExpectedOut));
    // The tooltip on both the caption and the value spells out actual net income plus expected
    // income minus expected expenses, then the projected amount after the equals sign. Each amount
    // uses the hint amount format.
    const QString hint = i18n::FormatText(
        QStringLiteral("%s + %s - %s = %s"),
        {ui::FormatHintAmount(totals.NetIncome), ui::FormatHintAmount(totals.ExpectedIn),
         ui::FormatHintAmount(totals.ExpectedOut), ui::FormatHintAmount(projected)});
    paExpected->laNet->setToolTip(hint);
    paExpected->laNetValue->setToolTip(hint);
}

} // namespace quillory
