#pragma once
// The Transactions tab: toolbar, search box, the grid of the period's transactions with its
// context menu, the day summary line and, in the compact layout, the totals under the grid.

#include "model/daily_totals.h"
#include "model/transaction.h"
#include "ui/text_table.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace quillory {

class BudgetSession;
class DataGrid;
class PeriodTotals;
class RecordTableModel;

class TransactionsTab final : public QWidget {
    Q_OBJECT
public:
    TransactionsTab(BudgetSession& dm, QWidget* parent = nullptr);

    bool translate(quint16 key, const QString& value) { return m_texts.apply(key, value); }
    // The line under the grid: day's income, expenses and refunds.
    void showDaySummary(DayNumber day, const DailyTotals& totals);
    // The compact layout's totals: actual, expected, running and the day's.
    void showBottomTotals(const PeriodTotals& totals, DayNumber day);
    void setCompact(bool compact);
    // A search is in force: the box holds text.
    QString searchText() const;
    // Empties the search box.
    void clearSearch();
    // Ctrl+F: the search box takes the focus with its text selected.
    void focusSearch();
    // The category cells named name are highlighted (the quick-add panel's pick); empty for none.
    void highlightCategory(const QString& name);

    RecordTableModel* model;
    DataGrid* grTransactions;
    QToolBar* tbTransactions;
    QAction* acNew;
    QAction* acEdit;
    QAction* acDelete;
    QAction* acRecur;
    QAction* acPrint;
    QAction* acChangeBackground;
    QLineEdit* edSearchTransactions;
    QWidget* paDaySummary;
    QLabel* laDaySummaryCaption;
    QLabel* laDaySummary;
    QLabel* laBottomTotals;
    QMenu* pmTransactions;
    QMenu* mnChangeCategory;

Q_SIGNALS:
    // The search text changed (not yet normalized).
    void searchChanged(const QString& text);
    // "Change Category To...": a category, or "Add New Category" for a row of list type type.
    void categoryChosen(int id);
    void newCategoryChosen(int type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant cellStyle(int row, int column, int role) const;
    void buildChangeCategoryMenu();

    BudgetSession& m_dm;
    QString m_highlightedCategory;
    ui::TextTable m_texts;
};

} // namespace quillory
