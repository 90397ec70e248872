// What the window writes at close comes back at the next start.

#include "app/settings_keys.h"
#include "ui/data_grid.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"
#include "ui/transactions_tab.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace quillory::test {
namespace {

TEST_F(TGuiTest, SettingsWrittenAtCloseReadBackAtTheNextStart) {
    {
        TRunningApp app;
        TfmMain& w = app.Window();
        EXPECT_FALSE(w.NetbookMode());
        EXPECT_FALSE(ReadSettingString(app.Storage(), keys::Installed).isEmpty());
        w.resize(760, 640);
        w.move(40, 30);
        w.grTransactions()->setColumnWidth(2, 333);
        w.grTransactions()->sortByColumn(3, Qt::DescendingOrder);
        w.grTransactions()->SetAlternateRowColor(QColor(200, 220, 255));
        w.findChild<QAction*>("mnNetbook")->trigger();
        EXPECT_TRUE(w.NetbookMode());
        EXPECT_TRUE(w.SideBar()->paActual->isHidden());
        EXPECT_FALSE(w.TransactionsTab()->laBottomTotals->isHidden());
        w.SideBar()->btCloseHelp->click();
        app.Close();
        EXPECT_EQ(app.Storage().ReadInteger("Netbook", -1), 1);
        QStringList widths;
        app.Storage().ReadStringList("grTransactions_width", widths);
        EXPECT_EQ(widths.value(0), "Dinflow");
        EXPECT_TRUE(widths.contains("notes=333"));
    }
    TRunningApp again;
    TfmMain& w = again.Window();
    EXPECT_TRUE(w.NetbookMode());
    EXPECT_TRUE(w.findChild<QAction*>("mnNetbook")->isChecked());
    EXPECT_TRUE(w.SideBar()->paHelp->isHidden());
    EXPECT_EQ(w.size(), QSize(760, 640));
    EXPECT_EQ(w.grTransactions()->columnWidth(2), 333);
    EXPECT_EQ(w.grTransactions()->Table().SortField(), "inflow");
    EXPECT_TRUE(w.grTransactions()->Table().SortDescending());
    EXPECT_EQ(w.grTransactions()->AlternateRowColor(), QColor(200, 220, 255));
}

TEST_F(TGuiTest, BudgetFileItemsOfTheFileMenu) {
    TRunningApp app;
    TfmMain& w = app.Window();
    QMenu* file = w.findChild<QMenu*>("mnFile");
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
    auto& registry = app.Dm().Registry();
    registry.AddBudgetFile(Home.Path("b.qlyf"), "Second");
    EXPECT_EQ(items(), (QStringList{"Open " + app.Dm().CurrentBudgetFile()->Alias, "Open Second"}));
    registry.AddBudgetFile(Home.Path("c.qlyf"), "Third");
    registry.AddBudgetFile(Home.Path("d.qlyf"), "Fourth");
    Q_EMIT file->aboutToShow();
    QMenu* sub = w.findChild<QMenu*>("mnOpenFile");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->actions().size(), 4);
    EXPECT_TRUE(sub->actions().first()->isChecked());
}

TEST_F(TGuiTest, SaveCopyAndCompactReportAndReopen) {
    TRunningApp app;
    TfmMain& w = app.Window();
    app.AddTransaction({2024, 6, 1}, ttExpense, 0, 5, "kept");
    const QString copy = Home.Path("copy.qlyf");
    ui::hooks::PushFileName(copy);
    w.findChild<QAction*>("mnSaveCopy")->trigger();
    EXPECT_EQ(ui::hooks::ShownMessages().last(), "The database copy was saved.");
    EXPECT_TRUE(QFileInfo::exists(copy));
    // A copy onto the open file itself is refused.
    ui::hooks::PushFileName(app.Dm().GetDBFileName());
    w.findChild<QAction*>("mnSaveCopy")->trigger();
    EXPECT_EQ(ui::hooks::ShownMessages().last(), "The database copy was not completed.");
    w.findChild<QAction*>("mnCompact")->trigger();
    EXPECT_EQ(ui::hooks::ShownMessages().last(), "The database is compacted.");
    EXPECT_TRUE(app.Dm().CheckConnection());
    EXPECT_EQ(ColumnTexts(w, 2), QStringList{"kept"});
}

} // namespace
} // namespace quillory::test
