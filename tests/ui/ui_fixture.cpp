#include "ui_fixture.h"

#include "ui/data_grid.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"

#include <QApplication>

namespace quillory::test {

TRunningApp::TRunningApp() {
    EXPECT_EQ(FDm.DataModuleCreate({{}, false, {}}), Tdm::TStartResult::Ready);
    FWindow = std::make_unique<TfmMain>(FDm);
    FWindow->show();
    QApplication::processEvents();
}

TRunningApp::~TRunningApp() {
    Close();
    FDm.DataModuleDestroy();
}

void TRunningApp::Close() {
    if (!FWindow)
        return;
    FWindow->close();
    FWindow.reset();
}

int TRunningApp::AddCategory(const QString& name, int type, TColor back, TColor text) {
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    category.Color = text;
    category.BackColor = back;
    category.BackColorDefault = clWindow;
    const int id = FDm.AddCategory(category, true);
    if (FWindow)
        FWindow->RefreshAllCombos(nullptr, 0);
    return id;
}

int TRunningApp::AddTransaction(const QDate& date, int type, int catid, double amount,
                                const QString& notes, int atid) {
    TTransaction t;
    t.Date = DateToDayNumber(date);
    t.TransactionType = type;
    t.Category = catid;
    AssignAmount(t, type, amount);
    t.Notes = notes;
    t.AutoId = atid;
    return FDm.AddTransactionToDB(t);
}

TGuiTest::TGuiTest() {
    ui::hooks::Reset();
}

TGuiTest::~TGuiTest() {
    EXPECT_EQ(ui::hooks::PendingDialogs(), 0) << "a scripted dialog was never opened";
    EXPECT_EQ(ui::hooks::PendingMessageAnswers(), 0) << "a scripted answer was never asked for";
    ui::hooks::Reset();
}

TDateTime Day(int year, int month, int day) {
    return DateToDayNumber(QDate(year, month, day));
}

QStringList ColumnTexts(TfmMain& window, int column) {
    QStringList texts;
    const TMemTableModel& model = window.grTransactions()->Model();
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.DisplayText(row, column).trimmed());
    return texts;
}

void ClickDay(TfmMain& window, const QDate& date) {
    TActivityCalendar* calendar = window.SideBar()->mcActivityCalendar;
    {
        const QSignalBlocker block(calendar);
        calendar->setSelectedDate(date);
    }
    Q_EMIT calendar->clicked(date);
}

void DoubleClickDay(TfmMain& window, const QDate& date) {
    ClickDay(window, date);
    Q_EMIT window.SideBar()->mcActivityCalendar->activated(date);
}

} // namespace quillory::test
