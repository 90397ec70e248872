#pragma once
// The Transactions tab: toolbar, search box, the grid of the period's transactions, the day
// summary line and, in the compact layout, the totals under the grid.

#include "db/business_model.h"
#include "ui/text_table.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace quillory {

class TBudgetTotals;
class TDataGrid;
class TMemTable;
class TMemTableModel;

class TTransactionsTab final : public QWidget {
    Q_OBJECT
public:
    TTransactionsTab(TMemTable& table, QWidget* parent = nullptr);

    bool Translate(quint16 iKey, const QString& value) { return FTexts.Apply(iKey, value); }
    // The line under the grid: day's income, expenses and refunds.
    void ShowDaySummary(TDateTime day, const TDailyTotals& totals);
    // The compact layout's totals: actual, expected, running and the day's.
    void ShowBottomTotals(const TBudgetTotals& totals, TDateTime day);
    void SetCompact(bool compact);
    // A search is in force: the box holds text.
    QString SearchText() const;
    // Empties the search box.
    void ClearSearch();

    TMemTableModel* Model;
    TDataGrid* grTransactions;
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
    void SearchChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::TTextTable FTexts;
};

} // namespace quillory
