// A picture of the main window with a month of typical data, for people to look at.

#include "budget/period_totals.h"
#include "budget/recurrence.h"
#include "ui/main_window/side_bar.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPixmap>

namespace quillory::test {
namespace {

// Every amount label of the side bar shows its whole text.
void expectAmountLabelsFit(SideBar& side) {
    // findChildren searches all descendants, not only direct children, so the count of 7 covers
    // every AmountLabel anywhere in the side bar; adding or removing one means changing this
    // number. The ASSERT leaves only this helper on failure, not the test.
    const QList<AmountLabel*> labels = side.findChildren<AmountLabel*>();
    ASSERT_EQ(labels.size(), 7);
    for (const AmountLabel* label : labels) {
        // contentsRect leaves out the label's frame and margins, so the text must fit the width
        // actually left for it. Equal widths pass. The message names the parent and the label so a
        // failure says which label cuts its text.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->parentWidget()->objectName().toStdString() << "/"
            << label->objectName().toStdString() << " cuts " << label->text().toStdString();
    }
}

// Notes take the spare width; every other cell's text fits its column.
void expectGridColumnsFit(DataGrid& grid) {
    // Three rules: the notes column is strictly wider than each other column, each other cell's
    // text is strictly narrower than its column, and the widths together exactly fill the header
    // viewport, with no gap and no horizontal scrolling.
    const RecordTableModel& model = grid.model();
    const int notes = model.columnOfField("notes");
    int total = 0;
    for (int c = 0; c < model.columnCount(); ++c) {
        // The width is added before the notes check so that the notes column is counted in the
        // total even though its cells are not measured.
        total += grid.columnWidth(c);
        if (c == notes)
            continue;
        // This runs once per non-notes column, so with N columns the notes column is compared N-1
        // times.
        EXPECT_GT(grid.columnWidth(notes), grid.columnWidth(c)) << "column " << c;
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_LT(grid.fontMetrics().horizontalAdvance(model.displayText(row, c)),
                      grid.columnWidth(c))
                << "row " << row << " column " << c;
    }
    // The header viewport width is the visible width of the columns, without the vertical header
    // or a scroll bar.
    EXPECT_EQ(total, grid.horizontalHeader()->viewport()->width());
}

TEST_F(GuiTest, ScreenshotOfTheMainWindowWithAMonthOfData) {
    RunningApp app;
    MainWindow& w = app.window();
    // Some categories get two extra arguments and others take addCategory's defaults, so both
    // forms appear in the picture.
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8, 0x00205020);
    const int rent = app.addCategory("Rent", ctExpense, 0x00D2C8F0, 0x00402040);
    const int car = app.addCategory("Car", ctExpense);
    const int dining = app.addCategory("Dining out", ctExpense, 0x0080D0FF, 0x00004080);
    const int utilities = app.addCategory("Utilities", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    const int gifts = app.addCategory("Gifts", ctIncome);
    // atid is passed as the last argument of addTransaction; most rows give 0.
    struct Row {
        int day, type, cat;
        double amount;
        const char* notes;
        int atid;
    };
    // Sixteen rows, all in June 2024 on days 1 to 15; the count is checked against the grid once
    // the period has been refreshed.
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
    // Only the day comes from the row; the year and month are fixed.
    for (const Row& r : rows)
        app.addTransaction({2024, 6, r.day}, r.type, r.cat, r.amount, r.notes, r.atid);
    // Transactions are added straight through the app, so the period controller is marked dirty in
    // every view before the window is sized and events run.
    w.period().markDirty(PeriodController::dvAll, true);
    // A fixed size gives the same picture and the same column widths on every run.
    w.resize(1100, 720);
    // Moves the grid to its last row before anything is measured or grabbed.
    w.grTransactions()->table().last();
    ASSERT_EQ(w.grTransactions()->model().rowCount(), 16);
    // Runs pending layout and paint events, so the width checks below measure the laid-out widgets
    // and not their first sizes.
    QApplication::processEvents();
    expectAmountLabelsFit(*w.sideBar());
    expectGridColumnsFit(*w.grTransactions());

    // The folder comes from a build-time macro; mkpath also returns true when the folder already
    // exists.
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/main-window.png";
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    ASSERT_TRUE(shot.save(file));
    // A rough lower bound on the file size, as a sign that the saved picture has real content.
    EXPECT_TRUE(QFileInfo(file).size() > 10000);

    // The same under a dark palette: every text must stay readable.
    const QPalette light = QApplication::palette();
    // A default-constructed palette; only the roles set below are changed from their defaults.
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
    // Lets the palette change reach every widget before the grab.
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(folder + "/main-window-dark.png"));
    QApplication::setPalette(light);
}

// A household keeping its accounts in rupiah: salaries in the tens of millions, a land sale in
// the billions, a running total of 12,345,678,901.23 at the end of June 2024.
TEST_F(GuiTest, ScreenshotWithLargeAmountsShowsThemWhole) {
    RunningApp app;
    MainWindow& w = app.window();
    const int savings = app.addCategory("Savings", ctIncome);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    const int consulting = app.addCategory("Consulting", ctIncome);
    const int landSale = app.addCategory("Land sale", ctIncome, 0x00A0E0FF, 0x00004080);
    const int mortgage = app.addCategory("Mortgage", ctExpense, 0x00D2C8F0, 0x00402040);
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8, 0x00205020);
    const int school = app.addCategory("School fees", ctExpense);
    const int car = app.addCategory("Car instalment", ctExpense);
    const int utilities = app.addCategory("Electricity & water", ctExpense);
    const int staff = app.addCategory("Household staff", ctExpense);
    const int dining = app.addCategory("Dining out", ctExpense, 0x0080D0FF, 0x00004080);
    const int renovation = app.addCategory("Renovation", ctExpense);

    // Amounts in cents, so that the opening balance makes the total exact.
    qint64 balance = 0;
    const auto add = [&](const QDate& date, int type, int catid, qint64 cents, const char* notes,
                         int atid = 0) {
        app.addTransaction(date, type, catid, static_cast<double>(cents) / 100.0, notes, atid);
        // Expenses lower the balance and every other type raises it. For example, a mortgage of
        // 1875000000 cents lowers it by 18,750,000.00.
        balance += type == ttExpense ? -cents : cents;
    };
    struct Monthly {
        int day, type, cat;
        qint64 cents;
        const char* notes;
        int atid;
    };
    // Ten entries, repeated in each month from January to May.
    const Monthly months[] = {
        {1, ttExpense, mortgage, 1875000000, "Mortgage, house in Kemang", 2},
        {7, ttExpense, groceries, 324550000, "Weekly shop, Ranch Market", 0},
        {10, ttIncome, consulting, 4525000000, "Consulting invoice", 0},
        {12, ttExpense, utilities, 184530000, "PLN electricity and PAM water", 0},
        {15, ttExpense, car, 785000000, "Car instalment", 0},
        {18, ttExpense, dining, 127500000, "Family dinner", 0},
        {21, ttExpense, groceries, 298725000, "Weekly shop, Ranch Market", 0},
        {25, ttIncome, salary, 6850000000, "Monthly salary", 1},
        {27, ttExpense, staff, 450000000, "Household staff wages", 4},
        {28, ttExpense, school, 1250000000, "School fees, two children", 3},
    };
    // The loop stops before June 1, so it runs five times and adds 50 transactions before June.
    for (QDate month(2024, 1, 1); month < QDate(2024, 6, 1); month = month.addMonths(1))
        for (const Monthly& m : months)
            add(QDate(month.year(), month.month(), m.day), m.type, m.cat, m.cents, m.notes, m.atid);
    // Eight June entries, which the row count of the June grid checks below.
    const Monthly june[] = {
        {1, ttExpense, mortgage, 1875000000, "Mortgage, house in Kemang", 2},
        {3, ttExpense, groceries, 312480000, "Weekly shop, Ranch Market", 0},
        {5, ttIncome, landSale, 485000000000,
         "Sale of the family land in Bandung, paid by the notary", 0},
        {8, ttExpense, renovation, 127548000000,
         "Renovation of roof and kitchen, first instalment to the contractor", 0},
        {10, ttIncome, consulting, 4525000000, "Consulting invoice", 0},
        {12, ttExpense, utilities, 191275000, "PLN electricity and PAM water", 0},
        {14, ttExpense, dining, 238500000, "Anniversary dinner", 0},
        {15, ttExpense, car, 785000000, "Car instalment", 0},
    };
    for (const Monthly& m : june)
        add(QDate(2024, 6, m.day), m.type, m.cat, m.cents, m.notes, m.atid);
    // Dated the day before the first month and sized as the target minus everything else, so the
    // final balance is exactly 1234567890123 cents, 12,345,678,901.23.
    add(QDate(2023, 12, 31), ttIncome, savings, 1234567890123 - balance,
        "Balance carried over from the old bank accounts");
    ASSERT_EQ(balance, 1234567890123);

    // What is still to come this month.
    const auto recurring = [&](int day, int type, int catid, double amount, const char* notes) {
        RecurringTransaction r;
        // Each one falls later in June than the last June transaction on the 15th.
        r.date = dateToDayNumber(QDate(2024, 6, day));
        r.recurrenceType = stMonthly;
        r.transactionType = type;
        r.category = catid;
        assignAmount(r, type, amount);
        r.notes = notes;
        // The ASSERT returns from the lambda only; the test goes on after a failed add.
        ASSERT_TRUE(app.dm().recurring().add(r).ok);
    };
    recurring(25, ttIncome, salary, 68500000, "Monthly salary");
    recurring(27, ttExpense, staff, 4500000, "Household staff wages");
    recurring(28, ttExpense, school, 12500000, "School fees, two children");

    w.period().markDirty(PeriodController::dvAll, true);
    w.resize(1100, 720);
    w.grTransactions()->table().last();
    QApplication::processEvents();
    SideBar& side = *w.sideBar();
    // The running total covers everything up to June, the opening balance included, and equals the
    // exact cent total built above.
    EXPECT_EQ(side.laRunningValue->text(), "12,345,678,901.23");
    // June income is the land sale, 4,850,000,000.00, plus the consulting invoice, 45,250,000.00,
    // giving 4,895,250,000.00. The salary on the 25th is not among the June rows.
    EXPECT_EQ(side.paActual->laIncomeValue->text(), "4,895,250,000.00");
    // Only the recurring salary is expected income; the other two recurring entries are expenses.
    EXPECT_EQ(side.paExpected->laIncomeValue->text(), "68,500,000.00");
    // The grid shows the eight June rows only; earlier months and the opening balance are outside
    // the period.
    ASSERT_EQ(w.grTransactions()->model().rowCount(), 8);
    expectAmountLabelsFit(side);
    expectGridColumnsFit(*w.grTransactions());

    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(w.grab().save(folder + "/main-window-large.png"));

    // Fifteen digits before the decimal point still fit.
    PeriodTotals totals;
    totals.totalIn = 123456789012345.67;
    totals.totalOut = 98765432109876.54;
    totals.netIncome = totals.totalIn - totals.totalOut;
    // A negative running total adds a minus sign to the widest grouped value.
    totals.runningTotal = -123456789012345.67;
    totals.expectedIn = 555555555555555.55;
    totals.expectedOut = 987654321098765.43;
    side.showActualTotals(totals);
    side.showExpectedTotals(totals);
    QApplication::processEvents();
    // Seventeen digits are more than a double holds: the last cent may differ.
    EXPECT_TRUE(side.laRunningValue->text().startsWith("-123,456,789,012,345."))
        << side.laRunningValue->text().toStdString();
    // The same fit check as before, now with the fifteen-digit values.
    expectAmountLabelsFit(side);
}

} // namespace
} // namespace quillory::test
