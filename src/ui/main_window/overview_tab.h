#pragma once
// The Overview tab: the 12-month totals overview and the expenses pie, each on its own page
// with its choices and a "Print" button. It draws the series the session computes.

#include "budget/overview_series.h"
#include "ui/text_table.h"

#include <QWidget>
#include <functional>

class QAction;
class QBarCategoryAxis;
class QChartView;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QRubberBand;
class QTabWidget;
class QValueAxis;

namespace quillory {

class BudgetSession;

class OverviewTab final : public QWidget {
    Q_OBJECT
public:
    // calendarDate: the day the side bar's calendar shows (the charts end with its month).
    OverviewTab(BudgetSession& dm, std::function<DayNumber()> calendarDate,
                QWidget* parent = nullptr);

    bool translate(quint16 key, const QString& value);
    // Redraws both charts; the refresh pass calls it when the tab is stale.
    void refresh();
    void drawTotals();
    void drawExpenses();
    // What the charts show, as the session computed it.
    const std::vector<OverviewMonth>& totals() const { return m_totals; }
    const ExpensesPie& expenses() const { return m_pie; }
    // The totals chart shows the months first..last of its 12 (0-based): a drag across the
    // chart or the wheel zooms in, a double-click or "Reset zoom" shows all again.
    void zoomTotals(int first, int last);
    void resetTotalsZoom();
    int zoomFirst() const { return m_zoomFirst; }
    int zoomLast() const;

    QTabWidget* pcCharts;
    QChartView* chTotals;
    QChartView* chExpenses;
    QCheckBox* ckIncome;
    QCheckBox* ckExpenses;
    QCheckBox* ckNetIncome;
    QCheckBox* ckRunningTotal;
    QRadioButton* rbCurrentMonth;
    QRadioButton* rbYearToDate;
    QRadioButton* rbLast12Months;
    QRadioButton* rbByCategories;
    QRadioButton* rbByGroups;
    QRadioButton* rbAllSlices;
    QRadioButton* rbTopSlices;
    QPushButton* btPrintTotals;
    QPushButton* btPrintExpenses;
    QAction* acResetZoom;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PiePeriod piePeriod() const;
    void applyTotalsZoom();
    // The month of the shown ones under a point of the totals chart's viewport.
    int monthAt(const QPoint& position) const;

    BudgetSession& m_dm;
    std::function<DayNumber()> m_calendarDate;
    std::vector<OverviewMonth> m_totals;
    ExpensesPie m_pie;
    QBarCategoryAxis* m_totalsX = nullptr;
    QValueAxis* m_totalsY = nullptr;
    int m_zoomFirst = 0;
    int m_zoomLast = -1; // below 0: up to the last month
    QRubberBand* m_band = nullptr;
    QPoint m_bandStart;
    QString m_totalsTitle;
    QString m_incomeName, m_expensesName, m_netIncomeName, m_runningTotalName;
    ui::TextTable m_texts;
};

} // namespace quillory
