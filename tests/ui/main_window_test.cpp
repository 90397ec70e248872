// The main window driven as a person would: quick add, the calendar, the search box.

#include "budget/totals.h"
#include "ui/amount_edit.h"
#include "ui/category_combo.h"
#include "ui/data_grid.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"
#include "ui/transactions_tab.h"
#include "ui_fixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace quillory::test {
namespace {

const QColor kRed(255, 102, 104);
const QColor kGreen(102, 255, 104);
const QColor kPaleYellow(255, 255, 104);

void QuickAdd(TfmMain& window, QRadioButton* type, int catid, const QString& amount,
              const QString& notes) {
    TSideBar& side = *window.SideBar();
    type->click();
    side.cbAddCategory->SelectId(catid);
    side.edAddAmount->selectAll();
    QTest::keyClicks(side.edAddAmount, amount);
    side.edAddNotes->setText(notes);
    side.btAddTransaction->click();
}

TEST_F(TGuiTest, QuickAddOfExpenseIncomeAndRefundUpdatesGridTotalsAndColours) {
    TRunningApp app;
    TfmMain& w = app.Window();
    TSideBar& side = *w.SideBar();
    const int food = app.AddCategory("Food", ctExpense);
    const int salary = app.AddCategory("Salary", ctIncome);
    EXPECT_EQ(side.paActual->laNetValue->ShapeColor(), kPaleYellow);
    EXPECT_EQ(side.edAddDate->date(), QDate(2024, 6, 15));

    QuickAdd(w, side.rbAddExpense, food, "12.5", "lunch");
    EXPECT_EQ(ColumnTexts(w, 1), QStringList{"Food"});
    EXPECT_EQ(ColumnTexts(w, 4), QStringList{"12.50"});
    EXPECT_EQ(side.paActual->laExpensesValue->text(), "12.50");
    EXPECT_EQ(side.paActual->laNetValue->text(), "-12.50");
    EXPECT_EQ(side.paActual->laNetValue->ShapeColor(), kRed);
    // The amount and the notes are cleared for the next one.
    EXPECT_EQ(side.edAddAmount->value(), 0);
    EXPECT_TRUE(side.edAddNotes->text().isEmpty());

    QuickAdd(w, side.rbAddIncome, salary, "100", "June");
    EXPECT_EQ(side.cbAddCategory->ListType(), ctIncome);
    QuickAdd(w, side.rbAddRefund, food, "2.5", "returned bottles");
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"lunch", "June", "returned bottles"}));
    EXPECT_EQ(ColumnTexts(w, 3), (QStringList{"", "100.00", "2.50"}));
    EXPECT_EQ(side.paActual->laIncomeValue->text(), "102.50");
    EXPECT_EQ(side.paActual->laNetValue->text(), "90.00");
    EXPECT_EQ(side.paActual->laNetValue->ShapeColor(), kGreen);
    EXPECT_EQ(side.laRunningValue->text(), "90.00");
    EXPECT_EQ(side.laRunningValue->ShapeColor(), kGreen);
    // The new row is selected, and the day summary shows its day: today.
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 2);
    EXPECT_EQ(w.TransactionsTab()->laDaySummaryCaption->text(), " Today: ");
    EXPECT_EQ(w.TransactionsTab()->laDaySummary->text(),
              "Income: 100.00, Expenses: 12.50, Refunds: 2.50");
}

TEST_F(TGuiTest, ZeroAmountAsksAndNoAddsNothing) {
    TRunningApp app;
    TfmMain& w = app.Window();
    ui::hooks::PushMessageAnswer(QMessageBox::No);
    w.SideBar()->btAddTransaction->click();
    EXPECT_EQ(ui::hooks::ShownMessages().last(), "The transaction amount was not set. Continue?");
    EXPECT_EQ(w.grTransactions()->Model().rowCount(), 0);

    ui::hooks::PushMessageAnswer(QMessageBox::Yes);
    w.SideBar()->btAddTransaction->click();
    EXPECT_EQ(w.grTransactions()->Model().rowCount(), 1);
    // Without a category the row shows the empty name; the expense is zero.
    EXPECT_EQ(ColumnTexts(w, 4), QStringList{""});
}

TEST_F(TGuiTest, CalendarSwitchesMonthsAndAClickInsideOnlyMovesTheRow) {
    TRunningApp app;
    TfmMain& w = app.Window();
    const int food = app.AddCategory("Food", ctExpense);
    app.AddTransaction({2024, 5, 3}, ttExpense, food, 40, "May groceries");
    app.AddTransaction({2024, 5, 20}, ttExpense, food, 60, "May market");
    app.AddTransaction({2024, 6, 2}, ttExpense, food, 7, "June snack");
    w.MarkDirty(TfmMain::dvAll, true);
    EXPECT_EQ(ColumnTexts(w, 2), QStringList{"June snack"});

    ClickDay(w, {2024, 5, 20});
    EXPECT_EQ(w.currentMonth, 202405);
    EXPECT_EQ(w.currentSDate, Day(2024, 5, 1));
    EXPECT_EQ(w.currentEDate, Day(2024, 5, 31));
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"May groceries", "May market"}));
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 1);
    EXPECT_EQ(w.SideBar()->paActual->laExpensesValue->text(), "100.00");
    EXPECT_EQ(w.SideBar()->edAddDate->date(), QDate(2024, 5, 20));

    // Another day of the same month reloads nothing.
    const int reloads = w.TransactionsReloads;
    ClickDay(w, {2024, 5, 3});
    EXPECT_EQ(w.TransactionsReloads, reloads);
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);
    ClickDay(w, {2024, 5, 9});
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);

    ClickDay(w, {2024, 6, 1});
    EXPECT_EQ(ColumnTexts(w, 2), QStringList{"June snack"});
    EXPECT_EQ(w.SideBar()->paActual->laExpensesValue->text(), "7.00");
}

TEST_F(TGuiTest, DoubleClickNarrowsToOneDayAndBack) {
    TRunningApp app;
    TfmMain& w = app.Window();
    app.AddTransaction({2024, 6, 3}, ttExpense, 0, 10, "third");
    app.AddTransaction({2024, 6, 4}, ttExpense, 0, 20, "fourth a");
    app.AddTransaction({2024, 6, 4}, ttIncome, 0, 5, "fourth b");
    w.MarkDirty(TfmMain::dvAll, true);
    ASSERT_EQ(ColumnTexts(w, 2).size(), 3);

    DoubleClickDay(w, {2024, 6, 4});
    EXPECT_TRUE(w.DoubleClickDay);
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"fourth a", "fourth b"}));
    // Totals still cover the month.
    EXPECT_EQ(w.SideBar()->paActual->laExpensesValue->text(), "30.00");
    EXPECT_EQ(w.TransactionsTab()->laDaySummaryCaption->text(), " 6/4/24: ");
    EXPECT_EQ(w.SideBar()->mcActivityCalendar->cursor().shape(), Qt::PointingHandCursor);

    // A click on another day while narrowed moves the one-day view there.
    ClickDay(w, {2024, 6, 3});
    EXPECT_EQ(ColumnTexts(w, 2), QStringList{"third"});

    // A double-click on the selected day returns to the month.
    DoubleClickDay(w, {2024, 6, 3});
    EXPECT_FALSE(w.DoubleClickDay);
    EXPECT_EQ(ColumnTexts(w, 2).size(), 3);
    EXPECT_EQ(w.SideBar()->mcActivityCalendar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TGuiTest, SearchBoxFiltersByTextAndByAmount) {
    TRunningApp app;
    TfmMain& w = app.Window();
    const int food = app.AddCategory("Food", ctExpense);
    const int car = app.AddCategory("Car", ctExpense);
    for (const auto& [amount, notes, cat] :
         std::vector<std::tuple<double, QString, int>>{{12, "a", car},
                                                       {12.5, "b", car},
                                                       {120, "c", car},
                                                       {1234, "d", car},
                                                       {112, "e", car},
                                                       {3, "Seafood", car},
                                                       {4, "f", food}})
        app.AddTransaction({2024, 6, 10}, ttExpense, cat, amount, notes);
    w.MarkDirty(TfmMain::dvAll, true);
    QLineEdit* search = w.TransactionsTab()->edSearchTransactions;
    EXPECT_EQ(search->placeholderText(), "Search...");

    // Typing into the grid goes on in the search box.
    w.grTransactions()->setFocus();
    QTest::keyClicks(w.grTransactions(), "12");
    EXPECT_EQ(search->text(), "12");
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"a", "b", "c", "d"}));

    search->setText("  FOOD ");
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"Seafood", "f"}));
    search->setText("food_@_");
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"Seafood", "f"}));
    search->clear();
    EXPECT_EQ(ColumnTexts(w, 2).size(), 7);

    // A new transaction the search hides clears the search.
    search->setText("seafood");
    w.SideBar()->cbAddCategory->SelectId(car);
    w.SideBar()->edAddAmount->setValue(9);
    w.SideBar()->btAddTransaction->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(ColumnTexts(w, 2).size(), 8);
}

TEST_F(TGuiTest, CtrlFFocusesTheSearchBoxExceptOnOverview) {
    TRunningApp app;
    TfmMain& w = app.Window();
    w.activateWindow();
    w.grTransactions()->setFocus();
    QTest::keySequence(&w, QKeySequence::Find);
    EXPECT_TRUE(w.TransactionsTab()->edSearchTransactions->hasFocus());
    w.pcMain->setCurrentIndex(TfmMain::tabOverview);
    EXPECT_EQ(w.SideBar()->pcAdd->currentIndex(), 0);
    QTest::keySequence(&w, QKeySequence::Find);
    EXPECT_EQ(w.pcMain->currentIndex(), TfmMain::tabOverview);
    w.pcMain->setCurrentIndex(TfmMain::tabRecurring);
    EXPECT_EQ(w.SideBar()->pcAdd->currentIndex(), 1);
}

TEST_F(TGuiTest, CaptionNamesTheBudgetFile) {
    TRunningApp app;
    EXPECT_EQ(app.Window().windowTitle(), app.Dm().CurrentBudgetFile()->Alias + " - Quillory");
}

} // namespace
} // namespace quillory::test
