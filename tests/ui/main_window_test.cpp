// The main window driven as a person would: quick add, the calendar, the search box.

#include "budget/period_totals.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace quillory::test {
namespace {

// Tests that drive the main window the way a user would, through its real widgets: the side bar's
// quick add, the activity calendar, the search box, the Find shortcut, language switching and the
// caption. Each test builds its own RunningApp, seeds categories and transactions through it, and
// asks the PeriodController to reload when data was added behind the window's back. Results are
// read from grid column texts, side bar labels and the period controller. The three colours are
// the shape colours expected behind the net and running values: red for a negative amount, green
// for a positive one, pale yellow for zero.
const QColor kRed(255, 102, 104);
const QColor kGreen(102, 255, 104);
const QColor kPaleYellow(255, 255, 104);

// Fills the side bar's quick-add panel and submits it. The type radio is clicked first because it
// switches the category combo's list type (the income case checks this afterwards); only then can
// an id of that type be selected. selectAll makes the typed amount replace the previous value
// instead of being appended to it.
void quickAdd(MainWindow& window, QRadioButton* type, int catid, const QString& amount,
              const QString& notes) {
    SideBar& side = *window.sideBar();
    type->click();
    side.cbAddCategory->selectId(catid);
    side.edAddAmount->selectAll();
    QTest::keyClicks(side.edAddAmount, amount);
    side.edAddNotes->setText(notes);
    side.btAddTransaction->click();
}

TEST_F(GuiTest, QuickAddOfExpenseIncomeAndRefundUpdatesGridTotalsAndColours) {
    RunningApp app;
    MainWindow& w = app.window();
    SideBar& side = *w.sideBar();
    const int food = app.addCategory("Food", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome);
    // With no transactions the net is zero, so the pale yellow colour shows.
    EXPECT_EQ(side.paActual->laNetValue->shapeColor(), kPaleYellow);
    // The fixture's "today" is 15 June 2024; the quick-add date starts there.
    EXPECT_EQ(side.edAddDate->date(), QDate(2024, 6, 15));

    quickAdd(w, side.rbAddExpense, food, "12.5", "lunch");
    EXPECT_EQ(columnTexts(w, 1), QStringList{"Food"});
    // Column 4 holds expenses, formatted with two decimals, so "12.5" typed becomes 12.50.
    EXPECT_EQ(columnTexts(w, 4), QStringList{"12.50"});
    EXPECT_EQ(side.paActual->laExpensesValue->text(), "12.50");
    EXPECT_EQ(side.paActual->laNetValue->text(), "-12.50");
    EXPECT_EQ(side.paActual->laNetValue->shapeColor(), kRed);
    // The amount and the notes are cleared for the next one.
    EXPECT_EQ(side.edAddAmount->value(), 0);
    EXPECT_TRUE(side.edAddNotes->text().isEmpty());

    quickAdd(w, side.rbAddIncome, salary, "100", "June");
    // Clicking the income radio switched the category list to income categories.
    EXPECT_EQ(side.cbAddCategory->listType(), ctIncome);
    quickAdd(w, side.rbAddRefund, food, "2.5", "returned bottles");
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"lunch", "June", "returned bottles"}));
    // Column 3 holds income and refund amounts; the expense row leaves it empty.
    EXPECT_EQ(columnTexts(w, 3), (QStringList{"", "100.00", "2.50"}));
    // Refunds count with income: 100.00 + 2.50 = 102.50, and the net is 102.50 - 12.50 = 90.00,
    // which turns both the net and the running total green.
    EXPECT_EQ(side.paActual->laIncomeValue->text(), "102.50");
    EXPECT_EQ(side.paActual->laNetValue->text(), "90.00");
    EXPECT_EQ(side.paActual->laNetValue->shapeColor(), kGreen);
    EXPECT_EQ(side.laRunningValue->text(), "90.00");
    EXPECT_EQ(side.laRunningValue->shapeColor(), kGreen);
    // The new row is selected, and the day summary shows its day: today.
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 2);
    EXPECT_EQ(w.transactionsTab()->laDaySummaryCaption->text(), " Today: ");
    EXPECT_EQ(w.transactionsTab()->laDaySummary->text(),
              "Income: 100.00, Expenses: 12.50, Refunds: 2.50");
}

TEST_F(GuiTest, ZeroAmountAsksAndNoAddsNothing) {
    RunningApp app;
    MainWindow& w = app.window();
    // The queued answer is returned by the next message box, so No declines the zero-amount
    // warning and no row is added.
    ui::hooks::pushMessageAnswer(QMessageBox::No);
    w.sideBar()->btAddTransaction->click();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The transaction amount was not set. Continue?");
    EXPECT_EQ(w.grTransactions()->model().rowCount(), 0);

    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    w.sideBar()->btAddTransaction->click();
    // Answering Yes adds the transaction even with a zero amount.
    EXPECT_EQ(w.grTransactions()->model().rowCount(), 1);
    // Without a category the row shows the empty name; the expense is zero.
    EXPECT_EQ(columnTexts(w, 4), QStringList{""});
}

TEST_F(GuiTest, CalendarSwitchesMonthsAndAClickInsideOnlyMovesTheRow) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    app.addTransaction({2024, 5, 3}, ttExpense, food, 40, "May groceries");
    app.addTransaction({2024, 5, 20}, ttExpense, food, 60, "May market");
    app.addTransaction({2024, 6, 2}, ttExpense, food, 7, "June snack");
    // The transactions were added straight into the data, so the window is told to reload
    // everything; only June, the current month, is listed.
    w.period().markDirty(PeriodController::dvAll, true);
    EXPECT_EQ(columnTexts(w, 2), QStringList{"June snack"});

    clickDay(w, {2024, 5, 20});
    // The month is encoded as year * 100 + month, so May 2024 is 202405.
    EXPECT_EQ(w.period().month(), 202405);
    EXPECT_EQ(w.period().firstDay(), day(2024, 5, 1));
    EXPECT_EQ(w.period().lastDay(), day(2024, 5, 31));
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"May groceries", "May market"}));
    // 20 May is the second May transaction, so row 1 is selected, and the quick-add date follows
    // the clicked day.
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 1);
    // May's expenses are 40 + 60 = 100.00.
    EXPECT_EQ(w.sideBar()->paActual->laExpensesValue->text(), "100.00");
    EXPECT_EQ(w.sideBar()->edAddDate->date(), QDate(2024, 5, 20));

    // Another day of the same month reloads nothing.
    const int reloads = w.period().transactionsReloads();
    clickDay(w, {2024, 5, 3});
    EXPECT_EQ(w.period().transactionsReloads(), reloads);
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);
    clickDay(w, {2024, 5, 9});
    // A day with no transactions leaves the selection on row 0.
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);

    // Clicking into June switches the period back and reloads June's single row.
    clickDay(w, {2024, 6, 1});
    EXPECT_EQ(columnTexts(w, 2), QStringList{"June snack"});
    EXPECT_EQ(w.sideBar()->paActual->laExpensesValue->text(), "7.00");
}

TEST_F(GuiTest, DoubleClickNarrowsToOneDayAndBack) {
    RunningApp app;
    MainWindow& w = app.window();
    app.addTransaction({2024, 6, 3}, ttExpense, 0, 10, "third");
    app.addTransaction({2024, 6, 4}, ttExpense, 0, 20, "fourth a");
    app.addTransaction({2024, 6, 4}, ttIncome, 0, 5, "fourth b");
    // Forces a reload so all three June rows are listed before any day is narrowed.
    w.period().markDirty(PeriodController::dvAll, true);
    ASSERT_EQ(columnTexts(w, 2).size(), 3);

    doubleClickDay(w, {2024, 6, 4});
    EXPECT_TRUE(w.period().dayNarrowed());
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"fourth a", "fourth b"}));
    // Totals still cover the month.
    EXPECT_EQ(w.sideBar()->paActual->laExpensesValue->text(), "30.00");
    // The caption shows the narrowed day as a short date instead of "Today".
    EXPECT_EQ(w.transactionsTab()->laDaySummaryCaption->text(), " 6/4/24: ");
    // While narrowed, the calendar shows a pointing-hand cursor; back in month view it shows an
    // arrow again.
    EXPECT_EQ(w.sideBar()->mcActivityCalendar->cursor().shape(), Qt::PointingHandCursor);

    // A click on another day while narrowed moves the one-day view there.
    clickDay(w, {2024, 6, 3});
    EXPECT_EQ(columnTexts(w, 2), QStringList{"third"});

    // A double-click on the selected day returns to the month.
    doubleClickDay(w, {2024, 6, 3});
    EXPECT_FALSE(w.period().dayNarrowed());
    EXPECT_EQ(columnTexts(w, 2).size(), 3);
    EXPECT_EQ(w.sideBar()->mcActivityCalendar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GuiTest, SearchBoxFiltersByTextAndByAmount) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    const int car = app.addCategory("Car", ctExpense);
    for (const auto& [amount, notes, cat] :
         std::vector<std::tuple<double, QString, int>>{{12, "a", car},
                                                       {12.5, "b", car},
                                                       {120, "c", car},
                                                       {1234, "d", car},
                                                       {112, "e", car},
                                                       {3, "Seafood", car},
                                                       {4, "f", food}})
        app.addTransaction({2024, 6, 10}, ttExpense, cat, amount, notes);
    w.period().markDirty(PeriodController::dvAll, true);
    QLineEdit* search = w.transactionsTab()->edSearchTransactions;
    EXPECT_EQ(search->placeholderText(), "Search...");

    // Typing into the grid goes on in the search box.
    w.grTransactions()->setFocus();
    // Keys typed while the grid has focus go to the search box. "12" matches amounts 12, 12.5, 120
    // and 1234 but not 112, so the amount match is taken from the start of the figure.
    QTest::keyClicks(w.grTransactions(), "12");
    EXPECT_EQ(search->text(), "12");
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"a", "b", "c", "d"}));

    // Surrounding spaces and case are ignored, and the text matches both notes ("Seafood") and
    // category names (row f is in Food).
    search->setText("  FOOD ");
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"Seafood", "f"}));
    search->setText("food_@_");
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"Seafood", "f"}));
    search->clear();
    EXPECT_EQ(columnTexts(w, 2).size(), 7);

    // A new transaction the search hides clears the search.
    search->setText("seafood");
    w.sideBar()->cbAddCategory->selectId(car);
    // setValue sets the amount directly, without typing it into the box.
    w.sideBar()->edAddAmount->setValue(9);
    w.sideBar()->btAddTransaction->click();
    EXPECT_TRUE(search->text().isEmpty());
    // The new row has no notes, so the "seafood" search would hide it; clearing the search shows
    // all 8 rows.
    EXPECT_EQ(columnTexts(w, 2).size(), 8);
}

TEST_F(GuiTest, CtrlFFocusesTheSearchBoxExceptOnOverview) {
    RunningApp app;
    MainWindow& w = app.window();
    w.activateWindow();
    w.grTransactions()->setFocus();
    // QKeySequence::Find is the platform's Find shortcut, usually Ctrl+F.
    QTest::keySequence(&w, QKeySequence::Find);
    EXPECT_TRUE(w.transactionsTab()->edSearchTransactions->hasFocus());
    w.mainTabs()->setCurrentIndex(MainWindow::tabOverview);
    // On the Overview tab the side bar's add panel shows page 0; on Recurring it shows page 1.
    EXPECT_EQ(w.sideBar()->pcAdd->currentIndex(), 0);
    QTest::keySequence(&w, QKeySequence::Find);
    // On Overview the shortcut does not switch away to the transactions tab.
    EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabOverview);
    w.mainTabs()->setCurrentIndex(MainWindow::tabRecurring);
    EXPECT_EQ(w.sideBar()->pcAdd->currentIndex(), 1);
}

TEST_F(GuiTest, MenusTabsAndSideBarTranslateThroughTheWindowsSection) {
    RunningApp app;
    MainWindow& w = app.window();
    // Users' language files name this section: renaming the class must not change it.
    EXPECT_STREQ(MainWindow::kLanguageSection, "TfmMain");
    // Language files are read from the Quillory folder under Documents. Each entry under the
    // [TfmMain] section maps a numeric key to a translated text.
    writeBytes(m_home.documentsFolder() + "/Quillory/de.lng",
               "[TfmMain]\n29012=Kategorien\n29049=Dateiverwaltung...\n29037=Hilfe ausblenden\n"
               "29045=Neu\n");
    ASSERT_TRUE(w.switchLanguage("de"));
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabCategories), "Kategorien");
    EXPECT_EQ(w.findChild<QAction*>("mnOpenFileManager")->text(), "Dateiverwaltung...");
    EXPECT_EQ(w.sideBar()->btCloseHelp->toolTip(), "Hilfe ausblenden");
    EXPECT_EQ(w.transactionsTab()->acNew->text(), "Neu");
    // Switching back to English restores the built-in texts.
    ASSERT_TRUE(w.switchLanguage("en"));
    EXPECT_EQ(w.findChild<QAction*>("mnOpenFileManager")->text(), "Open File Manager...");
}

TEST_F(GuiTest, CaptionNamesTheBudgetFile) {
    RunningApp app;
    // The caption is the current budget file's alias followed by " - Quillory".
    EXPECT_EQ(app.window().windowTitle(), app.dm().file().current()->alias + " - Quillory");
}

} // namespace
} // namespace quillory::test
