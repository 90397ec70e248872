/*
 * Builds the Overview tab's two chart pages and redraws them from what the session computes. The
 * constructor lays out a bottom tab bar with a totals page, whose bar and line series are switched
 * by check boxes, and an expenses page, whose one or two pies follow three radio groups. It wires
 * every choice to its redraw and registers translatable texts whose setters also keep the series
 * names. drawTotals caches the months in m_totals and reuses two axes. The zoom range
 * m_zoomFirst/m_zoomLast is shared by zoomTotals, resetTotalsZoom, applyTotalsZoom, monthAt and
 * the viewport event filter, and applyTotalsZoom only acts once drawTotals has filled the category
 * axis.
 */
#include "ui/main_window/overview_tab.h"

#include "session/budget_session.h"
#include "ui/ui_common.h"
#include "ui/widgets/chart_tools.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quillory {

namespace {

// The point of a line: a circle or a square in the line's colour.
QImage pointMarker(const QColor& color, bool square) {
    // The image is 11 pixels square, the same size drawTotals gives the line series' markers with
    // setMarkerSize(11).
    constexpr int kSize = 11;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // darker(140) divides the colour's brightness by 1.4, so the outline stays visible against the
    // fill.
    painter.setPen(QPen(color.darker(140), 1));
    painter.setBrush(color);
    // The one-pixel inset keeps the one-pixel pen inside the 11x11 image, so the outline is not
    // clipped at the edges.
    const QRectF box(1, 1, kSize - 2, kSize - 2);
    if (square)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
    return image;
}

// Every box starts checked, so the first drawing of the totals chart shows all four series.
QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

// Joining the group makes the buttons exclusive within it; the layout is the column that stacks
// them.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, QLayout* layout, const char* name) {
    auto* button = new QRadioButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    group->addButton(button);
    layout->addWidget(button);
    return button;
}

// The button starts with only the theme icon; its text is set later by the "Print" entry
// registered in the constructor.
QPushButton* printButton(QWidget* parent, const char* name) {
    auto* button =
        new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QString(), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A chart page: the chart filling it, its choices and "Print" below.
QChartView* chartPage(QWidget* page, const char* chartName, QHBoxLayout*& choices) {
    // Zero margins let the chart reach the page's edges.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* view = new QChartView(page);
    view->setObjectName(QString::fromLatin1(chartName));
    ui::setUpChartView(*view, 4);
    ui::addChartContextMenu(*view);
    // Stretch factor 1 gives the chart all spare height, so the row of choices keeps its natural
    // height.
    layout->addWidget(view, 1);
    // choices is an out-parameter: the caller fills this row after the call returns.
    choices = new QHBoxLayout;
    choices->setContentsMargins(6, 0, 6, 4);
    layout->addLayout(choices);
    return view;
}

// The value axis of the totals before nice numbers adjust it.
constexpr int kValueTicks = 5;

// Slices thinner than this carry no label on the pie.
constexpr double kSmallestLabelledShare = 0.025;

// The chart's percentage label: "Food 12.5%".
QString percentLabel(const QString& name, double share) {
    // share is a fraction, so 0.125 gives "12.5" with one decimal and the locale's decimal
    // separator, and the label reads "Food 12.5%".
    return QStringLiteral("%1 %2%").arg(name, QLocale().toString(share * 100, 'f', 1));
}

} // namespace

// Widgets are built first and the texts registered last, because every text setter writes to a
// widget or chart created above.
OverviewTab::OverviewTab(BudgetSession& dm, std::function<DayNumber()> calendarDate,
                         QWidget* parent)
    : QWidget(parent), m_dm(dm), m_calendarDate(std::move(calendarDate)) {
    setObjectName(QStringLiteral("tsOverview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    pcCharts = new QTabWidget(this);
    pcCharts->setObjectName(QStringLiteral("pcCharts"));
    // Tabs at the bottom keep the page's top free for the chart.
    pcCharts->setTabPosition(QTabWidget::South);
    layout->addWidget(pcCharts);

    // "Totals Overview": four check boxes and "Print".
    auto* totalsPage = new QWidget(pcCharts);
    totalsPage->setObjectName(QStringLiteral("tsTotalsOverview"));
    QHBoxLayout* choices = nullptr;
    chTotals = chartPage(totalsPage, "Chart2", choices);
    chTotals->chart()->legend()->setAlignment(Qt::AlignBottom);
    ckIncome = checkBox(totalsPage, "ckIncome");
    ckExpenses = checkBox(totalsPage, "ckExpenses");
    ckNetIncome = checkBox(totalsPage, "ckNetIncome");
    ckRunningTotal = checkBox(totalsPage, "ckRunningTotal");
    // clicked is emitted only for user clicks, not for setChecked, so checking a box from code
    // does not redraw.
    for (QCheckBox* box : {ckIncome, ckExpenses, ckNetIncome, ckRunningTotal}) {
        choices->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &OverviewTab::drawTotals);
    }
    choices->addStretch(1);
    btPrintTotals = printButton(totalsPage, "btPrintTotals");
    choices->addWidget(btPrintTotals);
    // Prints whatever the totals view shows at that moment, zoom included.
    connect(btPrintTotals, &QPushButton::clicked, this, [this] { ui::printChart(*chTotals); });
    pcCharts->addTab(totalsPage, QString());
    // Mouse and wheel events of a chart view arrive at its viewport, so the filter watches the
    // viewport and not the view.
    chTotals->viewport()->installEventFilter(this);
    // The "Reset zoom" entry is added only when the view has a menu child.
    if (auto* menu = chTotals->findChild<QMenu*>()) {
        menu->addSeparator();
        acResetZoom = menu->addAction(QString());
        acResetZoom->setObjectName(QStringLiteral("acResetZoom"));
        connect(acResetZoom, &QAction::triggered, this, &OverviewTab::resetTotalsZoom);
        // The entry is enabled only while zoomed: zoomTotals stores -1 as the last month for the
        // full range, so 0 and -1 mean nothing is zoomed.
        connect(menu, &QMenu::aboutToShow, this,
                [this] { acResetZoom->setEnabled(m_zoomFirst > 0 || m_zoomLast >= 0); });
    }

    // "Expenses Overview": the period, categories or groups, all slices or the largest.
    auto* expensesPage = new QWidget(pcCharts);
    expensesPage->setObjectName(QStringLiteral("tsExpensesOverview"));
    chExpenses = chartPage(expensesPage, "PieChartExpenses", choices);
    // Each group redraws the pie when any of its buttons is clicked.
    const auto groupOf = [&](const char* name) {
        auto* group = new QButtonGroup(expensesPage);
        group->setObjectName(QString::fromLatin1(name));
        connect(group, &QButtonGroup::buttonClicked, this, &OverviewTab::drawExpenses);
        return group;
    };
    // Each choice group stands in a column, so the page stays as narrow as the window may be.
    const auto column = [&] {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(0);
        choices->addLayout(stack);
        choices->addSpacing(18);
        return stack;
    };
    QButtonGroup* period = groupOf("rgPeriod");
    QVBoxLayout* stack = column();
    rbCurrentMonth = radio(expensesPage, period, stack, "rbCurrentMonth");
    rbYearToDate = radio(expensesPage, period, stack, "rbYearToDate");
    rbLast12Months = radio(expensesPage, period, stack, "rbLast12Months");
    QButtonGroup* grouping = groupOf("rgGrouping");
    stack = column();
    rbByCategories = radio(expensesPage, grouping, stack, "rbByCategories");
    rbByGroups = radio(expensesPage, grouping, stack, "rbByGroups");
    // The stretch pushes the two buttons to the top, level with the first two of the three-button
    // period column.
    stack->addStretch(1);
    QButtonGroup* slices = groupOf("rgSlices");
    stack = column();
    rbTopSlices = radio(expensesPage, slices, stack, "rbTopSlices");
    rbAllSlices = radio(expensesPage, slices, stack, "rbAllSlices");
    stack->addStretch(1);
    // The defaults: the current month, by categories, the top slices.
    rbCurrentMonth->setChecked(true);
    rbByCategories->setChecked(true);
    rbTopSlices->setChecked(true);
    choices->addStretch(1);
    btPrintExpenses = printButton(expensesPage, "btPrintExpenses");
    // Bottom alignment keeps "Print" on the row's base line below the taller radio columns.
    choices->addWidget(btPrintExpenses, 0, Qt::AlignBottom);
    connect(btPrintExpenses, &QPushButton::clicked, this, [this] { ui::printChart(*chExpenses); });
    pcCharts->addTab(expensesPage, QString());

    // Each entry gives a key, a default text and the setter that applies it; tab indices 0 and 1
    // follow the order of addTab above.
    m_texts.add(29074, "Totals Overview", [this](const QString& t) { pcCharts->setTabText(0, t); });
    m_texts.add(29028, "Expenses Overview",
                [this](const QString& t) { pcCharts->setTabText(1, t); });
    m_texts.add(29082, "Actual Plus Expected Overview", [this](const QString& t) {
        // The title is kept because drawTotals sets it again on every drawing.
        m_totalsTitle = t;
        chTotals->chart()->setTitle(t);
    });
    m_texts.add(29041, "Income", [this](const QString& t) {
        // The names are kept because each drawing names its bar sets and lines from these fields,
        // not from the check boxes.
        m_incomeName = t;
        ckIncome->setText(t);
    });
    m_texts.add(29126, "Expenses", [this](const QString& t) {
        m_expensesName = t;
        ckExpenses->setText(t);
    });
    m_texts.add(29098, "Net Income", [this](const QString& t) {
        m_netIncomeName = t;
        ckNetIncome->setText(t);
    });
    m_texts.add(29109, "Running Total", [this](const QString& t) {
        m_runningTotalName = t;
        ckRunningTotal->setText(t);
    });
    m_texts.add(29018, "Current Month", [this](const QString& t) { rbCurrentMonth->setText(t); });
    m_texts.add(29078, "Year To Date", [this](const QString& t) { rbYearToDate->setText(t); });
    m_texts.add(29094, "Last 12 Months", [this](const QString& t) { rbLast12Months->setText(t); });
    m_texts.add(29079, "by categories", [this](const QString& t) { rbByCategories->setText(t); });
    m_texts.add(29080, "by groups", [this](const QString& t) { rbByGroups->setText(t); });
    m_texts.add(29008, "All", [this](const QString& t) { rbAllSlices->setText(t); });
    m_texts.add(29170, "Top 10", [this](const QString& t) { rbTopSlices->setText(t); });
    m_texts.add(29162, "Reset zoom", [this](const QString& t) { acResetZoom->setText(t); });
    // One text serves both print buttons.
    m_texts.add(29052, "Print", [this](const QString& t) {
        btPrintTotals->setText(t);
        btPrintExpenses->setText(t);
    });
}

// Hands the key and text to the table and returns its answer.
bool OverviewTab::translate(quint16 key, const QString& value) {
    return m_texts.apply(key, value);
}

// Both charts are redrawn, even the page that is not shown.
void OverviewTab::refresh() {
    drawTotals();
    drawExpenses();
}

// Rebuilds every series from scratch; the axes stay hidden until at least one series is drawn, so
// an empty result or no checked box leaves a blank chart with only its title.
void OverviewTab::drawTotals() {
    QChart* chart = chTotals->chart();
    // Removing the series also drops the hover connections made on them in earlier drawings.
    chart->removeAllSeries();
    chart->setTitle(m_totalsTitle);
    // The axes live as long as the chart: axes rebuilt on every drawing would leave their old
    // labels on screen until the event loop deletes them.
    if (!m_totalsX) {
        m_totalsX = new QBarCategoryAxis(chart);
        m_totalsY = new QValueAxis(chart);
        m_totalsY->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(m_totalsX, Qt::AlignBottom);
        chart->addAxis(m_totalsY, Qt::AlignLeft);
    }
    // Old month labels go before the new ones are appended.
    m_totalsX->clear();
    m_totalsX->setVisible(false);
    m_totalsY->setVisible(false);
    // The months are cached for zooming, the hover tips, monthAt and totals().
    m_totals = m_dm.overview().totals(m_calendarDate());
    if (m_totals.empty())
        return;

    QStringList months;
    // low and high start at 0, so the value axis always includes zero: values from 200 to 900 give
    // the range 0..900.
    double low = 0;
    double high = 0;
    for (const OverviewMonth& m : m_totals) {
        months << ui::formatMonthLabel(m.monthIndex);
        for (double v : {m.income, m.expenses, m.net, m.running}) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    m_totalsX->append(months);
    // If every value is 0, low and high are both 0 and the range becomes 0..1 instead of an empty
    // one.
    m_totalsY->setRange(low, high > low ? high : low + 1);
    m_totalsY->applyNiceNumbers();
    bool any = false;

    // field picks the OverviewMonth member the set reads, so one lambda serves income and
    // expenses.
    const auto bars = [&](QBarSeries* series, const QString& name, const QColor& color,
                          double OverviewMonth::*field) {
        auto* set = new QBarSet(name);
        set->setColor(color);
        set->setBorderColor(Qt::black);
        for (const OverviewMonth& m : m_totals)
            set->append(m.*field);
        // index is the bar's month; leaving the bar shows an empty tip.
        connect(set, &QBarSet::hovered, this, [this, set](bool on, int index) {
            ui::showChartTip(chTotals, on ? set->label() + QStringLiteral(": ") +
                                                ui::formatTotalAmount(set->at(index))
                                          : QString());
        });
        series->append(set);
    };
    // Income and expenses share one bar series, so their bars stand side by side in each month.
    if (ckIncome->isChecked() || ckExpenses->isChecked()) {
        auto* series = new QBarSeries(chart);
        series->setLabelsVisible(false);
        if (ckIncome->isChecked())
            bars(series, m_incomeName, QColor(0, 128, 0), &OverviewMonth::income);
        if (ckExpenses->isChecked())
            bars(series, m_expensesName, QColor(255, 0, 0), &OverviewMonth::expenses);
        chart->addSeries(series);
        any = true;
    }
    // The x values are month indices 0..n-1, the positions of the categories on the shared bottom
    // axis.
    const auto line = [&](const QString& name, bool square, double OverviewMonth::*field) {
        auto* series = new QLineSeries(chart);
        series->setName(name);
        for (std::size_t i = 0; i < m_totals.size(); ++i)
            series->append(static_cast<double>(i), m_totals[i].*field);
        chart->addSeries(series); // takes the chart's next automatic colour
        QPen pen = series->pen();
        pen.setWidth(3);
        series->setPen(pen);
        series->setMarkerSize(11);
        // The marker is built only after addSeries, when the series has its colour, so points
        // match their line.
        series->setLightMarker(pointMarker(series->color(), square));
        series->setPointsVisible(true);
        // A hover can land between two points: rounding picks the nearest month, x 3.4 giving
        // month 3, and the bounds check keeps a point past either end from showing a tip.
        connect(series, &QLineSeries::hovered, this, [this, series](const QPointF& p, bool on) {
            const int i = static_cast<int>(std::lround(p.x()));
            ui::showChartTip(chTotals, on && i >= 0 && i < series->count()
                                           ? series->name() + QStringLiteral(": ") +
                                                 ui::formatTotalAmount(series->at(i).y())
                                           : QString());
        });
        any = true;
    };
    if (ckNetIncome->isChecked())
        line(m_netIncomeName, false, &OverviewMonth::net);
    if (ckRunningTotal->isChecked())
        line(m_runningTotalName, true, &OverviewMonth::running);
    if (!any)
        return;
    m_totalsX->setVisible(true);
    m_totalsY->setVisible(true);
    // Each series, bars and lines alike, is attached to both shared axes.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_totalsX);
        series->attachAxis(m_totalsY);
    }
    // The stored zoom is applied to the new months, so a redraw keeps the zoomed range.
    applyTotalsZoom();
}

// A negative m_zoomLast means the last month; a stored value beyond the data is cut back, 11 with
// 6 months giving 5.
int OverviewTab::zoomLast() const {
    const int last = static_cast<int>(m_totals.size()) - 1;
    return m_zoomLast < 0 ? last : std::min(m_zoomLast, last);
}

// Orders and clamps the range before storing it: with 12 months, (8, 3) becomes 3..8 and (-1, 12)
// becomes 0..11. With no months nothing changes.
void OverviewTab::zoomTotals(int first, int last) {
    const int count = static_cast<int>(m_totals.size());
    if (count == 0)
        return;
    if (first > last)
        std::swap(first, last);
    m_zoomFirst = std::clamp(first, 0, count - 1);
    m_zoomLast = std::clamp(last, m_zoomFirst, count - 1);
    // The full range is stored as last -1, so it follows the data's size and the "Reset zoom"
    // entry shows disabled.
    if (m_zoomFirst == 0 && m_zoomLast == count - 1)
        m_zoomLast = -1;
    applyTotalsZoom();
}

// Shows every month again.
void OverviewTab::resetTotalsZoom() {
    m_zoomFirst = 0;
    m_zoomLast = -1;
    applyTotalsZoom();
}

// Does nothing until drawTotals has filled the category axis; first is cut back in case the data
// shrank since the zoom was stored.
void OverviewTab::applyTotalsZoom() {
    if (m_totals.empty() || !m_totalsX || m_totalsX->count() == 0)
        return;
    const int first = std::min(m_zoomFirst, static_cast<int>(m_totals.size()) - 1);
    const int last = zoomLast();
    // The category axis is narrowed by the labels of the first and last month shown.
    m_totalsX->setRange(m_totalsX->at(first), m_totalsX->at(last));
    // The value axis fits the months shown, as it fits all twelve unzoomed.
    double low = 0;
    double high = 0;
    // The value axis covers only the months shown, again with zero included.
    for (int i = first; i <= last; ++i) {
        const OverviewMonth& m = m_totals[static_cast<std::size_t>(i)];
        for (double v : {m.income, m.expenses, m.net, m.running}) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Nice numbers change the tick count: from the same count, the same range comes back.
    m_totalsY->setTickCount(kValueTicks);
    m_totalsY->setRange(low, high > low ? high : low + 1);
    m_totalsY->applyNiceNumbers();
}

// Maps the viewport point to chart coordinates and splits the plot area evenly among the months
// shown: 600 pixels wide from x 50, four months from month 2, x 350 gives 300/600*4 = 2, month 4.
// Points beside the plot fall on the first or last month shown.
int OverviewTab::monthAt(const QPoint& position) const {
    const QChart* chart = chTotals->chart();
    const QPointF at = chart->mapFromScene(chTotals->mapToScene(position));
    const QRectF plot = chart->plotArea();
    const int first = m_zoomFirst;
    const int count = zoomLast() - first + 1;
    // A plot with no width, or no months, gives the first month shown.
    if (plot.width() <= 0 || count <= 0)
        return first;
    // Every month of a category axis takes an equal share of the width.
    const int offset = static_cast<int>(std::floor((at.x() - plot.left()) / plot.width() * count));
    return first + std::clamp(offset, 0, count - 1);
}

// Acts only on the totals viewport and only when there are months to zoom.
bool OverviewTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched != chTotals->viewport() || m_totals.empty())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only the sign counts: one wheel event moves the range by one month whatever the size of
        // the delta.
        const int steps = wheel->angleDelta().y();
        if (steps == 0)
            break;
        const int first = m_zoomFirst;
        const int last = zoomLast();
        if (steps > 0) {
            // In towards the month under the mouse: the side farther from it gives a month.
            if (last > first) {
                const int under = monthAt(wheel->position().toPoint());
                // Shown 0..11 with the mouse on month 8: 8 >= 3, so month 0 goes and 1..11
                // remains; a tie drops the first month.
                if (under - first >= last - under)
                    zoomTotals(first + 1, last);
                else
                    zoomTotals(first, last - 1);
            }
        } else {
            // Zooming out widens the range by a month on each side; zoomTotals clamps it at the
            // ends.
            zoomTotals(first - 1, last + 1);
        }
        // The wheel event is consumed so the view does not scroll.
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The rubber band is created once, on the first left press, as a child of the viewport.
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, chTotals->viewport());
        m_bandStart = mouse->position().toPoint();
        m_band->setGeometry(QRect(m_bandStart, QSize()));
        m_band->show();
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The band follows the drag across only, always spanning the plot area's full height.
        if (m_band && m_band->isVisible()) {
            const QRectF plot = chTotals->chart()->plotArea();
            const int x = mouse->position().toPoint().x();
            m_band->setGeometry(
                QRect(QPoint(std::min(x, m_bandStart.x()), static_cast<int>(plot.top())),
                      QPoint(std::max(x, m_bandStart.x()), static_cast<int>(plot.bottom()))));
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_band || !m_band->isVisible())
            break;
        m_band->hide();
        const QPoint end = mouse->position().toPoint();
        // A click is no drag.
        if (std::abs(end.x() - m_bandStart.x()) >= QApplication::startDragDistance())
            zoomTotals(monthAt(m_bandStart), monthAt(end));
        break;
    }
    // A double-click is consumed and shows every month again.
    case QEvent::MouseButtonDblClick:
        resetTotalsZoom();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The current month is the answer when neither of the other two buttons is checked.
PiePeriod OverviewTab::piePeriod() const {
    if (rbYearToDate->isChecked())
        return PiePeriod::YearToDate;
    if (rbLast12Months->isChecked())
        return PiePeriod::Last12Months;
    return PiePeriod::Month;
}

// Clears the previous pie data first, so with no open file expenses() returns an empty pie and the
// chart has no title.
void OverviewTab::drawExpenses() {
    QChart* chart = chExpenses->chart();
    chart->removeAllSeries();
    chart->legend()->setAlignment(Qt::AlignRight);
    m_pie = {};
    if (!m_dm.file().isOpen()) {
        chart->setTitle(QString());
        return;
    }
    const DayNumber date = m_calendarDate();
    const PieGrouping grouping =
        rbByGroups->isChecked() ? PieGrouping::Groups : PieGrouping::Categories;
    // The session chooses the slices; rbAllSlices tells it whether to keep them all or only the
    // largest.
    m_pie = m_dm.overview().expenses(date, piePeriod(), grouping, rbAllSlices->isChecked());
    chart->setTitle(expensesPieTitle(date, piePeriod(), grouping));

    // The income pie is drawn only when the session returned income slices.
    const bool twoPies = !m_pie.incomeSlices.empty();
    // values: the second pie labels its slices with their amounts instead of percentages.
    const auto pie = [&](const std::vector<PieSlice>& slices, const QString& name, double size,
                         double x, double y, bool values) {
        auto* series = new QPieSeries(chart);
        series->setName(name);
        series->setPieSize(size);
        series->setHorizontalPosition(x);
        series->setVerticalPosition(y);
        for (const PieSlice& s : slices) {
            // The slice's name is also kept as a property, because its label is replaced below and
            // the tip and legend read the name from there.
            QPieSlice* slice = series->append(s.name, s.value);
            slice->setColor(ui::toQColor(s.color, palette()));
            slice->setBorderColor(QColor(90, 90, 90));
            slice->setLabelColor(Qt::black);
            connect(slice, &QPieSlice::hovered, this, [this, slice](bool on) {
                ui::showChartTip(chExpenses, on ? slice->property("name").toString() +
                                                      QStringLiteral(": ") +
                                                      ui::formatTotalAmount(slice->value())
                                                : QString());
            });
            slice->setProperty("name", s.name);
        }
        QPieSlice* biggest = nullptr;
        // Labels are set in a second loop because a slice's percentage depends on the series
        // total, known only after every slice is appended: 30 of 240 gives 0.125.
        for (QPieSlice* slice : series->slices()) {
            const QString sliceName = slice->property("name").toString();
            slice->setLabel(values ? sliceName + QLatin1Char(' ') +
                                         ui::formatTotalAmount(slice->value())
                                   : percentLabel(sliceName, slice->percentage()));
            // Labels of thin slices would pile up on each other: the legend and the tip
            // name them.
            slice->setLabelVisible(slice->percentage() >= kSmallestLabelledShare);
            // With a strict comparison the first of several equal largest slices is the one pulled
            // out.
            if (!biggest || slice->value() > biggest->value())
                biggest = slice;
        }
        if (biggest) {
            biggest->setExploded(true);
            biggest->setExplodeDistanceFactor(0.3);
        }
        chart->addSeries(series);
        // The legend shows the amounts.
        const QList<QLegendMarker*> markers = chart->legend()->markers(series);
        // Markers come in slice order; the bounds check stops at the shorter of the two lists.
        for (qsizetype i = 0; i < markers.size() && i < series->count(); ++i) {
            QPieSlice* slice = series->slices().at(i);
            markers[i]->setLabel(slice->property("name").toString() + QStringLiteral(": ") +
                                 ui::formatTotalAmount(slice->value()));
        }
    };
    // With two pies the smaller one sits low on the right, clear of the big one's labels.
    if (!m_pie.slices.empty())
        pie(m_pie.slices, m_expensesName, twoPies ? 0.5 : 0.55, twoPies ? 0.36 : 0.5,
            twoPies ? 0.42 : 0.5, false);
    // The income pie is drawn small at the lower right and labelled with amounts; with no expense
    // slices it is the only pie.
    if (twoPies)
        pie(m_pie.incomeSlices, m_incomeName, 0.28, 0.68, 0.8, true);
}

} // namespace quillory
