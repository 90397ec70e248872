#pragma once
// A running program for GUI tests: a temporary home, the data module started on its first
// budget file, and the main window shown.

#include "app/settings_store.h"
#include "session/budget_session.h"
#include "support/temp_home.h"
#include "ui/gui_prompter.h"
#include "ui/main_window/main_window.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

class RunningApp {
public:
    // updateServer: where the quiet update check of the first start asks; by default a
    // loopback port nobody listens on, so tests never reach out.
    explicit RunningApp(const QString& updateServer = QStringLiteral("http://127.0.0.1:9/"));
    // Closes the window as the user would and shuts the data module down.
    ~RunningApp();

    MainWindow& window() { return *m_window; }
    BudgetSession& dm() { return m_dm; }
    Application& app() { return m_app; }
    SettingsStore& storage() { return m_storage; }
    // A category straight into the budget file; the window's lists follow.
    int addCategory(const QString& name, int type, ColorCode back = clWindow,
                    ColorCode text = clWindowText);
    // A transaction straight into the budget file (the window is not refreshed).
    int addTransaction(const QDate& date, int type, int catid, double amount, const QString& notes,
                       int atid = 0);
    void close();

private:
    GuiPrompter m_prompter;
    SettingsStore m_storage;
    BudgetSession m_dm{m_prompter, &m_storage};
    Application m_app{m_dm};
    std::unique_ptr<MainWindow> m_window;
};

// A fresh home for each test, and no answers left over from the one before.
class GuiTest : public ::testing::Test {
protected:
    GuiTest();
    ~GuiTest() override;
    TempHome m_home;
};

DayNumber day(int year, int month, int day);
// The displayed texts of a grid column, top to bottom.
QStringList columnTexts(MainWindow& window, int column);
// A click on a day of the side bar's calendar, as the calendar reports it.
void clickDay(MainWindow& window, const QDate& date);
void doubleClickDay(MainWindow& window, const QDate& date);

// The named child widget of parent; a failed expectation when there is none.
template <typename t> t* child(QWidget& parent, const char* name) {
    t* widget = parent.findChild<t*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace quillory::test
