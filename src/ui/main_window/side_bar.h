#pragma once
// The main window's side bar: month calendar, help panel, quick-add panel and the totals.

#include "model/transaction.h"
#include "ui/text_table.h"
#include "ui/widgets/amount_label.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QWidget>

class QButtonGroup;
class QDateEdit;

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace quillory {

class BudgetSession;
class AmountEdit;
class PeriodTotals;
class CategoryCombo;

// The month calendar: a click picks a day, a double-click (or Enter) narrows to it.
class ActivityCalendar final : public QCalendarWidget {
    Q_OBJECT
public:
    explicit ActivityCalendar(QWidget* parent = nullptr);

Q_SIGNALS:
    void dayClicked();
    void dayDoubleClicked();
};

// An amount on a rounded shape in its balance colour.
class BalanceLabel final : public AmountLabel {
    Q_OBJECT
public:
    explicit BalanceLabel(QWidget* parent = nullptr);
    void setBalance(double amount, ColorCode color);
    QColor shapeColor() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// "income:", "expenses:", "net income:" under a title, the net on its balance shape.
class TotalsPanel final : public QFrame {
    Q_OBJECT
public:
    TotalsPanel(const QString& name, QWidget* parent = nullptr);
    void show(double in, double out, double net, ColorCode color);
    QLabel* laTitle;
    QLabel* laIncome;
    QLabel* laExpenses;
    QLabel* laNet;
    AmountLabel* laIncomeValue;
    AmountLabel* laExpensesValue;
    BalanceLabel* laNetValue;
};

class SideBar final : public QWidget {
    Q_OBJECT
public:
    SideBar(BudgetSession& dm, QWidget* parent = nullptr);

    // Texts of section MainWindow that the side bar shows; false for ids it does not use.
    bool translate(quint16 key, const QString& value);
    // The three totals panels, hidden in the compact layout.
    void showTotals(bool shown);
    // As wide as the calendar and as every amount of the totals panels needs, no wider.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Values and colours of the three totals panels.
    void showActualTotals(const PeriodTotals& totals);
    void showExpectedTotals(const PeriodTotals& totals);
    // The quick-add page (0) or the recurring page (1).
    void showAddPage(int page);
    // The type of the checked radio button: 1 expense, 2 income, 3 refund.
    int addType() const;

    ActivityCalendar* mcActivityCalendar;
    QFrame* paHelp;
    QPushButton* btOnlineHelp;
    QToolButton* btCloseHelp;
    QStackedWidget* pcAdd;
    QWidget* tsAddTransaction;
    QWidget* tsAddRecurring;
    QDateEdit* edAddDate;
    QRadioButton* rbAddExpense;
    QRadioButton* rbAddIncome;
    QRadioButton* rbAddRefund;
    QButtonGroup* gbAddType;
    CategoryCombo* cbAddCategory;
    AmountEdit* edAddAmount;
    QLineEdit* edAddNotes;
    QPushButton* btAddTransaction;
    QLabel* laAddRecurring;
    QPushButton* btAddRecurring;
    TotalsPanel* paActual;
    TotalsPanel* paExpected;
    QFrame* paRunning;
    QLabel* laRunning;
    BalanceLabel* laRunningValue;

private:
    void buildQuickAdd(BudgetSession& dm);
    int neededWidth() const;
    ui::TextTable m_texts;
};

} // namespace quillory
