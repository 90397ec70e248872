#pragma once
// A running program for GUI tests: a temporary home, the data module started on its first
// budget file, and the main window shown.

#include "app/settings_helper.h"
#include "db/data_module.h"
#include "support/temp_home.h"
#include "ui/gui_prompter.h"
#include "ui/main.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

class TRunningApp {
public:
    TRunningApp();
    // Closes the window as the user would and shuts the data module down.
    ~TRunningApp();

    TfmMain& Window() { return *FWindow; }
    Tdm& Dm() { return FDm; }
    TStorage& Storage() { return FStorage; }
    // A category straight into the budget file; the window's lists follow.
    int AddCategory(const QString& name, int type, TColor back = clWindow,
                    TColor text = clWindowText);
    // A transaction straight into the budget file (the window is not refreshed).
    int AddTransaction(const QDate& date, int type, int catid, double amount, const QString& notes,
                       int atid = 0);
    void Close();

private:
    TGuiPrompter FPrompter;
    TStorage FStorage;
    Tdm FDm{FPrompter, &FStorage};
    std::unique_ptr<TfmMain> FWindow;
};

// A fresh home for each test, and no answers left over from the one before.
class TGuiTest : public ::testing::Test {
protected:
    TGuiTest();
    ~TGuiTest() override;
    TTempHome Home;
};

TDateTime Day(int year, int month, int day);
// The displayed texts of a grid column, top to bottom.
QStringList ColumnTexts(TfmMain& window, int column);
// A click on a day of the side bar's calendar, as the calendar reports it.
void ClickDay(TfmMain& window, const QDate& date);
void DoubleClickDay(TfmMain& window, const QDate& date);

// The named child widget of parent; a failed expectation when there is none.
template <typename T> T* Child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace quillory::test
