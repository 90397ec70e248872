/*
 * Starts the real application for GUI tests, drives it, and tears it down again. RunningApp's
 * constructor starts the application, writes the update server into settings with plain http
 * allowed, and then creates and shows the main window. Its destructor closes the window before
 * shutting the application down. addCategory and addTransaction write straight through the
 * session, and only categories refresh the window's combos. GuiTest clears the dialog hooks before
 * each test and fails a test that leaves a scripted dialog or answer unused.
 */
#include "ui_fixture.h"

#include "app/settings_keys.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/side_bar.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>

namespace quillory::test {

RunningApp::RunningApp(const QString& updateServer) {
    m_prompter.setApplication(&m_app);
    EXPECT_EQ(m_app.start({{}, false, {}}), Application::StartResult::Ready);
    // These settings are written before the window is made because the window's first-start update
    // check reads them.
    writeSettingString(m_storage, keys::kUpdateServer, updateServer);
    m_storage.writeBoolean(keyName(keys::kUpdateAllowHttp), true);
    m_window = std::make_unique<MainWindow>(m_app);
    m_window->show();
    QApplication::processEvents();
}

RunningApp::~RunningApp() {
    // The window goes before the application shuts down; close() returns at once when a test has
    // already closed it.
    close();
    m_app.shutdown();
}

void RunningApp::close() {
    if (!m_window)
        return;
    m_window->close();
    m_window.reset();
}

int RunningApp::addCategory(const QString& name, int type, ColorCode back, ColorCode text) {
    Category category;
    category.name = name;
    category.categoryType = type;
    category.color = text;
    category.backColor = back;
    category.backColorDefault = clWindow;
    EXPECT_TRUE(m_dm.categories().add(category, true).ok);
    // The combos are refreshed only while a window exists, so this still works after close().
    if (m_window)
        m_window->refreshAllCombos(nullptr, 0);
    return category.id;
}

int RunningApp::addTransaction(const QDate& date, int type, int catid, double amount,
                               const QString& notes, int atid) {
    Transaction t;
    t.date = dateToDayNumber(date);
    t.transactionType = type;
    t.category = catid;
    assignAmount(t, type, amount);
    t.notes = notes;
    t.autoId = atid;
    EXPECT_TRUE(m_dm.transactions().add(t).ok);
    return t.id;
}

GuiTest::GuiTest() {
    ui::hooks::reset();
}

GuiTest::~GuiTest() {
    EXPECT_EQ(ui::hooks::pendingDialogs(), 0) << "a scripted dialog was never opened";
    EXPECT_EQ(ui::hooks::pendingMessageAnswers(), 0) << "a scripted answer was never asked for";
    ui::hooks::reset();
}

DayNumber day(int year, int month, int day) {
    return dateToDayNumber(QDate(year, month, day));
}

QStringList columnTexts(MainWindow& window, int column) {
    QStringList texts;
    const RecordTableModel& model = window.grTransactions()->model();
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.displayText(row, column).trimmed());
    return texts;
}

void clickDay(MainWindow& window, const QDate& date) {
    ActivityCalendar* calendar = window.sideBar()->mcActivityCalendar;
    {
        // The blocker keeps setSelectedDate from raising signals of its own, so clicked is emitted
        // exactly once, as for a real click.
        const QSignalBlocker block(calendar);
        calendar->setSelectedDate(date);
    }
    Q_EMIT calendar->clicked(date);
}

void doubleClickDay(MainWindow& window, const QDate& date) {
    clickDay(window, date);
    // A double click is reported as a click followed by activated.
    Q_EMIT window.sideBar()->mcActivityCalendar->activated(date);
}

} // namespace quillory::test
