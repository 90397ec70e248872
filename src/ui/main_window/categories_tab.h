#pragma once
// The Categories tab: the month's totals by category with their search
// box, and below a splitter the selected category's transactions and its six-month trend chart.
// It shows the session's summaries; the main window carries out its commands.

#include "model/day_number.h"
#include "ui/text_table.h"

#include <QWidget>
#include <functional>

class QAction;
class QCategoryAxis;
class QChartView;
class QLineSeries;
class QValueAxis;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace quillory {

class BudgetSession;
class DataGrid;
class RecordTableModel;
class SettingsStore;

class CategoriesTab final : public QWidget {
    Q_OBJECT
public:
    // calendarDate: the day the side bar's calendar shows (the trend ends with its month).
    CategoriesTab(BudgetSession& dm, std::function<DayNumber()> calendarDate,
                  QWidget* parent = nullptr);

    bool translate(quint16 key, const QString& value);
    // Shows the budget file's current state; the refresh pass calls it when the tab is stale.
    void refresh();
    // Redraws the trend of the current category (emptied without one).
    void drawTrend();
    // Ctrl+F: the search box takes the focus with its text selected.
    void focusSearch();
    // Both grids' layouts, the lower part's height and the chart's width.
    void restoreLayout(const SettingsStore& storage);
    void saveLayout(SettingsStore& storage) const;
    // The grid whose background "Change Background" sets: the lower one when it has the focus.
    DataGrid* focusedGrid() const;
    // The values the trend chart shows (for tests and the print preview).
    const std::vector<double>& trendValues() const { return m_trend; }

    RecordTableModel* categoriesModel;
    DataGrid* grCategories;
    RecordTableModel* transCatModel;
    DataGrid* grTransCat;
    QToolBar* tbCategories;
    QAction* acNew;
    QAction* acNewExpense;
    QAction* acNewIncome;
    QAction* acEdit;
    QAction* acDelete;
    QAction* acMonth;
    QAction* acYear;
    QAction* ac12Months;
    QAction* acPrint;
    QAction* acPrintSummary;
    QAction* acPrintGroupYtd;
    QAction* acPrintGroup12Months;
    QAction* acPrintColor;
    QAction* acChangeBackground;
    QAction* acSummaryByGroup;
    QAction* acSummaryByColor;
    QAction* acSummary;
    QAction* acShowMonth;
    QAction* acShowYear;
    QLineEdit* edSearchCategories;
    QSplitter* spCategories;
    QWidget* paCategoriesBottom;
    QToolBar* tbTransCat;
    QToolButton* btSetCategory;
    QMenu* mnSetCategory;
    QAction* acEditTransaction;
    QAction* acDeleteTransaction;
    QAction* acChangeBackgroundTransCat;
    QSplitter* spTransCat;
    QChartView* chCategoryTrend;
    QMenu* pmCategories;
    QMenu* pmTransCat;
    QMenu* mnChangeCategory;

Q_SIGNALS:
    void searchChanged(const QString& text);
    // The current category changed: its id (0 the missing row) and type (0 for none).
    void currentCategoryChanged(int catid, int type);
    // "Set Category" / "Change Category To...": a category for the selected transactions, or a
    // new one of type.
    void categoryChosen(int id);
    void newCategoryChosen(int type);
    // Double-click on the categories grid: the list of range (1 month, 2 year), or the editor.
    void listRequested(int range);
    void editRequested();
    void addRequested(int type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant categoryCellStyle(int row, int column, int role) const;
    QVariant transCatCellStyle(int row, int column, int role) const;
    void buildCategoryMenu(QMenu* menu);
    void categoriesDoubleClicked(int row, int column);
    void currentCategoryMoved();

    BudgetSession& m_dm;
    std::function<DayNumber()> m_calendarDate;
    std::vector<double> m_trend;
    QLineSeries* m_trendSeries = nullptr;
    QCategoryAxis* m_trendX = nullptr;
    QValueAxis* m_trendY = nullptr;
    ui::TextTable m_texts;
};

} // namespace quillory
