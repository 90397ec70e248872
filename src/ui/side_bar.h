#pragma once
// The main window's side bar: month calendar, help panel, quick-add panel and the totals.

#include "db/business_model.h"
#include "ui/text_table.h"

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

class Tdm;
class TAmountEdit;
class TBudgetTotals;
class TCategoryCombo;

// The month calendar: a click picks a day, a double-click (or Enter) narrows to it.
class TActivityCalendar final : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TActivityCalendar(QWidget* parent = nullptr);
    // Set by the click handler when a click changed the month.
    bool MonthChanged = false;

Q_SIGNALS:
    void DayClicked();
    void DayDoubleClicked();
};

// An amount on a rounded shape in its balance colour.
class TBalanceLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TBalanceLabel(QWidget* parent = nullptr);
    void SetBalance(double amount, TColor color);
    QColor ShapeColor() const { return FColor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor;
};

// "income:", "expenses:", "net income:" under a title, the net on its balance shape.
class TTotalsPanel final : public QFrame {
    Q_OBJECT
public:
    TTotalsPanel(const QString& name, QWidget* parent = nullptr);
    void Show(double in, double out, double net, TColor color);
    QLabel* laTitle;
    QLabel* laIncome;
    QLabel* laExpenses;
    QLabel* laNet;
    QLabel* laIncomeValue;
    QLabel* laExpensesValue;
    TBalanceLabel* laNetValue;
};

class TSideBar final : public QWidget {
    Q_OBJECT
public:
    TSideBar(Tdm& dm, QWidget* parent = nullptr);

    // Texts of section TfmMain that the side bar shows; false for ids it does not use.
    bool Translate(quint16 iKey, const QString& value) { return FTexts.Apply(iKey, value); }
    // Values and colours of the three totals panels.
    void ShowActualTotals(const TBudgetTotals& totals);
    void ShowExpectedTotals(const TBudgetTotals& totals);
    // The quick-add page (0) or the recurring page (1).
    void ShowAddPage(int page);
    // The type of the checked radio button: 1 expense, 2 income, 3 refund.
    int AddType() const;

    TActivityCalendar* mcActivityCalendar;
    QFrame* paHelp;
    QPushButton* btOnlineHelp;
    QToolButton* btCloseHelp;
    QStackedWidget* pcAdd;
    QWidget* tsAddTransaction;
    QWidget* tsAddSchedule;
    QDateEdit* edAddDate;
    QRadioButton* rbAddExpense;
    QRadioButton* rbAddIncome;
    QRadioButton* rbAddRefund;
    QButtonGroup* gbAddType;
    TCategoryCombo* cbAddCategory;
    TAmountEdit* edAddAmount;
    QLineEdit* edAddNotes;
    QPushButton* btAddTransaction;
    QLabel* laAddSchedule;
    QPushButton* btAddSchedule;
    TTotalsPanel* paActual;
    TTotalsPanel* paExpected;
    QFrame* paRunning;
    QLabel* laRunning;
    TBalanceLabel* laRunningValue;

private:
    void BuildQuickAdd(Tdm& dm);
    ui::TTextTable FTexts;
};

} // namespace quillory
