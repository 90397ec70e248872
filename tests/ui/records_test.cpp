// Record commands of the Transactions tab: the editor, Delete with its neighbour, the category
// menu.

#include "ui/dialog_hooks.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace quillory::test {
namespace {

// Changes a June expense to July income through the editor. The amount 1500.456 shows as
// "1,500.46", rounded to two places, and the window moves to July so the edited row stays in view.
TEST_F(GuiTest, EditingThroughTheEditorChangesTheRowAndFollowsItsMonth) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome);
    app.addTransaction({2024, 6, 5}, ttExpense, food, 20, "dinner");
    // The forced pass over every view loads the added row into the grid. first() makes that row
    // current, so Edit has a record to open.
    w.period().markDirty(PeriodController::dvAll, true);
    w.grTransactions()->table().first();

    // The queued handler runs when the next dialog opens. Its return value stands for the dialog's
    // result.
    ui::hooks::pushDialog([&](QDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentText(), "Food");
        EXPECT_EQ(child<AmountEdit>(d, "edAmount")->value(), 20);
        child<QRadioButton>(d, "rbInFlow")->click();
        child<CategoryCombo>(d, "cbCategory")->selectId(salary);
        child<AmountEdit>(d, "edAmount")->setValue(1500.456);
        child<QPlainTextEdit>(d, "edNotes")->setPlainText("July pay");
        child<QDateEdit>(d, "edDate")->setDate({2024, 7, 1});
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    w.transactionsTab()->acEdit->trigger();
    // The window went to the transaction's month and selected it.
    EXPECT_EQ(w.period().month(), 202407);
    // After the change to income the amount shows in column 3. Column 4 is empty; in the
    // new-transaction test below, it holds the expense amount.
    EXPECT_EQ(columnTexts(w, 1), QStringList{"Salary"});
    EXPECT_EQ(columnTexts(w, 2), QStringList{"July pay"});
    EXPECT_EQ(columnTexts(w, 3), QStringList{"1,500.46"});
    EXPECT_EQ(columnTexts(w, 4), QStringList{""});
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);

    // Cancel leaves the record alone; a double-click opens the editor too.
    ui::hooks::pushDialog([](QDialog& d) {
        child<AmountEdit>(d, "edAmount")->setValue(1);
        return static_cast<int>(QDialog::Rejected);
    });
    // Emitting the grid's double-click signal directly opens the same editor that Edit opens.
    Q_EMIT w.grTransactions()->rowDoubleClicked(0);
    // The amount of 1 set in the rejected editor is not stored.
    EXPECT_EQ(columnTexts(w, 3), QStringList{"1,500.46"});
}

// The fixture's today is 15 June 2024, so the editor's date starts there.
TEST_F(GuiTest, NewTransactionFromTheToolbar) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::pushDialog([](QDialog& d) {
        // A new record opens as an expense of today with "Unknown" selected.
        EXPECT_EQ(child<QDateEdit>(d, "edDate")->date(), QDate(2024, 6, 15));
        EXPECT_TRUE(child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentIndex(), 0);
        child<AmountEdit>(d, "edAmount")->setValue(3.2);
        // Enter in the amount saves.
        QTest::keyClick(child<AmountEdit>(d, "edAmount"), Qt::Key_Return);
        return d.result();
    });
    w.transactionsTab()->acNew->trigger();
    // The 3.2 expense appears in the expense column as "3.20".
    EXPECT_EQ(columnTexts(w, 4), QStringList{"3.20"});
}

// Four expenses are stored on 1 to 4 June, named "row 1" to "row 4", each with an amount equal to
// its day.
TEST_F(GuiTest, DeleteAsksAndSelectsTheNeighbour) {
    RunningApp app;
    MainWindow& w = app.window();
    for (int day = 1; day <= 4; ++day)
        app.addTransaction({2024, 6, day}, ttExpense, 0, day, QString("row %1").arg(day));
    w.period().markDirty(PeriodController::dvAll, true);
    DataGrid& grid = *w.grTransactions();

    // "No" keeps everything.
    grid.table().setRecNo(1);
    // The record at position 1, "row 2", is the one both answers act on. The Delete key on the
    // grid asks the same question that the Delete action asks.
    ui::hooks::pushMessageAnswer(QMessageBox::No);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(ui::hooks::shownMessages().last(), "Delete selected transaction(s)?");
    EXPECT_EQ(columnTexts(w, 2).size(), 4);

    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"row 1", "row 3", "row 4"}));
    // After "row 2" is removed, position 1 holds "row 3", the row that followed it.
    EXPECT_EQ(grid.currentIndex().row(), 1); // the next row

    // The last row's neighbour is the one before it.
    grid.table().last();
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    // The last row, "row 4" at position 2, is deleted. With no row after it, the selection goes to
    // the row before, "row 3" at position 1.
    w.transactionsTab()->acDelete->trigger();
    EXPECT_EQ(columnTexts(w, 2), (QStringList{"row 1", "row 3"}));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // Several selected rows go together.
    grid.selectAll();
    // With every row selected, one answer removes them all.
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    w.transactionsTab()->acDelete->trigger();
    EXPECT_EQ(grid.model().rowCount(), 0);

    // An empty grid asks nothing.
    const qsizetype asked = ui::hooks::shownMessages().size();
    // On an empty grid Delete shows no question, so the message count stays the same.
    w.transactionsTab()->acDelete->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().size(), asked);
}

// A refund on a Food row fills the menu from the expense categories. Picking Car changes both the
// grid and the stored record.
TEST_F(GuiTest, ChangeCategoryMenuListsTheRowsTypeAndSetsIt) {
    RunningApp app;
    MainWindow& w = app.window();
    // The same colour values appear in the grid test below, where the background 0x00CCFFFF shows
    // as QColor(0xFF, 0xFF, 0xCC).
    const int food = app.addCategory("Food", ctExpense, 0x00CCFFFF, 0x00000080);
    const int car = app.addCategory("Car", ctExpense);
    app.addCategory("Salary", ctIncome);
    app.addTransaction({2024, 6, 5}, ttRefund, food, 20, "refund");
    w.period().markDirty(PeriodController::dvAll, true);
    w.grTransactions()->table().first();

    QMenu* menu = w.transactionsTab()->mnChangeCategory;
    // Emitting aboutToShow fills the menu just as opening it would.
    Q_EMIT menu->aboutToShow();
    QStringList names;
    // Separators are skipped, so only named entries are compared.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            names.append(action->text());
    // A refund uses the expense list, without "Unknown" and "Add new...".
    EXPECT_EQ(names, (QStringList{"Car", "Food", "Add New Category"}));
    // Only the coloured category carries an icon.
    EXPECT_FALSE(menu->findChild<QAction*>(QString("mnCategory%1").arg(food)) == nullptr);
    // Each category action is named "mnCategory" plus the category id. Only Food has colours, so
    // only Car's icon is null.
    for (QAction* action : menu->actions()) {
        if (action->text() == "Food" || action->text() == "Car") {
            EXPECT_EQ(action->icon().isNull(), action->text() == "Car")
                << action->text().toStdString();
        }
    }

    // Triggering Car applies it to the current row.
    for (QAction* action : menu->actions())
        if (action->text() == "Car")
            action->trigger();
    EXPECT_EQ(columnTexts(w, 1), QStringList{"Car"});
    Transaction stored;
    // The current record's tid is looked up in the file, so the check covers the stored category
    // and not only the grid text.
    ASSERT_TRUE(app.dm().transactions().find(app.dm().transactions().table().value(u"tid").toInt(),
                                             stored));
    EXPECT_EQ(stored.category, car);
}

// A row added with the extra argument 7 shows its notes in italics. The plain row has no font role
// at all. Only the coloured category's cell gets a swatch.
TEST_F(GuiTest, GridShowsItalicsHighlightAndSwatches) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense, 0x00CCFFFF, 0x00000080);
    app.addTransaction({2024, 6, 5}, ttExpense, food, 20, "planned", 7);
    app.addTransaction({2024, 6, 6}, ttExpense, 0, 5, "plain");
    w.period().markDirty(PeriodController::dvAll, true);
    const RecordTableModel& model = w.grTransactions()->model();
    EXPECT_TRUE(model.index(0, 2).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(model.index(1, 2).data(Qt::FontRole).isValid());
    EXPECT_EQ(model.index(0, 1).data(RecordTableModel::SwatchBackRole).value<QColor>(),
              QColor(0xFF, 0xFF, 0xCC));
    EXPECT_FALSE(model.index(1, 1).data(RecordTableModel::SwatchBackRole).isValid());
    EXPECT_FALSE(model.index(0, 1).data(RecordTableModel::HighlightRole).toBool());
    // Selecting Food in the side bar's category box highlights the category cell of Food rows, but
    // not their notes cell.
    w.sideBar()->cbAddCategory->selectId(food);
    EXPECT_TRUE(model.index(0, 1).data(RecordTableModel::HighlightRole).toBool());
    EXPECT_FALSE(model.index(0, 2).data(RecordTableModel::HighlightRole).toBool());
}

} // namespace
} // namespace quillory::test

namespace quillory::test {
namespace {

// One wheel notch moves the current row by one and stops at the last row. A double-click on a
// column's right edge widens the column without opening the editor.
TEST_F(GuiTest, WheelWalksRowsAndATitleDoubleClickFitsAColumnWithoutEditing) {
    RunningApp app;
    MainWindow& w = app.window();
    app.addTransaction({2024, 6, 1}, ttExpense, 0, 1, "short");
    app.addTransaction({2024, 6, 2}, ttExpense, 0, 2,
                       "a rather long note that does not fit the designed width");
    w.period().markDirty(PeriodController::dvAll, true);
    DataGrid& grid = *w.grTransactions();
    grid.table().first();

    // An angle delta of -120 is one notch downward.
    QWheelEvent down(QPointF(20, 20), grid.mapToGlobal(QPointF(20, 20)), {}, {0, -120},
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    QApplication::sendEvent(grid.viewport(), &down);
    // A second notch on the last row leaves the current row where it is.
    EXPECT_EQ(grid.currentIndex().row(), 1); // stays on the last row

    // At the right edge of the notes title: that column fits its widest text.
    QHeaderView* header = grid.horizontalHeader();
    const int before = grid.columnWidth(2);
    // Two pixels inside the right border of the notes section is where the header takes a
    // double-click as a request to fit the column.
    const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 2;
    // This handler fails the test if a dialog opens. If it is still pending afterwards, the editor
    // never opened; reset() then removes it.
    ui::hooks::pushDialog([](QDialog&) {
        ADD_FAILURE() << "a title double-click opened the editor";
        return 0;
    });
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    EXPECT_GT(grid.columnWidth(2), before);
    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(
                                       "a rather long note that does not fit the designed width"));
    EXPECT_EQ(ui::hooks::pendingDialogs(), 1);
    ui::hooks::reset();
}

} // namespace
} // namespace quillory::test
