// A picture of the main window with a month of typical data, for people to look at.

#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace quillory::test {
namespace {

TEST_F(GuiTest, ScreenshotOfTheMainWindowWithAMonthOfData) {
    RunningApp app;
    MainWindow& w = app.window();
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8, 0x00205020);
    const int rent = app.addCategory("Rent", ctExpense, 0x00D2C8F0, 0x00402040);
    const int car = app.addCategory("Car", ctExpense);
    const int dining = app.addCategory("Dining out", ctExpense, 0x0080D0FF, 0x00004080);
    const int utilities = app.addCategory("Utilities", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    const int gifts = app.addCategory("Gifts", ctIncome);
    struct Row {
        int day, type, cat;
        double amount;
        const char* notes;
        int atid;
    };
    const Row rows[] = {
        {1, ttExpense, rent, 1250, "June rent", 1},
        {1, ttIncome, salary, 3420.55, "Monthly salary", 2},
        {2, ttExpense, groceries, 84.37, "Weekly shop", 0},
        {3, ttExpense, car, 52.10, "Fuel", 0},
        {4, ttExpense, dining, 38.50, "Pizza with friends", 0},
        {5, ttExpense, utilities, 96.20, "Electricity", 3},
        {6, ttRefund, groceries, 12.99, "Returned blender", 0},
        {8, ttExpense, groceries, 61.80, "Farmers market", 0},
        {9, ttExpense, car, 240, "Service and oil change", 0},
        {10, ttExpense, utilities, 45, "Internet", 4},
        {11, ttExpense, dining, 17.25, "Lunch", 0},
        {12, ttIncome, gifts, 100, "Birthday gift", 0},
        {13, ttExpense, groceries, 73.45, "Weekly shop", 0},
        {14, ttExpense, car, 49.90, "Fuel", 0},
        {15, ttExpense, groceries, 22.30, "Bakery", 0},
        {15, ttExpense, dining, 12.40, "Coffee", 0},
    };
    for (const Row& r : rows)
        app.addTransaction({2024, 6, r.day}, r.type, r.cat, r.amount, r.notes, r.atid);
    w.period().markDirty(PeriodController::dvAll, true);
    w.resize(1100, 720);
    w.grTransactions()->table().last();
    ASSERT_EQ(w.grTransactions()->model().rowCount(), 16);

    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/main-window.png";
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    ASSERT_TRUE(shot.save(file));
    EXPECT_TRUE(QFileInfo(file).size() > 10000);

    // The same under a dark palette: every text must stay readable.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 55));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(folder + "/main-window-dark.png"));
    QApplication::setPalette(light);
}

} // namespace
} // namespace quillory::test
