// What the window writes at close comes back at the next start.

#include "app/settings_keys.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace quillory::test {
namespace {

TEST_F(GuiTest, SettingsWrittenAtCloseReadBackAtTheNextStart) {
    {
        // This first app lives in its own block, so it is gone before the second start reads the
        // same storage.
        RunningApp app;
        MainWindow& w = app.window();
        EXPECT_FALSE(w.netbookMode());
        // The first start has already written the installed key before anything else is done.
        EXPECT_FALSE(readSettingString(app.storage(), keys::kInstalled).isEmpty());
        w.resize(760, 640);
        w.move(40, 30);
        // Column 2 is the notes field: its width is stored as notes=333.
        w.grTransactions()->setColumnWidth(2, 333);
        // Column 3 is the inflow field. The stored width list begins with Dinflow, and the next
        // start reads the sort back as inflow, descending.
        w.grTransactions()->sortByColumn(3, Qt::DescendingOrder);
        w.grTransactions()->setAlternateRowColor(QColor(200, 220, 255));
        // Netbook mode hides the actual-totals panel of the side bar and shows the totals line at
        // the bottom of the transactions tab.
        w.findChild<QAction*>("mnNetbook")->trigger();
        EXPECT_TRUE(w.netbookMode());
        EXPECT_TRUE(w.sideBar()->paActual->isHidden());
        EXPECT_FALSE(w.transactionsTab()->laBottomTotals->isHidden());
        // Closing the help panel is stored too: it stays hidden at the next start.
        w.sideBar()->btCloseHelp->click();
        // Settings are written at close, so the storage is read only after this call.
        app.close();
        EXPECT_EQ(app.storage().readInteger("Netbook", -1), 1);
        QStringList widths;
        app.storage().readStringList("grTransactions_width", widths);
        EXPECT_EQ(widths.value(0), "Dinflow");
        EXPECT_TRUE(widths.contains("notes=333"));
    }
    // A new app on the same home reads the settings the first one wrote.
    RunningApp again;
    MainWindow& w = again.window();
    EXPECT_TRUE(w.netbookMode());
    EXPECT_TRUE(w.findChild<QAction*>("mnNetbook")->isChecked());
    EXPECT_TRUE(w.sideBar()->paHelp->isHidden());
    EXPECT_EQ(w.size(), QSize(760, 640));
    EXPECT_EQ(w.grTransactions()->columnWidth(2), 333);
    EXPECT_EQ(w.grTransactions()->table().sortField(), "inflow");
    EXPECT_TRUE(w.grTransactions()->table().sortDescending());
    EXPECT_EQ(w.grTransactions()->alternateRowColor(), QColor(200, 220, 255));
}

TEST_F(GuiTest, BudgetFileItemsOfTheFileMenu) {
    RunningApp app;
    MainWindow& w = app.window();
    QMenu* file = w.findChild<QMenu*>("mnFile");
    // The menu builds its budget-file items when it is about to show, so the lambda emits that
    // signal before collecting the items whose names start with mnOpenBudgetFile.
    const auto items = [&] {
        Q_EMIT file->aboutToShow();
        QStringList texts;
        for (QAction* a : file->actions())
            if (a->objectName().startsWith("mnOpenBudgetFile"))
                texts.append(a->text());
        return texts;
    };
    // One file: no items.
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(w.findChild<QAction*>("mnOpenCurrent")->isVisible());
    EXPECT_TRUE(w.findChild<QAction*>("mnCompact")->isEnabled());
    auto& registry = app.app().registry();
    registry.addBudgetFile(m_home.path("b.qlyf"), "Second");
    // The open file comes first, under its alias, then the registered one.
    EXPECT_EQ(items(), (QStringList{"Open " + app.dm().file().current()->alias, "Open Second"}));
    registry.addBudgetFile(m_home.path("c.qlyf"), "Third");
    registry.addBudgetFile(m_home.path("d.qlyf"), "Fourth");
    // With four registered files the items are checked in the mnOpenFile submenu instead, and the
    // first one, the open file, is checked.
    Q_EMIT file->aboutToShow();
    QMenu* sub = w.findChild<QMenu*>("mnOpenFile");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->actions().size(), 4);
    EXPECT_TRUE(sub->actions().first()->isChecked());
}

TEST_F(GuiTest, SaveCopyAndCompactReportAndReopen) {
    RunningApp app;
    MainWindow& w = app.window();
    app.addTransaction({2024, 6, 1}, ttExpense, 0, 5, "kept");
    const QString copy = m_home.path("copy.qlyf");
    // Queues the name that the next file dialog returns in place of asking the user.
    ui::hooks::pushFileName(copy);
    w.findChild<QAction*>("mnSaveCopy")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The database copy was saved.");
    EXPECT_TRUE(QFileInfo::exists(copy));
    // A copy onto the open file itself is refused.
    ui::hooks::pushFileName(app.dm().file().fileName());
    w.findChild<QAction*>("mnSaveCopy")->trigger();
    // The reason comes first, as for a restore.
    EXPECT_TRUE(ui::hooks::shownMessages().last().contains("could not be written"));
    EXPECT_TRUE(ui::hooks::shownMessages().last().endsWith("The database copy was not completed."));
    // Compacting closes and reopens the file; afterwards it is open again and the grid still shows
    // the one row.
    w.findChild<QAction*>("mnCompact")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The database is compacted.");
    EXPECT_TRUE(app.dm().file().isOpen());
    EXPECT_EQ(columnTexts(w, 2), QStringList{"kept"});
}

} // namespace
} // namespace quillory::test
