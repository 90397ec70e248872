// The transaction editor, the calculator and the password dialogs on their own, and the
// re-translation of open windows.

#include "app/settings_keys.h"
#include "i18n/translator.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/main_window/side_bar.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace quillory::test {
namespace {

// A refund uses the expense list. Switching between in-flow and out-flow keeps a separate
// selection for each list.
TEST_F(GuiTest, EditorTypeSwitchingRemembersEachListsChoice) {
    RunningApp app;
    const int food = app.addCategory("Food", ctExpense);
    app.addCategory("Car", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome);
    app.addCategory("Bonus", ctIncome);
    Transaction t;
    t.transactionType = ttRefund;
    t.category = food;
    t.amountIn = 12.5;
    TransactionDialog editor(app.dm(), app.window());
    editor.load(t);
    auto* combo = child<CategoryCombo>(editor, "cbCategory");
    EXPECT_TRUE(child<QRadioButton>(editor, "rbRefund")->isChecked());
    // A refund shows the expense list, so the Food category of the refund is found and selected
    // there.
    EXPECT_EQ(combo->listType(), ctExpense);
    EXPECT_EQ(combo->currentText(), "Food");
    EXPECT_EQ(child<AmountEdit>(editor, "edAmount")->value(), 12.5);
    // "Unknown" first, "Add new..." last.
    EXPECT_EQ(combo->itemText(0), "Unknown");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Add new...");

    // rbClicked is called directly with the button, as a click on that radio button would.
    editor.rbClicked(child<QRadioButton>(editor, "rbInFlow"));
    // Salary is picked in the income list. Out-flow then shows Food again, and in-flow shows
    // Salary again, so each list keeps its own pick.
    combo->selectId(salary);
    editor.rbClicked(child<QRadioButton>(editor, "rbOutFlow"));
    EXPECT_EQ(combo->currentText(), "Food");
    editor.rbClicked(child<QRadioButton>(editor, "rbInFlow"));
    EXPECT_EQ(combo->currentText(), "Salary");

    // Refund keeps its amount in amountIn.
    editor.rbClicked(child<QRadioButton>(editor, "rbRefund"));
    combo->selectId(food);
    Transaction stored;
    // store writes the editor's fields into a fresh Transaction. For a refund the 12.5 stays in
    // amountIn and amountOut stays 0.
    editor.store(stored);
    EXPECT_EQ(stored.transactionType, ttRefund);
    EXPECT_EQ(stored.amountIn, 12.5);
    EXPECT_EQ(stored.amountOut, 0);
    EXPECT_EQ(stored.category, food);
}

// Picking the last entry, "Add new...", asks for a name. Cancelling goes back to the entry picked
// before.
TEST_F(GuiTest, AddNewCategoryFromTheEditor) {
    RunningApp app;
    app.addCategory("Food", ctExpense);
    Transaction t;
    TransactionDialog editor(app.dm(), app.window());
    editor.load(t);
    auto* combo = child<CategoryCombo>(editor, "cbCategory");
    // Index 1 is Food, since Unknown sits at index 0.
    combo->setCurrentIndex(1);
    combo->showPopup();
    combo->hidePopup();

    // Closing the name prompt without a name returns to the entry chosen before.
    ui::hooks::pushDialog([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
    // add-new handling.
    combo->setCurrentIndex(combo->count() - 1);
    Q_EMIT combo->activated(combo->count() - 1);
    EXPECT_EQ(combo->currentText(), "Food");

    // This time the prompt gets a name and is accepted. The category is created, selected in the
    // editor, and listed in the side bar.
    ui::hooks::pushDialog([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("Books");
        d.accept();
        return d.result();
    });
    Q_EMIT combo->activated(combo->count() - 1);
    EXPECT_EQ(combo->currentText(), "Books");
    EXPECT_TRUE(app.dm().categories().nameExists("Books"));
    // The quick-add box knows it too.
    EXPECT_GE(app.window().sideBar()->cbAddCategory->findText("Books"), 0);
}

// A new Transaction has a zero amount, so Save asks first. No keeps the editor open, and Yes saves
// and accepts it.
TEST_F(GuiTest, EditorZeroAmountAsksBeforeSaving) {
    RunningApp app;
    Transaction t;
    ui::hooks::pushDialog([](QDialog& d) {
        // The answer is queued before the click that shows the question.
        ui::hooks::pushMessageAnswer(QMessageBox::No);
        child<QPushButton>(d, "btSave")->click();
        EXPECT_EQ(d.result(), 0); // still open
        ui::hooks::pushMessageAnswer(QMessageBox::Yes);
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    EXPECT_TRUE(TransactionDialog::editTransaction(app.dm(), app.window(), t));
    // A new transaction takes the editor's default date under the test fixture, and its type
    // defaults to expense.
    EXPECT_EQ(t.date, day(2024, 6, 15));
    EXPECT_EQ(t.transactionType, ttExpense);
}

TEST(calculator, OperatorKeysOpenItAndItComputesLeftToRight) {
    // The lower and upper bounds of the field. They are used at the end to show clamping.
    AmountEdit edit(-99999999999999.0, 10000000000000.0);
    edit.setValue(10);
    edit.show();
    // Typing an operator opens the calculator with the current value and that operator already
    // entered.
    QTest::keyClick(&edit, '+');
    ASSERT_NE(edit.calculator(), nullptr);
    EXPECT_EQ(edit.calculator()->display(), "10 +");
    // 10 + 5 gives 15, then * 2 gives 30, so the keys are worked left to right and not by
    // precedence, which would give 20.
    for (QChar key : QStringLiteral("5*2="))
        edit.calculator()->pressKey(key);
    EXPECT_EQ(edit.value(), 30);
    QApplication::processEvents();

    // "=" opens it with nothing entered.
    QTest::keyClick(&edit, '=');
    ASSERT_NE(edit.calculator(), nullptr);
    EXPECT_EQ(edit.calculator()->display(), "30");
    // Dividing by zero leaves the field at 30 instead of storing infinity.
    for (QChar key : QStringLiteral("/0="))
        edit.calculator()->pressKey(key);
    EXPECT_EQ(edit.value(), 30); // no infinity
    QApplication::processEvents();

    // The range and the rounding of the field hold.
    edit.setValue(123.456);
    // The field rounds to two decimals: 123.456 becomes 123.46.
    EXPECT_EQ(edit.value(), 123.46);
    edit.setValue(1e20);
    // 1e20 is above the upper bound and is clamped to it.
    EXPECT_EQ(edit.value(), 10000000000000.0);
}

// Fields that differ only in case are refused with a message and the dialog stays open. Matching
// text then accepts it and returns the password.
TEST_F(GuiTest, SetPasswordInsistsOnTwoEqualFields) {
    ui::hooks::pushDialog([](QDialog& d) {
        child<QLineEdit>(d, "edPassword")->setText("secret");
        child<QLineEdit>(d, "edConfirm")->setText("Secret");
        child<QPushButton>(d, "btSet")->click();
        EXPECT_EQ(ui::hooks::shownMessages().value(0),
                  "Passwords in both text boxes should match.");
        EXPECT_EQ(d.result(), 0);
        // The field stays masked after the refusal.
        EXPECT_EQ(child<QLineEdit>(d, "edPassword")->echoMode(), QLineEdit::Password);
        child<QLineEdit>(d, "edConfirm")->setText("secret");
        child<QPushButton>(d, "btSet")->click();
        return d.result();
    });
    QString password;
    EXPECT_TRUE(ChangePasswordDialog::password(password));
    EXPECT_EQ(password, "secret");
}

// Accepting an empty field yields true and an empty string. Rejecting yields false and leaves the
// variable as it was, even though " pw " was typed.
TEST_F(GuiTest, PasswordPromptReturnsTheTextAsTypedEvenEmpty) {
    ui::hooks::pushDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Database is protected");
        d.accept();
        return d.result();
    });
    QString password = "old";
    EXPECT_TRUE(PasswordDialog::password(password));
    EXPECT_EQ(password, "");
    ui::hooks::pushDialog([](QDialog& d) {
        child<QLineEdit>(d, "edPassword")->setText(" pw ");
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_FALSE(PasswordDialog::password(password));
    EXPECT_EQ(password, "");
}

// The inner block sets a password through the menu, and the app is destroyed at its end, so the
// second start opens the now-protected file.
TEST_F(GuiTest, ProtectedBudgetFileOpensThroughThePasswordPrompt) {
    {
        RunningApp app;
        ui::hooks::pushDialog([](QDialog& d) {
            child<QLineEdit>(d, "edPassword")->setText("pw");
            child<QLineEdit>(d, "edConfirm")->setText("pw");
            child<QPushButton>(d, "btSet")->click();
            return d.result();
        });
        app.window().findChild<QAction*>("mnSetPassword")->trigger();
        EXPECT_EQ(ui::hooks::shownMessages().last(),
                  "New password has been set for current database.");
        EXPECT_TRUE(app.dm().file().isOpen());
    }
    // The next start asks for it, and asks again after a wrong one.
    ui::hooks::pushDialog([](QDialog& d) {
        child<QLineEdit>(d, "edPassword")->setText("wrong");
        d.accept();
        return d.result();
    });
    ui::hooks::pushDialog([](QDialog& d) {
        child<QLineEdit>(d, "edPassword")->setText("pw");
        d.accept();
        return d.result();
    });
    RunningApp again;
    EXPECT_TRUE(again.dm().file().isOpen());
}

// The language file holds only a few entries, so only those texts are checked. The editor was
// created before the switch and must be re-translated too.
TEST_F(GuiTest, SwitchingLanguageRetranslatesTheOpenWindows) {
    RunningApp app;
    MainWindow& w = app.window();
    writeBytes(
        m_home.documentsFolder() + "/Quillory/de.lng",
        "[TfmMain]\n29075=Buchungen\n29050=Online-Hilfe\n[TfmTransaction]\n28006=&Speichern\n");
    Transaction t;
    TransactionDialog editor(app.dm(), w);
    ASSERT_TRUE(w.switchLanguage("de"));
    EXPECT_EQ(w.mainTabs()->tabText(0), "Buchungen");
    EXPECT_EQ(w.sideBar()->btOnlineHelp->text(), "Online-Hilfe");
    EXPECT_EQ(child<QPushButton>(editor, "btSave")->text(), "&Speichern");
    // The chosen language is written to the settings as well.
    EXPECT_EQ(readSettingString(app.storage(), keys::kLanguage), "de");
    // Switching back to "en" restores the built-in texts in the main window and in the open
    // editor.
    ASSERT_TRUE(w.switchLanguage("en"));
    EXPECT_EQ(w.mainTabs()->tabText(0), "Transactions");
    EXPECT_EQ(child<QPushButton>(editor, "btSave")->text(), "&Save");
}

} // namespace
} // namespace quillory::test
