// The categories in the window, driven as a person would on a real budget file: the starter
// categories at the first start, the category editor, the delete with a replacement, the
// Categories tab, the transaction list window and the bulk delete. Screenshots land in
// build/artifacts.

#include "budget/category_summary.h"
#include "budget/recurrence.h"
#include "db/sqlite_database.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/dialogs/starter_categories_dialog.h"
#include "ui/dialogs/transaction_list_dialog.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/side_bar.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

namespace quillory::test {
namespace {

// mkpath also succeeds when the folder already exists, so each call can make sure of it.
QString artifact(const QString& name) {
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder + "/" + name;
}

// Shows a dialog as a person would see it and saves its picture.
void screenshot(QDialog& dialog, const QString& name) {
    dialog.show();
    QApplication::processEvents();
    // The picture is saved into the artifacts folder under the given name.
    EXPECT_TRUE(dialog.grab().save(artifact(name)));
    dialog.hide();
}

QStringList messages() {
    return ui::hooks::shownMessages();
}

// Runs a one-value query. A missing value gives -1, which cannot be mistaken for a real count of
// 0.
int count(BudgetSession& dm, const QString& sql) {
    return static_cast<int>(dm.file().database().queryInt(sql).value_or(-1));
}

TEST_F(GuiTest, FirstStartOffersTheStarterCategoriesAndAddsTheTickedOnes) {
    // The setup runs at the first idle moment of a budget file without categories.
    ui::hooks::pushDialog([](QDialog& d) {
        // The starter list has 36 rows and every row starts ticked; Groceries, row 4, is one of
        // them.
        auto* list = child<QTreeWidget>(d, "lvCategories");
        EXPECT_EQ(list->topLevelItemCount(), 36);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "Bank Charges");
        EXPECT_EQ(list->topLevelItem(0)->text(1), "Financials");
        EXPECT_EQ(list->topLevelItem(0)->text(2), "Expense");
        EXPECT_EQ(list->topLevelItem(35)->text(0), "Car Gas");
        EXPECT_EQ(list->topLevelItem(4)->checkState(0), Qt::Checked);
        screenshot(d, "starter-categories.png");
        // Clearing "Select All" and ticking two rows adds exactly those two.
        child<QCheckBox>(d, "ckSelectAll")->click();
        EXPECT_EQ(list->topLevelItem(4)->checkState(0), Qt::Unchecked);
        list->topLevelItem(4)->setCheckState(0, Qt::Checked);  // Groceries
        list->topLevelItem(13)->setCheckState(0, Qt::Checked); // Internet
        child<QPushButton>(d, "btAddSelected")->click();
        return d.result();
    });
    // Constructing RunningApp creates a budget file without categories, so the setup runs through
    // the hook above.
    RunningApp app;
    const auto* all = app.dm().categories().list(clsAll);
    // Exactly the two ticked categories are stored, Groceries before Internet.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->name, "Groceries");
    EXPECT_EQ((*all)[0]->groupName, "Food");
    EXPECT_EQ((*all)[1]->name, "Internet");
    EXPECT_EQ((*all)[1]->categoryType, ctExpense);
    // The quick-add box lists them.
    EXPECT_GE(app.window().sideBar()->cbAddCategory->findText("Groceries"), 0);

    // Settings > "Categories Setup" offers only the others (names in any case count).
    app.addCategory("  bank charges ", ctExpense);
    // " bank charges " still matches the starter "Bank Charges" once trimmed and compared without
    // case. That makes three starter names taken, so 36 − 3 = 33 rows are offered, with Car
    // Finance first now that Bank Charges is gone.
    ui::hooks::pushDialog([](QDialog& d) {
        auto* list = child<QTreeWidget>(d, "lvCategories");
        EXPECT_EQ(list->topLevelItemCount(), 33);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "Car Finance");
        return static_cast<int>(QDialog::Rejected);
    });
    app.window().mainMenu()->mnCategoriesSetup->trigger();
    // Rejecting the setup adds nothing, so three categories remain.
    EXPECT_EQ(app.dm().categories().cache().count(), 3);
}

TEST_F(GuiTest, TheStarterSetupOnlySaysSoWhenEveryNameExists) {
    RunningApp app;
    // Every starter name is added in upper case and as an expense, whatever its starter type. That
    // shows the check matches names only.
    for (const Category& c : StarterCategoriesDialog::starterCategories())
        app.addCategory(c.name.toUpper(), ctExpense);
    ui::hooks::shownMessages().clear();
    // offer returns false, and its only message says that all default categories exist.
    EXPECT_FALSE(StarterCategoriesDialog::offer(app.dm(), &app.window()));
    EXPECT_EQ(messages(), QStringList{"All default categories are already added"});
}

TEST_F(GuiTest, CreateAndEditACategoryWithColourAndGroup) {
    RunningApp app;
    MainWindow& w = app.window();
    app.addCategory("Rent", ctExpense);
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    CategoriesTab& tab = *w.categoriesTab();

    ui::hooks::pushDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Add a new category");
        EXPECT_TRUE(child<QRadioButton>(d, "rbOutFlow")->isChecked());
        auto* group = child<QComboBox>(d, "edGroupName");
        // Rent has no group, so the group box holds only its hint item.
        EXPECT_EQ(group->count(), 1);
        EXPECT_EQ(group->itemText(0), "Just type new group name");
        child<QLineEdit>(d, "edName")->setText("Groceries");
        group->setEditText("  Food  ");
        // A palette cell: 0x04BBGGRR, here red 99, green FF, blue CC.
        auto& dialog = static_cast<CategoryDialog&>(d);
        auto* palette = child<ColorPalette>(d, "ColorGroup");
        // 9·1 + 3·2 + 0 = 15, the cell index the edit dialog later reports as selected.
        const int cell = 9 * 1 + 3 * 2 + 0;
        EXPECT_EQ(ColorPalette::cellColor(cell), 0x04CCFF99u);
        palette->select(cell);
        // cellClicked is emitted by hand, as a mouse click would emit it, so the dialog's handler
        // runs. It ticks ckColor and writes "#99FFCC".
        Q_EMIT palette->cellClicked(cell);
        EXPECT_TRUE(child<QCheckBox>(d, "ckColor")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "edColor")->text(), "#99FFCC");
        (void)dialog;
        screenshot(d, "category-dialog.png");
        child<QPushButton>(d, "btOk")->click();
        return d.result();
    });
    tab.acNewExpense->trigger();
    // The new category's id is unknown here, so it is found by name.
    const Category* groceries = nullptr;
    for (const Category* c : *app.dm().categories().list(clsAll))
        if (c->name == "Groceries")
            groceries = c;
    ASSERT_NE(groceries, nullptr);
    // The group was typed as "  Food  " and is stored trimmed.
    EXPECT_EQ(groceries->groupName, "Food");
    EXPECT_EQ(groceries->backColor, 0x04CCFF99u);
    EXPECT_EQ(groceries->categoryType, ctExpense);
    const int id = groceries->id;
    // The new category is the tab's current one.
    EXPECT_EQ(app.dm().summaries().currentCategoryId(), id);

    // Edit: a typed colour, another group, the income type.
    ui::hooks::pushDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Edit category");
        // When editing, the "Save and add another" button is hidden. The palette reopens on cell
        // 15, taken from the stored colour.
        EXPECT_FALSE(child<QPushButton>(d, "btSaveAndAddAnother")->isVisible());
        EXPECT_EQ(child<QLineEdit>(d, "edName")->text(), "Groceries");
        EXPECT_EQ(child<ColorPalette>(d, "ColorGroup")->selected(), 15);
        auto* color = child<QLineEdit>(d, "edColor");
        color->setText("#FF8800");
        // setText does not emit textEdited, because Qt emits it only for user edits. The test
        // emits it by hand so the dialog takes the typed colour.
        Q_EMIT color->textEdited(color->text());
        child<QComboBox>(d, "edGroupName")->setEditText("Household");
        child<QPushButton>(d, "btOk")->click();
        return d.result();
    });
    tab.acEdit->trigger();
    const Category* edited = app.dm().categories().byId(clsAll, id);
    ASSERT_NE(edited, nullptr);
    // In the BBGGRR layout, #FF8800 (red FF, green 88, blue 00) becomes 0x000088FF.
    EXPECT_EQ(edited->backColor, 0x000088FFu);
    EXPECT_EQ(edited->groupName, "Household");

    // Clearing the colour box gives it no colour.
    ui::hooks::pushDialog([](QDialog& d) {
        // Unticking the colour box stores clWindow, the same value an uncoloured category such as
        // Food keeps.
        child<QCheckBox>(d, "ckColor")->click();
        child<QPushButton>(d, "btOk")->click();
        return d.result();
    });
    tab.acEdit->trigger();
    EXPECT_EQ(app.dm().categories().byId(clsAll, id)->backColor, clWindow);
}

TEST_F(GuiTest, TheEditorRefusesBadInputAndWritesNothing) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    ui::hooks::shownMessages().clear();
    ui::hooks::pushDialog([](QDialog& d) {
        auto* name = child<QLineEdit>(d, "edName");
        auto* save = child<QPushButton>(d, "btOk");
        name->setText("   ");
        save->click();
        // A result of 0 after Save means the save was refused and the dialog stayed open.
        EXPECT_EQ(d.result(), 0); // still open
        // Renaming Food to food: the exact comparison with the old name fails.
        name->setText("food");
        save->click();
        EXPECT_EQ(d.result(), 0);
        name->setText("Food");
        child<QLineEdit>(d, "edColor")->setText("#12345G");
        save->click();
        EXPECT_EQ(d.result(), 0);
        // At most 31 characters go into the field.
        name->setText(QString(40, 'x'));
        EXPECT_EQ(name->text().size(), 31);
        child<QPushButton>(d, "btCancel")->click();
        return d.result();
    });
    w.categoriesTab()->acEdit->trigger();
    // One message per refused save, in the order the saves were tried.
    EXPECT_EQ(messages(), (QStringList{"Category name should not be empty.",
                                       "Category \"food\" already exists.",
                                       "\"#12345G\" is not a colour. Type it as #RRGGBB or pick "
                                       "one in the palette."}));
    const Category* stored = app.dm().categories().byId(clsAll, food);
    EXPECT_EQ(stored->name, "Food");
    EXPECT_EQ(stored->backColor, clWindow);

    // An income category cannot take an expense category's name.
    ui::hooks::shownMessages().clear();
    ui::hooks::pushDialog([](QDialog& d) {
        // " FOOD" as an income category matches the expense Food once trimmed and compared without
        // case. The message quotes the name as typed, leading space included.
        child<QRadioButton>(d, "rbInFlow")->setChecked(true);
        child<QLineEdit>(d, "edName")->setText(" FOOD");
        child<QPushButton>(d, "btOk")->click();
        EXPECT_EQ(d.result(), 0);
        child<QPushButton>(d, "btCancel")->click();
        return d.result();
    });
    // addCategory returns -1 when the dialog is cancelled, and the categories table still holds
    // only Food.
    EXPECT_EQ(w.addCategory(ctIncome), -1);
    EXPECT_EQ(messages(), QStringList{"Category \" FOOD\" already exists."});
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM categories"), 1);
}

TEST_F(GuiTest, DeleteWithAReplacementMovesTransactionsAndRecurringOnes) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    const int groceries = app.addCategory("Groceries", ctExpense);
    app.addCategory("Salary", ctIncome);
    const int t1 = app.addTransaction({2024, 6, 2}, ttExpense, food, 10, "bread");
    const int t2 = app.addTransaction({2024, 5, 2}, ttExpense, food, 20, "milk");
    RecurringTransaction r;
    r.date = day(2024, 7, 1);
    r.recurrenceType = stMonthly;
    r.transactionType = ttExpense;
    r.category = food;
    r.amountOut = 5;
    // add fills r.id, which is used below to find the row in the schedule table.
    ASSERT_TRUE(app.dm().recurring().add(r).ok);
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    // Makes Food the current category, the one the tab's delete acts on.
    ASSERT_TRUE(app.dm().summaries().locateCategory(food));

    ui::hooks::pushDialog([&](QDialog& d) {
        auto& dialog = static_cast<ReplaceCategoryDialog&>(d);
        EXPECT_EQ(child<QLabel>(d, "laCategoryToBeDeleted")->text(), "Food");
        CategoryCombo* combo = dialog.combo();
        // Expense categories only, "Unknown" first and selected.
        EXPECT_EQ(combo->currentText(), "Unknown");
        EXPECT_EQ(combo->findText("Salary"), -1);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        // The category cannot replace itself.
        combo->selectId(food);
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        combo->selectId(groceries);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
        return d.result();
    });
    w.categoriesTab()->acDelete->trigger();
    EXPECT_EQ(app.dm().categories().byId(clsAll, food), nullptr);
    Transaction t;
    ASSERT_TRUE(app.dm().transactions().find(t1, t));
    EXPECT_EQ(t.category, groceries);
    ASSERT_TRUE(app.dm().transactions().find(t2, t));
    EXPECT_EQ(t.category, groceries);
    // The recurring transaction moves to Groceries as well: its schedule row's catid now equals
    // Groceries' id.
    EXPECT_EQ(count(app.dm(), QString("SELECT catid FROM schedule WHERE atid = %1").arg(r.id)),
              groceries);
    // The replacement is selected.
    EXPECT_EQ(app.dm().summaries().currentCategoryId(), groceries);

    // "Unknown" as the replacement: the transactions lose their category.
    ui::hooks::pushDialog([](QDialog& d) {
        auto& dialog = static_cast<ReplaceCategoryDialog&>(d);
        // "Unknown" has id 0, so confirming sets category 0 on the transactions and on the
        // schedule row.
        EXPECT_EQ(dialog.combo()->selectedId(), 0);
        dialog.okButton()->click();
        return d.result();
    });
    EXPECT_TRUE(w.deleteCategory(groceries));
    ASSERT_TRUE(app.dm().transactions().find(t1, t));
    EXPECT_EQ(t.category, 0);
    EXPECT_EQ(count(app.dm(), QString("SELECT catid FROM schedule WHERE atid = %1").arg(r.id)), 0);

    // A category without transactions: asked by name.
    const int unused = app.addCategory("Unused", ctExpense);
    ui::hooks::shownMessages().clear();
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    // Unused has no transactions, so no replacement dialog opens; only a Yes/No question naming it
    // is asked.
    EXPECT_TRUE(w.deleteCategory(unused));
    EXPECT_EQ(messages(), QStringList{"Delete \"Unused\" category?"});
}

TEST_F(GuiTest, TheCategoriesTabShowsTheCoresFiguresAndTheTrend) {
    RunningApp app;
    MainWindow& w = app.window();
    w.resize(1100, 720);
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8, 0x00205020);
    const int rent = app.addCategory("Rent", ctExpense, 0x00D2C8F0, 0x00402040);
    const int car = app.addCategory("Car", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    app.addCategory("Gifts", ctIncome);
    // Six months of rent, salary, a weekly shop costing 80 + month, and fuel costing 40.5 × month.
    // June also gets a refund, a second shop and a transaction without a category.
    for (int month = 1; month <= 6; ++month) {
        app.addTransaction({2024, month, 1}, ttExpense, rent, 1250, "Rent");
        app.addTransaction({2024, month, 1}, ttIncome, salary, 3420.55, "Salary");
        app.addTransaction({2024, month, 3}, ttExpense, groceries, 80 + month, "Weekly shop");
        app.addTransaction({2024, month, 9}, ttExpense, car, 40.5 * month, "Fuel");
    }
    app.addTransaction({2024, 6, 6}, ttRefund, groceries, 12.99, "Returned blender");
    app.addTransaction({2024, 6, 10}, ttExpense, groceries, 61.80, "Farmers market");
    app.addTransaction({2024, 6, 12}, ttExpense, 0, 15, "No category");
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    QApplication::processEvents();

    CategoriesTab& tab = *w.categoriesTab();
    const RecordTable& table = app.dm().summaries().categoriesTable();
    // The core summary for June, from June 1 up to July 1, is computed straight from the database.
    // The grid's table must match it row by row.
    const auto core = categorySummary(app.dm().file().database(), SummaryKind::Month,
                                      SummaryDates::of(day(2024, 6, 1), day(2024, 7, 1)));
    ASSERT_EQ(table.recordCount(), static_cast<int>(core.size()));
    ASSERT_EQ(tab.categoriesModel->rowCount(), 6); // five categories and the missing row
    for (int row = 0; row < table.recordCount(); ++row) {
        const CategorySummaryRow& c = core[static_cast<std::size_t>(row)];
        EXPECT_EQ(table.valueAt(row, table.fieldIndex(u"catid")).toInt(), c.catid);
        EXPECT_EQ(table.valueAt(row, table.fieldIndex(u"tcount")).toInt(), c.count);
        EXPECT_EQ(table.valueAt(row, table.fieldIndex(u"outflow")).toDouble(), c.outflow);
        EXPECT_EQ(table.valueAt(row, table.fieldIndex(u"YTDNet")).toDouble(), c.ytdNet);
    }
    // Groceries, as the grid shows it: June 86 + 61.80 out, 12.99 back; the year 501 + 61.80.
    ASSERT_TRUE(app.dm().summaries().locateCategory(groceries));
    tab.grCategories->followTable();
    const int row = table.recNo();
    EXPECT_EQ(tab.categoriesModel->displayText(row, 0), "Expense");
    // Worked example for Groceries in June: 3 transactions (86, the 12.99 refund and 61.80).
    // Outflow is 86 + 61.80 = 147.80. The year's outflow is 81+82+…+86 = 501, plus 61.80, giving
    // 562.80. The net is 562.80 − 12.99 = 549.81.
    EXPECT_EQ(tab.categoriesModel->displayText(row, 3), "3");
    EXPECT_EQ(tab.categoriesModel->displayText(row, 4), "12.99");
    EXPECT_EQ(tab.categoriesModel->displayText(row, 5), "147.80");
    EXPECT_EQ(tab.categoriesModel->displayText(row, 7), "562.80");
    EXPECT_EQ(tab.categoriesModel->displayText(row, 8), "549.81");
    // A category without transactions shows a blank count.
    ASSERT_TRUE(app.dm().summaries().locateCategory(
        app.dm().categories().list(ctIncome)->at(1)->id)); // Gifts
    // Gifts has no transactions, and its count cell shows a single space, not 0.
    EXPECT_EQ(tab.categoriesModel->displayText(table.recNo(), 3), " ");
    // The lower grid and the trend follow the current category.
    ASSERT_TRUE(app.dm().summaries().locateCategory(car));
    // Car has one June transaction, the fuel. Its trend is 40.5 × month for January to June.
    EXPECT_EQ(tab.transCatModel->rowCount(), 1);
    EXPECT_EQ(tab.trendValues(), (std::vector<double>{40.5, 81, 121.5, 162, 202.5, 243}));
    ASSERT_TRUE(app.dm().summaries().locateCategory(groceries));
    EXPECT_EQ(tab.transCatModel->rowCount(), 3);
    // The quick-add box follows the category shown.
    EXPECT_EQ(w.sideBar()->cbAddCategory->currentText(), "Groceries");

    // The search: by name, and 12.99 matches the refund.
    tab.edSearchCategories->setText("12.99");
    // The search matches amounts as well as names, so 12.99 leaves only the Groceries row with the
    // refund.
    EXPECT_EQ(tab.categoriesModel->rowCount(), 1);
    tab.edSearchCategories->setText("ar");
    EXPECT_EQ(tab.categoriesModel->rowCount(), 2); // Car, Salary
    tab.edSearchCategories->clear();
    EXPECT_EQ(tab.categoriesModel->rowCount(), 6);

    // A month change recomputes the figures.
    clickDay(w, QDate(2024, 5, 20));
    ASSERT_TRUE(app.dm().summaries().locateCategory(groceries));
    EXPECT_EQ(tab.categoriesModel->displayText(table.recNo(), 5), "85.00");

    clickDay(w, QDate(2024, 6, 15));
    ASSERT_TRUE(app.dm().summaries().locateCategory(groceries));
    tab.grCategories->followTable();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(artifact("categories-tab.png")));

    // "Set Category" moves the selected transactions of the lower grid.
    RecordTable& lower = app.dm().summaries().categoryTransactionsTable();
    ASSERT_EQ(lower.recordCount(), 3);
    // Row 2 of Groceries' three June transactions is moved to Car, so the lower grid keeps two
    // rows.
    lower.setRecNo(2);
    const int moved = lower.value(u"tid").toInt();
    w.setCategoryOfCategoryTransactions(car);
    Transaction t;
    ASSERT_TRUE(app.dm().transactions().find(moved, t));
    EXPECT_EQ(t.category, car);
    EXPECT_EQ(lower.recordCount(), 2);
}

TEST_F(GuiTest, TheTransactionListOfACategoryForAYear) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    const int car = app.addCategory("Car", ctExpense);
    // Food gets nine transactions. Seven fall between January 1 and June 30: the six shops and
    // "month end". "last year" and "next month" fall outside that range.
    for (int month = 1; month <= 6; ++month)
        app.addTransaction({2024, month, 5}, ttExpense, food, 10 * month, "shop");
    app.addTransaction({2023, 12, 31}, ttExpense, food, 1, "last year");
    app.addTransaction({2024, 6, 30}, ttExpense, food, 7, "month end");
    app.addTransaction({2024, 7, 1}, ttExpense, food, 99, "next month");
    app.addTransaction({2024, 6, 8}, ttExpense, car, 50, "fuel");
    app.addTransaction({2024, 6, 9}, ttExpense, 0, 3, "no category");
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    ASSERT_TRUE(app.dm().summaries().locateCategory(food));

    ui::hooks::pushDialog([&](QDialog& d) {
        auto& list = static_cast<TransactionListDialog&>(d);
        // The title gives the category and the range from January 1 to the end of the current
        // month.
        EXPECT_EQ(d.windowTitle(), "Food 1/1/24 - 6/30/24");
        EXPECT_EQ(list.table().recordCount(), 7);
        EXPECT_EQ(list.table().recNo(), 6); // the last row
        EXPECT_EQ(list.table().value(u"notes").toString(), "month end");
        screenshot(d, "transaction-list.png");
        // The search narrows it.
        list.setSearch("  MONTH ");
        EXPECT_EQ(list.table().recordCount(), 1);
        list.setSearch("");
        // Delete the current one through the main window's delete.
        ui::hooks::pushMessageAnswer(QMessageBox::Yes);
        list.table().setRecNo(0);
        // The delete goes through the main window's command interface, using the queued Yes.
        // requery reloads the list, which drops from 7 rows to 6.
        EXPECT_TRUE(static_cast<ITransactionCommands&>(w).deleteTransactionsIn(*list.grid()));
        list.requery(0);
        EXPECT_EQ(list.table().recordCount(), 6);
        return static_cast<int>(QDialog::Accepted);
    });
    w.categoriesTab()->acYear->trigger();
    // Nine Food transactions minus the one deleted leave 8 in the database.
    EXPECT_EQ(
        count(app.dm(), "SELECT count(*) FROM transactions WHERE catid = " + QString::number(food)),
        8);

    // "Month" on the row of transactions without a category.
    ASSERT_TRUE(app.dm().summaries().locateCategory(0));
    ui::hooks::pushDialog([](QDialog& d) {
        auto& list = static_cast<TransactionListDialog&>(d);
        EXPECT_EQ(d.windowTitle(), "Undefined Category 6/1/24 - 6/30/24");
        EXPECT_EQ(list.table().recordCount(), 1);
        return static_cast<int>(QDialog::Accepted);
    });
    w.categoriesTab()->acMonth->trigger();
}

TEST_F(GuiTest, BulkDeleteRemovesExactlyTheRangeAndReportsTheCount) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    // Twelve transactions in all: March 1 to 10, plus February 29 and April 1 just outside March.
    for (int d = 1; d <= 10; ++d)
        app.addTransaction({2024, 3, d}, ttExpense, food, d, "march");
    app.addTransaction({2024, 2, 29}, ttExpense, food, 1, "before");
    app.addTransaction({2024, 4, 1}, ttExpense, food, 1, "after");
    ui::hooks::shownMessages().clear();

    // An end before the start is refused in the dialog; nothing is deleted.
    ui::hooks::pushDialog([](QDialog& d) {
        // The dates proposed are February 29, the earliest transaction, and December 31.
        EXPECT_EQ(child<QDateEdit>(d, "edFrom")->date(), QDate(2024, 2, 29));
        EXPECT_EQ(child<QDateEdit>(d, "edTo")->date(), QDate(2024, 12, 31));
        child<QDateEdit>(d, "edFrom")->setDate(QDate(2024, 3, 10));
        child<QDateEdit>(d, "edTo")->setDate(QDate(2024, 3, 1));
        child<QPushButton>(d, "btDelete")->click();
        // A result of 0 means the dialog refused the range and stayed open.
        EXPECT_EQ(d.result(), 0);
        child<QPushButton>(d, "btCancel")->click();
        return d.result();
    });
    w.mainMenu()->mnDeleteTransactions->trigger();
    EXPECT_EQ(messages(), QStringList{"The end date 3/1/24 lies before the start date 3/10/24: "
                                      "choose an end on or after the start."});
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions"), 12);

    ui::hooks::shownMessages().clear();
    ui::hooks::pushDialog([](QDialog& d) {
        child<QDateEdit>(d, "edFrom")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(d, "edTo")->setDate(QDate(2024, 3, 31));
        child<QPushButton>(d, "btDelete")->click();
        return d.result();
    });
    // The answers are used in the order the questions come: the delete confirmation first, then
    // the backup question.
    ui::hooks::pushMessageAnswer(QMessageBox::Yes); // delete
    ui::hooks::pushMessageAnswer(QMessageBox::Yes); // a backup copy first
    w.mainMenu()->mnDeleteTransactions->trigger();
    // The copy holds all twelve.
    const QString copy = app.dm().backup().lastCopy();
    ASSERT_FALSE(copy.isEmpty());
    {
        // The copy is opened in its own block, so this SqliteDatabase is gone before the checks go
        // on.
        SqliteDatabase backup;
        backup.open(copy, false);
        EXPECT_EQ(backup.queryInt("SELECT count(*) FROM transactions").value_or(0), 12);
    }
    EXPECT_EQ(messages(), (QStringList{"Delete 10 transactions between 3/1/24 and 3/31/24?",
                                       "Do the backup before deleting transactions?",
                                       "10 transactions were deleted."}));
    // 12 − 10 leaves the two transactions outside March.
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions"), 2);
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions WHERE tdate = '2024-02-29'"), 1);
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions WHERE tdate = '2024-04-01'"), 1);

    // Nothing in the range: said so.
    ui::hooks::shownMessages().clear();
    ui::hooks::pushDialog([](QDialog& d) {
        child<QDateEdit>(d, "edFrom")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(d, "edTo")->setDate(QDate(2024, 3, 31));
        child<QPushButton>(d, "btDelete")->click();
        return d.result();
    });
    // With nothing in the range, no question is asked and no answer is queued; only the message is
    // shown.
    w.mainMenu()->mnDeleteTransactions->trigger();
    EXPECT_EQ(messages(), QStringList{"No transactions found between 3/1/24 and 3/31/24."});
}

} // namespace
} // namespace quillory::test

namespace quillory::test {
namespace {

TEST_F(GuiTest, CategoriesTabMouseKeysAndLayout) {
    {
        RunningApp app;
        MainWindow& w = app.window();
        w.resize(1100, 720);
        const int food = app.addCategory("Food", ctExpense);
        app.addTransaction({2024, 6, 3}, ttExpense, food, 12, "bread");
        app.addTransaction({2024, 6, 4}, ttExpense, 0, 5, "no category");
        w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
        CategoriesTab& tab = *w.categoriesTab();
        QApplication::processEvents();
        ASSERT_TRUE(app.dm().summaries().locateCategory(food));
        const int row = app.dm().summaries().categoriesTable().recNo();
        // Maps a field name to its column in the categories grid.
        const auto column = [&](const char* field) {
            return tab.categoriesModel->columnOfField(field);
        };
        // The name opens the month's list, a year-to-date column the year's, elsewhere the
        // editor; on the row without a category the editor of a new one.
        ui::hooks::pushDialog([](QDialog& d) {
            EXPECT_TRUE(d.windowTitle().endsWith("6/1/24 - 6/30/24"));
            return static_cast<int>(QDialog::Accepted);
        });
        // A double-click on the name opens the month's list, on a year-to-date column the year's
        // list, elsewhere the editor.
        Q_EMIT tab.grCategories->cellDoubleClicked(row, column("name"));
        ui::hooks::pushDialog([](QDialog& d) {
            EXPECT_TRUE(d.windowTitle().endsWith("1/1/24 - 6/30/24"));
            return static_cast<int>(QDialog::Accepted);
        });
        Q_EMIT tab.grCategories->cellDoubleClicked(row, column("YTDNet"));
        ui::hooks::pushDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Edit category");
            return static_cast<int>(QDialog::Rejected);
        });
        Q_EMIT tab.grCategories->cellDoubleClicked(row, column("tcount"));
        ASSERT_TRUE(app.dm().summaries().locateCategory(0));
        ui::hooks::pushDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Add a new category");
            return static_cast<int>(QDialog::Rejected);
        });
        Q_EMIT tab.grCategories->cellDoubleClicked(app.dm().summaries().categoriesTable().recNo(),
                                                   column("tcount"));

        // Ctrl+F and typing into the grid reach the search box.
        w.mainMenu()->acFind->trigger();
        // The focus is checked only when the window is active, because in a headless run it may
        // never become active.
        EXPECT_TRUE(tab.edSearchCategories->hasFocus() || !w.isActiveWindow());
        // Text typed into the grid goes to the search box, which then leaves one row.
        Q_EMIT tab.grCategories->typedText("f");
        EXPECT_EQ(tab.edSearchCategories->text(), "f");
        EXPECT_EQ(tab.categoriesModel->rowCount(), 1);
        tab.edSearchCategories->clear();

        // The layout is kept.
        tab.spTransCat->setSizes({500, 240});
        tab.spCategories->setSizes({300, 260});
        QApplication::processEvents();
        app.close();
        EXPECT_EQ(app.storage().readInteger("Chart1_Width", 0), 240);
        EXPECT_EQ(app.storage().readInteger("paCategoriesBottom_Height", 0), 260);
    }
    RunningApp again;
    MainWindow& w = again.window();
    w.resize(1100, 720);
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    QApplication::processEvents();
    // The new program reads the saved sizes back when the Categories tab is shown.
    EXPECT_EQ(w.categoriesTab()->spTransCat->sizes().value(1), 240);
    EXPECT_EQ(w.categoriesTab()->spCategories->sizes().value(1), 260);
}

} // namespace
} // namespace quillory::test
