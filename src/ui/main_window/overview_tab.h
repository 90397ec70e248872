#pragma once
// The Overview tab: the 12-month totals overview and the expenses pie, each on its own page
// with its choices and a "Print" button. It draws the series the session computes.

#include "budget/overview_series.h"
#include "ui/text_table.h"

#include <QWidget>
#include <functional>

class QBarCategoryAxis;
class QChartView;
class QCheckBox;
class QPushButton;
class QRadioButton;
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

private:
    PiePeriod piePeriod() const;

    BudgetSession& m_dm;
    std::function<DayNumber()> m_calendarDate;
    std::vector<OverviewMonth> m_totals;
    ExpensesPie m_pie;
    QBarCategoryAxis* m_totalsX = nullptr;
    QValueAxis* m_totalsY = nullptr;
    QString m_totalsTitle;
    QString m_incomeName, m_expensesName, m_netIncomeName, m_runningTotalName;
    ui::TextTable m_texts;
};

} // namespace quillory
