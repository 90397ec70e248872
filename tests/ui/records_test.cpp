// Record commands of the Transactions tab: the editor, Delete with its neighbour, the category
// menu.

#include "ui/amount_edit.h"
#include "ui/category_combo.h"
#include "ui/data_grid.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"
#include "ui/transactions_tab.h"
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

TEST_F(TGuiTest, EditingThroughTheEditorChangesTheRowAndFollowsItsMonth) {
    TRunningApp app;
    TfmMain& w = app.Window();
    const int food = app.AddCategory("Food", ctExpense);
    const int salary = app.AddCategory("Salary", ctIncome);
    app.AddTransaction({2024, 6, 5}, ttExpense, food, 20, "dinner");
    w.MarkDirty(TfmMain::dvAll, true);
    w.grTransactions()->Table().First();

    ui::hooks::PushDialog([&](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_EQ(Child<TCategoryCombo>(d, "cbCategory")->currentText(), "Food");
        EXPECT_EQ(Child<TAmountEdit>(d, "edAmount")->value(), 20);
        Child<QRadioButton>(d, "rbInFlow")->click();
        Child<TCategoryCombo>(d, "cbCategory")->SelectId(salary);
        Child<TAmountEdit>(d, "edAmount")->setValue(1500.456);
        Child<QPlainTextEdit>(d, "edNotes")->setPlainText("July pay");
        Child<QDateEdit>(d, "edDate")->setDate({2024, 7, 1});
        Child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    w.TransactionsTab()->acEdit->trigger();
    // The window went to the transaction's month and selected it.
    EXPECT_EQ(w.currentMonth, 202407);
    EXPECT_EQ(ColumnTexts(w, 1), QStringList{"Salary"});
    EXPECT_EQ(ColumnTexts(w, 2), QStringList{"July pay"});
    EXPECT_EQ(ColumnTexts(w, 3), QStringList{"1,500.46"});
    EXPECT_EQ(ColumnTexts(w, 4), QStringList{""});
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);

    // Cancel leaves the record alone; a double-click opens the editor too.
    ui::hooks::PushDialog([](QDialog& d) {
        Child<TAmountEdit>(d, "edAmount")->setValue(1);
        return static_cast<int>(QDialog::Rejected);
    });
    Q_EMIT w.grTransactions()->RowDoubleClicked(0);
    EXPECT_EQ(ColumnTexts(w, 3), QStringList{"1,500.46"});
}

TEST_F(TGuiTest, NewTransactionFromTheToolbar) {
    TRunningApp app;
    TfmMain& w = app.Window();
    ui::hooks::PushDialog([](QDialog& d) {
        // A new record opens as an expense of today with "Unknown" selected.
        EXPECT_EQ(Child<QDateEdit>(d, "edDate")->date(), QDate(2024, 6, 15));
        EXPECT_TRUE(Child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_EQ(Child<TCategoryCombo>(d, "cbCategory")->currentIndex(), 0);
        Child<TAmountEdit>(d, "edAmount")->setValue(3.2);
        // Enter in the amount saves.
        QTest::keyClick(Child<TAmountEdit>(d, "edAmount"), Qt::Key_Return);
        return d.result();
    });
    w.TransactionsTab()->acNew->trigger();
    EXPECT_EQ(ColumnTexts(w, 4), QStringList{"3.20"});
}

TEST_F(TGuiTest, DeleteAsksAndSelectsTheNeighbour) {
    TRunningApp app;
    TfmMain& w = app.Window();
    for (int day = 1; day <= 4; ++day)
        app.AddTransaction({2024, 6, day}, ttExpense, 0, day, QString("row %1").arg(day));
    w.MarkDirty(TfmMain::dvAll, true);
    TDataGrid& grid = *w.grTransactions();

    // "No" keeps everything.
    grid.Table().SetRecNo(1);
    ui::hooks::PushMessageAnswer(QMessageBox::No);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(ui::hooks::ShownMessages().last(), "Delete selected transaction(s)?");
    EXPECT_EQ(ColumnTexts(w, 2).size(), 4);

    ui::hooks::PushMessageAnswer(QMessageBox::Yes);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"row 1", "row 3", "row 4"}));
    EXPECT_EQ(grid.currentIndex().row(), 1); // the next row

    // The last row's neighbour is the one before it.
    grid.Table().Last();
    ui::hooks::PushMessageAnswer(QMessageBox::Yes);
    w.TransactionsTab()->acDelete->trigger();
    EXPECT_EQ(ColumnTexts(w, 2), (QStringList{"row 1", "row 3"}));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // Several selected rows go together.
    grid.selectAll();
    ui::hooks::PushMessageAnswer(QMessageBox::Yes);
    w.TransactionsTab()->acDelete->trigger();
    EXPECT_EQ(grid.Model().rowCount(), 0);

    // An empty grid asks nothing.
    const qsizetype asked = ui::hooks::ShownMessages().size();
    w.TransactionsTab()->acDelete->trigger();
    EXPECT_EQ(ui::hooks::ShownMessages().size(), asked);
}

TEST_F(TGuiTest, ChangeCategoryMenuListsTheRowsTypeAndSetsIt) {
    TRunningApp app;
    TfmMain& w = app.Window();
    const int food = app.AddCategory("Food", ctExpense, 0x00CCFFFF, 0x00000080);
    const int car = app.AddCategory("Car", ctExpense);
    app.AddCategory("Salary", ctIncome);
    app.AddTransaction({2024, 6, 5}, ttRefund, food, 20, "refund");
    w.MarkDirty(TfmMain::dvAll, true);
    w.grTransactions()->Table().First();

    QMenu* menu = w.TransactionsTab()->mnChangeCategory;
    Q_EMIT menu->aboutToShow();
    QStringList names;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            names.append(action->text());
    // A refund uses the expense list, without "Unknown" and "Add new...".
    EXPECT_EQ(names, (QStringList{"Car", "Food", "Add New Category"}));
    // Only the coloured category carries an icon.
    EXPECT_FALSE(menu->findChild<QAction*>(QString("mnCategory%1").arg(food)) == nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == "Food" || action->text() == "Car") {
            EXPECT_EQ(action->icon().isNull(), action->text() == "Car")
                << action->text().toStdString();
        }
    }

    for (QAction* action : menu->actions())
        if (action->text() == "Car")
            action->trigger();
    EXPECT_EQ(ColumnTexts(w, 1), QStringList{"Car"});
    TTransaction stored;
    ASSERT_TRUE(
        app.Dm().GetTransactionData(app.Dm().tmTransactions().Value(u"tid").toInt(), stored));
    EXPECT_EQ(stored.Category, car);
}

TEST_F(TGuiTest, GridShowsItalicsHighlightAndSwatches) {
    TRunningApp app;
    TfmMain& w = app.Window();
    const int food = app.AddCategory("Food", ctExpense, 0x00CCFFFF, 0x00000080);
    app.AddTransaction({2024, 6, 5}, ttExpense, food, 20, "planned", 7);
    app.AddTransaction({2024, 6, 6}, ttExpense, 0, 5, "plain");
    w.MarkDirty(TfmMain::dvAll, true);
    const TMemTableModel& model = w.grTransactions()->Model();
    EXPECT_TRUE(model.index(0, 2).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(model.index(1, 2).data(Qt::FontRole).isValid());
    EXPECT_EQ(model.index(0, 1).data(TMemTableModel::SwatchBackRole).value<QColor>(),
              QColor(0xFF, 0xFF, 0xCC));
    EXPECT_FALSE(model.index(1, 1).data(TMemTableModel::SwatchBackRole).isValid());
    EXPECT_FALSE(model.index(0, 1).data(TMemTableModel::HighlightRole).toBool());
    w.SideBar()->cbAddCategory->SelectId(food);
    EXPECT_TRUE(model.index(0, 1).data(TMemTableModel::HighlightRole).toBool());
    EXPECT_FALSE(model.index(0, 2).data(TMemTableModel::HighlightRole).toBool());
}

} // namespace
} // namespace quillory::test

namespace quillory::test {
namespace {

TEST_F(TGuiTest, WheelWalksRowsAndATitleDoubleClickFitsAColumnWithoutEditing) {
    TRunningApp app;
    TfmMain& w = app.Window();
    app.AddTransaction({2024, 6, 1}, ttExpense, 0, 1, "short");
    app.AddTransaction({2024, 6, 2}, ttExpense, 0, 2,
                       "a rather long note that does not fit the designed width");
    w.MarkDirty(TfmMain::dvAll, true);
    TDataGrid& grid = *w.grTransactions();
    grid.Table().First();

    QWheelEvent down(QPointF(20, 20), grid.mapToGlobal(QPointF(20, 20)), {}, {0, -120},
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.currentIndex().row(), 1); // stays on the last row

    // At the right edge of the notes title: that column fits its widest text.
    QHeaderView* header = grid.horizontalHeader();
    const int before = grid.columnWidth(2);
    const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 2;
    ui::hooks::PushDialog([](QDialog&) {
        ADD_FAILURE() << "a title double-click opened the editor";
        return 0;
    });
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    EXPECT_GT(grid.columnWidth(2), before);
    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(
                                       "a rather long note that does not fit the designed width"));
    EXPECT_EQ(ui::hooks::PendingDialogs(), 1);
    ui::hooks::Reset();
}

} // namespace
} // namespace quillory::test
