// The transaction editor, the calculator and the password dialogs on their own, and the
// re-translation of open windows.

#include "app/settings_keys.h"
#include "i18n/translator.h"
#include "ui/amount_edit.h"
#include "ui/category_combo.h"
#include "ui/db_password.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"
#include "ui/transaction.h"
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

TEST_F(TGuiTest, EditorTypeSwitchingRemembersEachListsChoice) {
    TRunningApp app;
    const int food = app.AddCategory("Food", ctExpense);
    app.AddCategory("Car", ctExpense);
    const int salary = app.AddCategory("Salary", ctIncome);
    app.AddCategory("Bonus", ctIncome);
    TTransaction t;
    t.TransactionType = ttRefund;
    t.Category = food;
    t.AmountIn = 12.5;
    TfmTransaction editor(app.Dm(), app.Window());
    editor.Load(t);
    auto* combo = Child<TCategoryCombo>(editor, "cbCategory");
    EXPECT_TRUE(Child<QRadioButton>(editor, "rbRefund")->isChecked());
    EXPECT_EQ(combo->ListType(), ctExpense);
    EXPECT_EQ(combo->currentText(), "Food");
    EXPECT_EQ(Child<TAmountEdit>(editor, "edAmount")->value(), 12.5);
    // "Unknown" first, "Add new..." last.
    EXPECT_EQ(combo->itemText(0), "Unknown");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Add new...");

    editor.rbClicked(Child<QRadioButton>(editor, "rbInFlow"));
    combo->SelectId(salary);
    editor.rbClicked(Child<QRadioButton>(editor, "rbOutFlow"));
    EXPECT_EQ(combo->currentText(), "Food");
    editor.rbClicked(Child<QRadioButton>(editor, "rbInFlow"));
    EXPECT_EQ(combo->currentText(), "Salary");

    // Refund keeps its amount in AmountIn.
    editor.rbClicked(Child<QRadioButton>(editor, "rbRefund"));
    combo->SelectId(food);
    TTransaction stored;
    editor.Store(stored);
    EXPECT_EQ(stored.TransactionType, ttRefund);
    EXPECT_EQ(stored.AmountIn, 12.5);
    EXPECT_EQ(stored.AmountOut, 0);
    EXPECT_EQ(stored.Category, food);
}

TEST_F(TGuiTest, AddNewCategoryFromTheEditor) {
    TRunningApp app;
    app.AddCategory("Food", ctExpense);
    TTransaction t;
    TfmTransaction editor(app.Dm(), app.Window());
    editor.Load(t);
    auto* combo = Child<TCategoryCombo>(editor, "cbCategory");
    combo->setCurrentIndex(1);
    combo->showPopup();
    combo->hidePopup();

    // Closing the name prompt without a name returns to the entry chosen before.
    ui::hooks::PushDialog([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    combo->setCurrentIndex(combo->count() - 1);
    Q_EMIT combo->activated(combo->count() - 1);
    EXPECT_EQ(combo->currentText(), "Food");

    ui::hooks::PushDialog([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("Books");
        d.accept();
        return d.result();
    });
    Q_EMIT combo->activated(combo->count() - 1);
    EXPECT_EQ(combo->currentText(), "Books");
    EXPECT_TRUE(app.Dm().CheckCategoryNameExists("Books"));
    // The quick-add box knows it too.
    EXPECT_GE(app.Window().SideBar()->cbAddCategory->findText("Books"), 0);
}

TEST_F(TGuiTest, EditorZeroAmountAsksBeforeSaving) {
    TRunningApp app;
    TTransaction t;
    ui::hooks::PushDialog([](QDialog& d) {
        ui::hooks::PushMessageAnswer(QMessageBox::No);
        Child<QPushButton>(d, "btSave")->click();
        EXPECT_EQ(d.result(), 0); // still open
        ui::hooks::PushMessageAnswer(QMessageBox::Yes);
        Child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    EXPECT_TRUE(TfmTransaction::EditTransaction(app.Dm(), app.Window(), t));
    EXPECT_EQ(t.Date, Day(2024, 6, 15));
    EXPECT_EQ(t.TransactionType, ttExpense);
}

TEST(Calculator, OperatorKeysOpenItAndItComputesLeftToRight) {
    TAmountEdit edit(-99999999999999.0, 10000000000000.0);
    edit.setValue(10);
    edit.show();
    QTest::keyClick(&edit, '+');
    ASSERT_NE(edit.Calculator(), nullptr);
    EXPECT_EQ(edit.Calculator()->Display(), "10 +");
    for (QChar key : QStringLiteral("5*2="))
        edit.Calculator()->Key(key);
    EXPECT_EQ(edit.value(), 30);
    QApplication::processEvents();

    // "=" opens it with nothing entered.
    QTest::keyClick(&edit, '=');
    ASSERT_NE(edit.Calculator(), nullptr);
    EXPECT_EQ(edit.Calculator()->Display(), "30");
    for (QChar key : QStringLiteral("/0="))
        edit.Calculator()->Key(key);
    EXPECT_EQ(edit.value(), 30); // no infinity
    QApplication::processEvents();

    // The range and the rounding of the field hold.
    edit.setValue(123.456);
    EXPECT_EQ(edit.value(), 123.46);
    edit.setValue(1e20);
    EXPECT_EQ(edit.value(), 10000000000000.0);
}

TEST_F(TGuiTest, SetPasswordInsistsOnTwoEqualFields) {
    ui::hooks::PushDialog([](QDialog& d) {
        Child<QLineEdit>(d, "edPassword")->setText("secret");
        Child<QLineEdit>(d, "edConfirm")->setText("Secret");
        Child<QPushButton>(d, "btSet")->click();
        EXPECT_EQ(ui::hooks::ShownMessages().value(0),
                  "Passwords in both text boxes should match.");
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(Child<QLineEdit>(d, "edPassword")->echoMode(), QLineEdit::Password);
        Child<QLineEdit>(d, "edConfirm")->setText("secret");
        Child<QPushButton>(d, "btSet")->click();
        return d.result();
    });
    QString password;
    EXPECT_TRUE(TfmSetDBPassword::GetPassword(password));
    EXPECT_EQ(password, "secret");
}

TEST_F(TGuiTest, PasswordPromptReturnsTheTextAsTypedEvenEmpty) {
    ui::hooks::PushDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Database is protected");
        d.accept();
        return d.result();
    });
    QString password = "old";
    EXPECT_TRUE(TfmDBPassword::GetPassword(password));
    EXPECT_EQ(password, "");
    ui::hooks::PushDialog([](QDialog& d) {
        Child<QLineEdit>(d, "edPassword")->setText(" pw ");
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_FALSE(TfmDBPassword::GetPassword(password));
    EXPECT_EQ(password, "");
}

TEST_F(TGuiTest, ProtectedBudgetFileOpensThroughThePasswordPrompt) {
    {
        TRunningApp app;
        ui::hooks::PushDialog([](QDialog& d) {
            Child<QLineEdit>(d, "edPassword")->setText("pw");
            Child<QLineEdit>(d, "edConfirm")->setText("pw");
            Child<QPushButton>(d, "btSet")->click();
            return d.result();
        });
        app.Window().findChild<QAction*>("mnSetPassword")->trigger();
        EXPECT_EQ(ui::hooks::ShownMessages().last(),
                  "New password has been set for current database.");
        EXPECT_TRUE(app.Dm().CheckConnection());
    }
    // The next start asks for it, and asks again after a wrong one.
    ui::hooks::PushDialog([](QDialog& d) {
        Child<QLineEdit>(d, "edPassword")->setText("wrong");
        d.accept();
        return d.result();
    });
    ui::hooks::PushDialog([](QDialog& d) {
        Child<QLineEdit>(d, "edPassword")->setText("pw");
        d.accept();
        return d.result();
    });
    TRunningApp again;
    EXPECT_TRUE(again.Dm().CheckConnection());
}

TEST_F(TGuiTest, SwitchingLanguageRetranslatesTheOpenWindows) {
    TRunningApp app;
    TfmMain& w = app.Window();
    WriteBytes(
        Home.DocumentsFolder() + "/Quillory/de.lng",
        "[TfmMain]\n29075=Buchungen\n29050=Online-Hilfe\n[TfmTransaction]\n28006=&Speichern\n");
    TTransaction t;
    TfmTransaction editor(app.Dm(), w);
    ASSERT_TRUE(w.SwitchLanguage("de"));
    EXPECT_EQ(w.pcMain->tabText(0), "Buchungen");
    EXPECT_EQ(w.SideBar()->btOnlineHelp->text(), "Online-Hilfe");
    EXPECT_EQ(Child<QPushButton>(editor, "btSave")->text(), "&Speichern");
    EXPECT_EQ(ReadSettingString(app.Storage(), keys::Language), "de");
    ASSERT_TRUE(w.SwitchLanguage("en"));
    EXPECT_EQ(w.pcMain->tabText(0), "Transactions");
    EXPECT_EQ(Child<QPushButton>(editor, "btSave")->text(), "&Save");
}

} // namespace
} // namespace quillory::test
