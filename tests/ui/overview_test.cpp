// The Overview tab on a real budget file: the charts show the series the session computes,
// their choices redraw them, "Print" opens the preview and a chart saves as a picture.
// Screenshots land in build/artifacts.

#include "budget/recurrence.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/overview_tab.h"
#include "ui/ui_common.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXmlStreamReader>

namespace quillory::test {
namespace {

// Tests the Overview tab's two charts against a year of generated household data. fillYear seeds
// the budget file, and showOverview opens a chart page and lets pending events run. The helpers
// read back what each QChart holds: bar set labels and values, line points and pie slice texts.
// Tests compare those with the figures the session computes (dm().overview().totals and
// tab.expenses()), then exercise check boxes, radio choices, printing, PNG and SVG export, and
// zooming. Dialogs and file names are fed through the ui::hooks queues, and screenshots are
// written to the artifacts folder this constant names.
const QString kArtifacts = QStringLiteral(QUILLORY_ARTIFACTS_DIR);

// A household's year, July 2023 to June 2024, and two recurring transactions: freelance work
// still expected in June, the salary from July. Returns the salary's category.
int fillYear(RunningApp& app, bool overspentJune = false) {
    // One expense category: its name, group (empty means no group), background colour and base
    // monthly amount.
    struct Spending {
        const char* name;
        const char* group;
        ColorCode back;
        double monthly;
    };
    // Rent is the only category with its own colour. ColorCode keeps red in the low byte:
    // 0x00C08040 later reads back as red 0x40, green 0x80, blue 0xC0.
    const Spending spending[] = {
        {"Rent", "Home", 0x00C08040, 1150},   {"Groceries", "Food", clWindow, 420},
        {"Utilities", "Home", clWindow, 160}, {"Car Gas", "Transport", clWindow, 120},
        {"Dining Out", "Food", clWindow, 95}, {"Insurance", "Transport", clWindow, 80},
        {"Phone", "Home", clWindow, 55},      {"Entertainment", "Leisure", clWindow, 48},
        {"Clothing", "", clWindow, 40},       {"Health", "", clWindow, 30},
        {"Gifts", "Leisure", clWindow, 22},   {"Books", "Leisure", clWindow, 15},
    };
    const int salary = app.addCategory("Salary", ctIncome);
    const int freelance = app.addCategory("Freelance", ctIncome);
    std::vector<int> ids;
    for (const Spending& s : spending) {
        // Each category is added, read back by id and given its group, then updated. ids stays in
        // the same order as spending, so ids[i] matches spending[i].
        Category c =
            *app.dm().categories().byId(clsAll, app.addCategory(s.name, ctExpense, s.back));
        c.groupName = QString::fromUtf8(s.group);
        EXPECT_TRUE(app.dm().categories().update(c).ok);
        ids.push_back(c.id);
    }
    // Twelve months, July 2023 through June 2024, each with a 3200 salary on the 1st.
    for (QDate m(2023, 7, 1); m <= QDate(2024, 6, 1); m = m.addMonths(1)) {
        app.addTransaction(m, ttIncome, salary, 3200, "Salary");
        const int k = m.month();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The factor is 0.8 + 0.05 * ((month * 7 + i * 3) mod 9), between 0.8 and 1.2. For
            // June (6) and Rent (i = 0): 42 mod 9 = 6, so 1.1 and a rent of 1265. Amounts are
            // rounded to cents, and category i is dated i * 2 days into the month.
            const double factor =
                0.8 + 0.05 * static_cast<double>((k * 7 + static_cast<int>(i) * 3) % 9);
            app.addTransaction(m.addDays(static_cast<int>(i * 2)), ttExpense, ids[i],
                               std::round(spending[i].monthly * factor * 100) / 100, "");
        }
    }
    // A 30 refund on Car Gas (ids[3]) in June.
    app.addTransaction({2024, 6, 9}, ttRefund, ids[3], 30, "Refund");
    if (overspentJune)
        app.addTransaction({2024, 6, 12}, ttExpense, ids[5], 2900, "Car repair");
    // The same record is reused for the second recurring item, so that item keeps the monthly
    // income type and only its date, category and amount change.
    RecurringTransaction s;
    s.date = day(2024, 6, 25);
    s.recurrenceType = stMonthly;
    s.transactionType = ttIncome;
    s.category = freelance;
    assignAmount(s, ttIncome, 600);
    EXPECT_TRUE(app.dm().recurring().add(s).ok);
    s.date = day(2024, 7, 1);
    s.category = salary;
    assignAmount(s, ttIncome, 3200);
    EXPECT_TRUE(app.dm().recurring().add(s).ok);
    // Categories are reloaded and every combo refreshed so the window sees the new categories and
    // groups.
    app.dm().categories().load();
    app.window().refreshAllCombos(nullptr, 0);
    return salary;
}

// The fixed size gives the charts a predictable plot area, which matters for the zoom test's mouse
// positions. Page 0 is the totals chart and page 1 the expenses pie. processEvents lets layout and
// drawing finish before the caller reads the chart.
OverviewTab& showOverview(MainWindow& w, int page) {
    w.resize(1180, 720);
    w.show();
    w.period().markDirty(PeriodController::dvAll, false);
    w.mainTabs()->setCurrentIndex(MainWindow::tabOverview);
    OverviewTab& tab = *w.overviewTab();
    tab.pcCharts->setCurrentIndex(page);
    QApplication::processEvents();
    return tab;
}

// Creates the artifacts folder if needed and processes events first, so the saved picture shows
// the finished drawing.
void saveShot(QWidget& widget, const char* name) {
    ASSERT_TRUE(QDir().mkpath(kArtifacts));
    QApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(kArtifacts + "/" + name));
}

// A bar series contributes its bar set labels (Income, Expenses) instead of its own name; other
// series contribute their names, in chart order.
QStringList seriesNames(QChart& chart) {
    QStringList names;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                names << set->label();
        else
            names << series->name();
    }
    return names;
}

// Collects the values of bar set index set from every bar series in the chart. The index must
// exist in each bar series.
std::vector<double> barValues(QChart& chart, int set) {
    std::vector<double> values;
    for (QAbstractSeries* series : chart.series())
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            for (int i = 0; i < bars->barSets().at(set)->count(); ++i)
                values.push_back(bars->barSets().at(set)->at(i));
    return values;
}

// The y values of every line series with that name, in point order.
std::vector<double> lineValues(QChart& chart, const QString& name) {
    std::vector<double> values;
    for (QAbstractSeries* series : chart.series())
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line->name() == name)
            for (const QPointF& p : line->points())
                values.push_back(p.y());
    return values;
}

// Each slice as "label=value" for the pie series at that index. The list is empty when there is no
// series there or it is not a pie.
QStringList sliceTexts(QChart& chart, int series = 0) {
    QStringList texts;
    auto* pie = qobject_cast<QPieSeries*>(chart.series().value(series));
    if (!pie)
        return texts;
    for (QPieSlice* slice : pie->slices())
        texts << QStringLiteral("%1=%2").arg(slice->label()).arg(slice->value());
    return texts;
}

TEST_F(GuiTest, TotalsOverviewDrawsTheSessionsSeriesAndItsCheckBoxesHideThem) {
    RunningApp app;
    const int salary = fillYear(app);
    MainWindow& w = app.window();
    OverviewTab& tab = showOverview(w, 0);
    QChart& chart = *tab.chTotals->chart();
    EXPECT_EQ(chart.title(), "Actual Plus Expected Overview");
    EXPECT_EQ(seriesNames(chart),
              QStringList({"Income", "Expenses", "Net Income", "Running Total"}));

    // What the chart holds is what the session computes for the calendar's month (June 2024).
    const std::vector<OverviewMonth> months = app.dm().overview().totals(day(2024, 6, 15));
    ASSERT_EQ(months.size(), 12u);
    std::vector<double> income, expenses, net, running;
    for (const OverviewMonth& m : months) {
        income.push_back(m.income);
        expenses.push_back(m.expenses);
        net.push_back(m.net);
        running.push_back(m.running);
    }
    EXPECT_EQ(barValues(chart, 0), income);
    EXPECT_EQ(barValues(chart, 1), expenses);
    EXPECT_EQ(lineValues(chart, "Net Income"), net);
    EXPECT_EQ(lineValues(chart, "Running Total"), running);
    // June: the salary, a refund and the freelance work still expected on the 25th.
    EXPECT_EQ(income.back(), 3830);
    EXPECT_EQ(income.front(), 3200);
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->categories().first(), "Jul,23");
    EXPECT_EQ(axis->categories().last(), "Jun,24");
    saveShot(w, "overview-totals.png");

    // Each check box hides its series; with none the title stays alone.
    tab.ckIncome->click();
    EXPECT_EQ(seriesNames(chart), QStringList({"Expenses", "Net Income", "Running Total"}));
    EXPECT_EQ(barValues(chart, 0), expenses);
    tab.ckRunningTotal->click();
    EXPECT_EQ(seriesNames(chart), QStringList({"Expenses", "Net Income"}));
    tab.ckExpenses->click();
    tab.ckNetIncome->click();
    EXPECT_TRUE(chart.series().isEmpty());
    // With every series hidden, the axes are hidden too and only the title remains.
    for (QAbstractAxis* shownAxis : chart.axes())
        EXPECT_FALSE(shownAxis->isVisible());
    EXPECT_EQ(chart.title(), "Actual Plus Expected Overview");
    tab.ckRunningTotal->click();
    EXPECT_EQ(lineValues(chart, "Running Total"), running);

    // A new transaction reaches the chart through the refresh pass.
    app.addTransaction({2024, 6, 3}, ttIncome, salary, 500, "Bonus");
    // The bonus is added behind the window, so the overview is marked dirty; the refresh raises
    // the last running total by exactly 500.
    w.period().markDirty(PeriodController::dvOverview, true);
    EXPECT_EQ(lineValues(chart, "Running Total").back(), running.back() + 500);
}

TEST_F(GuiTest, ExpensesPieFollowsItsChoices) {
    RunningApp app;
    fillYear(app);
    MainWindow& w = app.window();
    OverviewTab& tab = showOverview(w, 1);
    QChart& chart = *tab.chExpenses->chart();
    EXPECT_EQ(chart.title(), "Expenses for June, 2024, by categories");
    // June: the stored transactions only; the salary covers the spending.
    const ExpensesPie& pie = tab.expenses();
    ASSERT_FALSE(pie.slices.empty());
    EXPECT_EQ(pie.income, 3200);
    EXPECT_EQ(pie.slices.back().name, "Net Income");
    ASSERT_EQ(chart.series().size(), 1);
    auto* series = qobject_cast<QPieSeries*>(chart.series().first());
    ASSERT_TRUE(series);
    ASSERT_EQ(series->count(), static_cast<qsizetype>(pie.slices.size()));
    for (qsizetype i = 0; i < series->count(); ++i) {
        EXPECT_EQ(series->slices()[i]->value(), pie.slices[static_cast<std::size_t>(i)].value);
        // Each label is the slice name, a space and a percentage.
        EXPECT_TRUE(series->slices()[i]->label().startsWith(
            pie.slices[static_cast<std::size_t>(i)].name + " "));
        EXPECT_TRUE(series->slices()[i]->label().endsWith("%"));
    }
    // The biggest slice stands out; the legend shows amounts.
    EXPECT_TRUE(series->slices().first()->isExploded());
    // Legend entries show the name and the formatted amount.
    EXPECT_EQ(chart.legend()->markers(series).first()->label(),
              pie.slices.front().name + ": " + ui::formatTotalAmount(pie.slices.front().value));

    // The year's twelve categories: the largest nine, "Other" and "Net Income"; all of them.
    tab.rbLast12Months->click();
    EXPECT_EQ(chart.title(), "Expenses for June, 2024, Last 12 Months, by categories");
    QStringList names;
    for (const PieSlice& s : tab.expenses().slices)
        names << s.name;
    // Of 12 categories the nine largest are kept, the rest are folded into "Other", and "Net
    // Income" is added: 11 slices.
    EXPECT_EQ(names.size(), 11);
    EXPECT_EQ(names.first(), "Rent");
    EXPECT_EQ(names.mid(9), QStringList({"Other", "Net Income"}));
    tab.rbAllSlices->click();
    // Showing all slices gives 12 categories plus "Net Income" = 13.
    EXPECT_EQ(tab.expenses().slices.size(), 13u);
    EXPECT_EQ(qobject_cast<QPieSeries*>(chart.series().first())->count(), 13);
    // Rent keeps its own colour.
    EXPECT_EQ(qobject_cast<QPieSeries*>(chart.series().first())->slices().first()->color(),
              QColor(0x40, 0x80, 0xC0));
    tab.rbByGroups->click();
    EXPECT_EQ(chart.title(), "Expenses for June, 2024, Last 12 Months, by groups");
    names.clear();
    for (const PieSlice& s : tab.expenses().slices)
        names << s.name;
    EXPECT_EQ(names,
              QStringList({"Home", "Food", "Transport", "Leisure", "Unassigned", "Net Income"}));
    tab.rbTopSlices->click();
    tab.rbYearToDate->click();
    EXPECT_EQ(chart.title(), "Expenses for June, 2024, Year To Date, by groups");
    tab.rbByCategories->click();
    // Back to top categories, year to date: nine, "Other" and "Net Income" again make 11.
    EXPECT_EQ(tab.expenses().slices.size(), 11u);
    saveShot(w, "overview-expenses.png");
}

TEST_F(GuiTest, AnOverspentMonthGetsTheIncomePie) {
    RunningApp app;
    fillYear(app, true);
    OverviewTab& tab = showOverview(app.window(), 1);
    tab.rbCurrentMonth->click();
    tab.rbByCategories->click();
    QChart& chart = *tab.chExpenses->chart();
    // An overspent month adds a second pie series.
    ASSERT_EQ(chart.series().size(), 2);
    const QStringList second = sliceTexts(chart, 1);
    ASSERT_EQ(second.size(), 2);
    // The car repair takes June's spending above the salary.
    EXPECT_TRUE(second[0].startsWith("Income ")) << second[0].toStdString();
    EXPECT_TRUE(second[0].endsWith("=3200")) << second[0].toStdString();
    EXPECT_TRUE(second[1].startsWith("Overspent ")) << second[1].toStdString();
    // The second slice of the income pie is the overspent amount: spending minus income.
    EXPECT_EQ(tab.expenses().incomeSlices[1].value,
              tab.expenses().spending - tab.expenses().income);
    saveShot(app.window(), "overview-overspent.png");
}

TEST_F(GuiTest, PrintOpensThePreviewAndTheChartSavesAsPng) {
    RunningApp app;
    fillYear(app);
    OverviewTab& tab = showOverview(app.window(), 0);
    bool previewed = false;
    // The hook receives the next dialog shown and rejects it, noting whether it was the print
    // preview. pendingDialogs returning 0 shows the hook was used.
    ui::hooks::pushDialog([&previewed](QDialog& d) {
        previewed = qobject_cast<QPrintPreviewDialog*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    tab.btPrintTotals->click();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(ui::hooks::pendingDialogs(), 0);

    TempDir dir;
    QAction* save = tab.chTotals->findChild<QAction*>("acSaveChartPng");
    ASSERT_TRUE(save);
    // The name is given without an extension; the image is read back from "totals.png".
    ui::hooks::pushFileName(dir.path("totals"));
    save->trigger();
    const QImage image(dir.path("totals.png"));
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 400);
    // A folder that does not exist: said so, nothing written.
    const qsizetype shown = ui::hooks::shownMessages().size();
    // The folder "missing" is never created, so the save has to fail.
    ui::hooks::pushFileName(dir.path("missing/totals.png"));
    save->trigger();
    ASSERT_EQ(ui::hooks::shownMessages().size(), shown + 1);
    EXPECT_EQ(ui::hooks::shownMessages().last(),
              "The chart could not be saved to \"" + dir.path("missing/totals.png") + "\".");
    EXPECT_FALSE(QFile::exists(dir.path("missing/totals.png")));
}

// The texts of an SVG file, or nothing when it is not well-formed SVG.
QStringList svgTexts(const QString& fileName) {
    // A file that cannot be opened gives an empty list.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList texts;
    bool svg = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            // Records whether any svg element was seen. Each text element contributes its full
            // text with whitespace simplified.
            svg = svg || xml.name() == u"svg";
            if (xml.name() == u"text")
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        }
    }
    // An XML error, no svg element, or a file QSvgRenderer rejects all return an empty list, which
    // the test reports as unreadable.
    if (xml.hasError() || !svg || !QSvgRenderer(fileName).isValid())
        return {};
    return texts;
}

TEST_F(GuiTest, BothChartsSaveAsSvgWithTheirTexts) {
    RunningApp app;
    fillYear(app);
    TempDir dir;
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        OverviewTab& tab = showOverview(app.window(), page);
        QChartView& view = page == 0 ? *tab.chTotals : *tab.chExpenses;
        QAction* save = view.findChild<QAction*>("acSaveChartSvg");
        ASSERT_TRUE(save);
        EXPECT_EQ(save->text(), "Save as SVG...");
        // Saved as "chart0" and "chart1"; the action adds the ".svg" the check reads back.
        const QString name = dir.path(QString("chart%1").arg(page));
        ui::hooks::pushFileName(name);
        save->trigger();
        const QStringList texts = svgTexts(name + ".svg");
        ASSERT_FALSE(texts.isEmpty()) << "not a readable SVG file";
        EXPECT_TRUE(texts.contains(view.chart()->title())) << texts.join('|').toStdString();
        // Texts each chart must contain: the first and last month labels and a series name for the
        // totals chart, and slice names for the pie.
        const QStringList expected = page == 0 ? QStringList{"Jul,23", "Jun,24", "Running Total"}
                                               : QStringList{"Rent", "Groceries", "Net Income"};
        for (const QString& text : expected)
            EXPECT_TRUE(texts.join('|').contains(text)) << text.toStdString();
    }
    // Where nothing can be written: said so, and no file.
    OverviewTab& tab = *app.window().overviewTab();
    const qsizetype shown = ui::hooks::shownMessages().size();
    ui::hooks::pushFileName(dir.path("missing/chart.svg"));
    tab.chExpenses->findChild<QAction*>("acSaveChartSvg")->trigger();
    ASSERT_EQ(ui::hooks::shownMessages().size(), shown + 1);
    EXPECT_FALSE(QFile::exists(dir.path("missing/chart.svg")));
}

TEST_F(GuiTest, TheTotalsChartZoomsByDragAndWheelAndComesBack) {
    RunningApp app;
    fillYear(app);
    OverviewTab& tab = showOverview(app.window(), 0);
    QChart& chart = *tab.chTotals->chart();
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    auto* values = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    ASSERT_TRUE(axis && values);
    const std::vector<double> running = lineValues(chart, "Running Total");
    const double fullTop = values->max();
    QWidget* viewport = tab.chTotals->viewport();
    // The middle of month i of those shown, in the viewport.
    const auto monthPoint = [&](int i) {
        const QRectF plot = chart.plotArea();
        const int count = tab.zoomLast() - tab.zoomFirst() + 1;
        const QPointF at(plot.left() + plot.width() * (i - tab.zoomFirst() + 0.5) / count,
                         plot.center().y());
        return tab.chTotals->mapFromScene(chart.mapToScene(at));
    };

    // A drag from September to December 2023.
    QTest::mousePress(viewport, Qt::LeftButton, {}, monthPoint(2));
    QTest::mouseMove(viewport, monthPoint(4));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, monthPoint(5));
    EXPECT_EQ(axis->min(), "Sep,23");
    EXPECT_EQ(axis->max(), "Dec,23");
    EXPECT_EQ(lineValues(chart, "Running Total"), running); // the figures stay
    // Only the value axis shrinks to fit the shown months; the series data are unchanged.
    EXPECT_LT(values->max(), fullTop);                      // the value axis fits the months shown
    saveShot(app.window(), "overview-totals-zoomed.png");
    // A click is no drag.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, monthPoint(3));
    EXPECT_EQ(axis->max(), "Dec,23");

    // The wheel: in towards the month under the mouse, out on both sides.
    const auto wheel = [&](int i, int delta) {
        QWheelEvent event(QPointF(monthPoint(i)), QPointF(viewport->mapToGlobal(monthPoint(i))), {},
                          {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // Wheeling in over December narrows September-December to October-December, keeping the month
    // under the mouse.
    wheel(5, 120);
    EXPECT_EQ(axis->min(), "Oct,23");
    EXPECT_EQ(axis->max(), "Dec,23");
    // Wheeling out widens the range by one month on each side: September-January.
    wheel(4, -120);
    EXPECT_EQ(axis->min(), "Sep,23");
    EXPECT_EQ(axis->max(), "Jan,24");

    // A double-click, and "Reset zoom" in the context menu, show the whole year again.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, monthPoint(4));
    EXPECT_EQ(axis->min(), "Jul,23");
    EXPECT_EQ(axis->max(), "Jun,24");
    EXPECT_EQ(values->max(), fullTop);
    // zoomTotals takes first and last month indexes; index 6 is January 2024.
    tab.zoomTotals(6, 8);
    EXPECT_EQ(axis->min(), "Jan,24");
    ASSERT_TRUE(tab.acResetZoom);
    EXPECT_EQ(tab.acResetZoom->text(), "Reset zoom");
    tab.acResetZoom->trigger();
    EXPECT_EQ(axis->max(), "Jun,24");
    // Zooming survives a redraw by the refresh pass.
    tab.zoomTotals(0, 2);
    tab.refresh();
    EXPECT_EQ(axis->max(), "Sep,23");
}

} // namespace
} // namespace quillory::test
