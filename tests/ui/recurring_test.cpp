// Recurring transactions in the window: the Recurring tab, the recurring editor, the approval
// of due occurrences, "Process" and "Process as Today", on a real budget file.

#include "budget/recurrence.h"
#include "db/sqlite_database.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/approval_dialog.h"
#include "ui/dialogs/recurring_dialog.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/models/occurrence_model.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace quillory::test {
namespace {

// Folder where screenshots are saved, from QUILLORY_ARTIFACTS_DIR.
const QString kArtifacts = QStringLiteral(QUILLORY_ARTIFACTS_DIR);

// A recurring record as a test writes it: next date, schedule code, transaction type, category,
// amount and notes. Held and end date are optional, and an invalid end date means no end.
struct Recurring {
    QDate next;
    int stype;
    int type;
    int catid;
    double amount;
    const char* notes;
    bool hold = false;
    QDate end = {};
};

// Copies a Recurring into a RecurringTransaction and stores it. assignAmount receives the type
// with the amount. An invalid end date is stored as 0, which the editor test below also expects
// for "no end date". A failed add is recorded as a test failure, and s.id is returned as it stands
// after the add.
int addRecurring(BudgetSession& dm, const Recurring& r) {
    RecurringTransaction s;
    s.date = dateToDayNumber(r.next);
    s.recurrenceType = r.stype;
    s.transactionType = r.type;
    s.category = r.catid;
    assignAmount(s, r.type, r.amount);
    s.notes = QString::fromUtf8(r.notes);
    s.hold = r.hold;
    s.endDate = r.end.isValid() ? dateToDayNumber(r.end) : 0;
    EXPECT_TRUE(dm.recurring().add(s).ok);
    return s.id;
}

RecurringTab& tab(MainWindow& w) {
    return *w.recurringTab();
}

// The texts of one column of the Recurring grid, top to bottom.
QStringList recurringColumn(MainWindow& w, const char* field) {
    // Finds the column by field name, so the texts do not depend on column order. Each display
    // text is trimmed.
    const RecordTableModel& model = *tab(w).model;
    const int column = model.columnOfField(QString::fromLatin1(field));
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.displayText(row, column).trimmed());
    return texts;
}

QDate nextDate(BudgetSession& dm, int id) {
    // A failed find is recorded as a test failure, and the date of the untouched s is then
    // returned.
    RecurringTransaction s;
    EXPECT_TRUE(dm.recurring().find(id, s));
    return dayNumberToDate(s.date);
}

// date, amount and notes of every stored transaction, in date order.
QStringList storedTransactions(BudgetSession& dm) {
    // The range from 2000 to 2100 takes in every stored row. Each row reads "date amount notes",
    // where the amount is amountIn plus amountOut with two decimals. For example, 39.9 becomes
    // "2024-05-15 39.90 Gym".
    QStringList rows;
    for (const TransactionRow& row : dm.transactions().list(day(2000, 1, 1), day(2100, 1, 1)))
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(dayNumberToDate(row.transaction.date).toString(Qt::ISODate))
                        .arg(row.transaction.amountIn + row.transaction.amountOut, 0, 'f', 2)
                        .arg(row.transaction.notes));
    return rows;
}

void showRecurringTab(MainWindow& w) {
    // processEvents lets the work queued by the tab change run before the test reads the tab.
    w.mainTabs()->setCurrentIndex(MainWindow::tabRecurring);
    QApplication::processEvents();
}

void selectRecurring(MainWindow& w, int id) {
    // An ASSERT inside a void helper ends only this helper, not the calling test.
    ASSERT_TRUE(tab(w).select(id));
}

int rowOf(const OccurrenceModel& model, const QString& notes, const QDate& date) {
    // Returns the first row whose notes and date both match, or -1 if none does.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.occurrence(row).notes == notes &&
            model.occurrence(row).date == dateToDayNumber(date))
            return row;
    return -1;
}

void saveShot(QWidget& widget, const char* name) {
    ASSERT_TRUE(QDir().mkpath(kArtifacts));
    // The widget is shown and events are processed so its layout is done before it is grabbed.
    widget.show();
    QApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(kArtifacts + "/" + name));
}

// Creates a monthly rent through the side bar's button, checks every column of the new row, then
// double-clicks the row to raise the amount, add an end date and put it on hold.
TEST_F(GuiTest, EditorCreatesAMonthlyExpenseAndEditsIt) {
    RunningApp app;
    MainWindow& w = app.window();
    const int rent = app.addCategory("Rent", ctExpense);
    showRecurringTab(w);
    // The side bar offers "Add Recurring" while the tab is shown.
    EXPECT_EQ(w.sideBar()->pcAdd->currentIndex(), 1);
    EXPECT_TRUE(w.sideBar()->btAddRecurring->isEnabled());

    ui::hooks::pushDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Recurring Transaction");
        auto* types = child<QComboBox>(d, "cbScheduleType");
        // The schedule list has 15 entries, with "Random" first.
        EXPECT_EQ(types->count(), 15);
        EXPECT_EQ(types->itemText(0), "Random");
        EXPECT_TRUE(child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_TRUE(child<QLabel>(d, "Label2")->isVisibleTo(&d)); // "no end date"
        child<QDateEdit>(d, "edDate")->setDate({2024, 6, 20});
        types->setCurrentText("Monthly");
        child<CategoryCombo>(d, "cbCategory")->selectId(rent);
        child<AmountEdit>(d, "edAmount")->setValue(1250);
        child<QPlainTextEdit>(d, "edNotes")->setPlainText("Flat on Elm Street");
        // A start after today cannot be processed now.
        EXPECT_FALSE(child<QPushButton>(d, "btSaveAndProcess")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(d, "btSave")->isDefault());
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    w.sideBar()->btAddRecurring->click();
    EXPECT_EQ(recurringColumn(w, "typeid"), QStringList{"Expense"});
    EXPECT_EQ(recurringColumn(w, "name"), QStringList{"Rent"});
    EXPECT_EQ(recurringColumn(w, "stype"), QStringList{"Monthly"});
    // Dates show as M/d/yy, so 20 June 2024 reads "6/20/24".
    EXPECT_EQ(recurringColumn(w, "tnext"), QStringList{"6/20/24"});
    EXPECT_EQ(recurringColumn(w, "tend"), QStringList{""});
    EXPECT_EQ(recurringColumn(w, "outflow"), QStringList{"1,250.00"});
    EXPECT_EQ(recurringColumn(w, "hold"), QStringList{""});
    // The new row is selected. Because 20 June is still ahead in June, its 1,250.00 counts in the
    // side bar's expected expenses.
    EXPECT_EQ(tab(w).grSchedule->currentIndex().row(), 0);
    // Still to pay this month.
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "1,250.00");

    // A double-click edits it: a higher rent, an end date and on hold.
    ui::hooks::pushDialog([&](QDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "cbScheduleType")->currentText(), "Monthly");
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentText(), "Rent");
        EXPECT_EQ(child<AmountEdit>(d, "edAmount")->value(), 1250);
        child<AmountEdit>(d, "edAmount")->setValue(1300);
        child<QCheckBox>(d, "ckEndDate")->setChecked(true);
        EXPECT_TRUE(child<QDateEdit>(d, "edDateEnd")->isVisibleTo(&d));
        child<QDateEdit>(d, "edDateEnd")->setDate({2025, 5, 31});
        child<QCheckBox>(d, "ckScheduleHold")->setChecked(true);
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    DataGrid& grid = *tab(w).grSchedule;
    // A double-click on the centre of row 0, column 2, opens the editor for that record.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(grid.model().index(0, 2)).center());
    EXPECT_EQ(recurringColumn(w, "outflow"), QStringList{"1,300.00"});
    EXPECT_EQ(recurringColumn(w, "tend"), QStringList{"5/31/25"});
    // A held record shows U+2713, a check mark, in the hold column.
    EXPECT_EQ(recurringColumn(w, "hold"), QStringList{"\u2713"});
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "1,300.00");
    // Editing replaces the record; the count stays at one.
    EXPECT_EQ(app.dm().recurring().list().size(), 1u);
}

// Each case opens the editor on an unsaved record and checks when "Save && Process" is enabled. A
// start after today is not processable. An end of 14 June before a 15 June start is not
// processable either. A start of today with no end is processable, and so is a March start that
// ends that same day. The button is the default exactly when it is enabled.
TEST_F(GuiTest, EditorOpensRecordsAsThePartSaysAndAsksAboutAZeroAmount) {
    RunningApp app;
    MainWindow& w = app.window();
    const int refundable = app.addCategory("Deposit", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome);
    // start, end, whether "Save && Process" is enabled
    const struct {
        QDate start, end;
        bool processable;
    } rules[] = {
        {{2024, 6, 16}, {}, false},
        {{2024, 6, 15}, {2024, 6, 14}, false},
        {{2024, 6, 15}, {}, true},
        {{2024, 3, 1}, {2024, 3, 1}, true},
    };
    for (const auto& rule : rules) {
        RecurringTransaction s;
        s.date = dateToDayNumber(rule.start);
        s.endDate = rule.end.isValid() ? dateToDayNumber(rule.end) : 0;
        s.recurrenceType = stMonthly;
        ui::hooks::pushDialog([&](QDialog& d) {
            auto* process = child<QPushButton>(d, "btSaveAndProcess");
            EXPECT_EQ(process->isEnabled(), rule.processable)
                << rule.start.toString().toStdString();
            EXPECT_EQ(process->isDefault(), rule.processable);
            return static_cast<int>(QDialog::Rejected);
        });
        // A rejected editor returns Cancelled.
        EXPECT_EQ(RecurringDialog::editRecurring(app.dm(), w, s, &w), RecurringDialog::Cancelled);
    }

    // A stored refund opens as an expense with its amount; a code without a place in the list
    // opens as "Monthly"; the record is saved as an expense.
    RecurringTransaction s;
    // The refund with its amount in amountIn and the schedule code 99, which has no entry in the
    // list, show how the editor maps what it cannot display.
    s.transactionType = ttRefund;
    s.category = refundable;
    s.amountIn = 12.5;
    s.recurrenceType = 99;
    ui::hooks::pushDialog([&](QDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "rbOutFlow")->isChecked());
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentText(), "Deposit");
        EXPECT_EQ(child<AmountEdit>(d, "edAmount")->value(), 12.5);
        EXPECT_EQ(child<QComboBox>(d, "cbScheduleType")->currentText(), "Monthly");
        // Income and back returns to the expense category.
        child<QRadioButton>(d, "rbInFlow")->click();
        child<CategoryCombo>(d, "cbCategory")->selectId(salary);
        child<QRadioButton>(d, "rbOutFlow")->click();
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentText(), "Deposit");
        // Ticking the end date brings a future end back to today.
        auto* end = child<QDateEdit>(d, "edDateEnd");
        // A 2030 end date is pulled back to today, 15 June 2024, when the box is ticked. Unticking
        // it again leaves endDate 0 in the saved record.
        end->setDate({2030, 1, 1});
        child<QCheckBox>(d, "ckEndDate")->setChecked(true);
        EXPECT_EQ(end->date(), QDate(2024, 6, 15));
        child<QCheckBox>(d, "ckEndDate")->setChecked(false);
        // The button named SpeedButton1 sets the start date to today.
        child<QPushButton>(d, "SpeedButton1")->click(); // "Today"
        EXPECT_EQ(child<QDateEdit>(d, "edDate")->date(), QDate(2024, 6, 15));
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    EXPECT_EQ(RecurringDialog::editRecurring(app.dm(), w, s, &w), RecurringDialog::Saved);
    // The refund is saved as an expense with 12.5 moved from amountIn to amountOut, and code 99 is
    // saved as stMonthly.
    EXPECT_EQ(s.transactionType, ttExpense);
    EXPECT_EQ(s.amountOut, 12.5);
    EXPECT_EQ(s.amountIn, 0);
    EXPECT_EQ(s.recurrenceType, stMonthly);
    EXPECT_EQ(s.endDate, 0);
    EXPECT_EQ(s.date, day(2024, 6, 15));

    // A zero amount asks first; "No" keeps the editor open.
    RecurringTransaction zero;
    // The message answers are queued inside the handler, before each click that asks. After "No",
    // the result is still 0, so the editor is open. After "Yes", "Save && Process" closes it with
    // SavedToProcess.
    ui::hooks::pushDialog([](QDialog& d) {
        ui::hooks::pushMessageAnswer(QMessageBox::No);
        child<QPushButton>(d, "btSave")->click();
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(ui::hooks::shownMessages().last(), "The recurring amount was not set. Continue?");
        ui::hooks::pushMessageAnswer(QMessageBox::Yes);
        child<QPushButton>(d, "btSaveAndProcess")->click();
        return d.result();
    });
    EXPECT_EQ(RecurringDialog::editRecurring(app.dm(), w, zero, &w),
              RecurringDialog::SavedToProcess);

    // "Add new..." adds a category of the list's type and selects it.
    RecurringTransaction fresh;
    // "Add new..." is the combo's last item. The nested handler fills the name prompt that it
    // opens.
    ui::hooks::pushDialog([](QDialog& d) {
        auto* combo = child<CategoryCombo>(d, "cbCategory");
        ui::hooks::pushDialog([](QDialog& prompt) {
            prompt.findChild<QLineEdit*>()->setText("Streaming");
            prompt.accept();
            return prompt.result();
        });
        combo->setCurrentIndex(combo->count() - 1);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand,
        // as a user's pick would emit it.
        Q_EMIT combo->activated(combo->count() - 1);
        EXPECT_EQ(combo->currentText(), "Streaming");
        return static_cast<int>(QDialog::Rejected);
    });
    RecurringDialog::editRecurring(app.dm(), w, fresh, &w);
    // The new category stays stored even though the editor was then rejected.
    EXPECT_TRUE(app.dm().categories().nameExists("Streaming"));
}

TEST_F(GuiTest, RecurOpensTheEditorFilledFromTheCurrentTransaction) {
    RunningApp app;
    MainWindow& w = app.window();
    const int media = app.addCategory("Media", ctExpense);
    app.addTransaction({2024, 6, 5}, ttExpense, media, 12.99, "Streaming service");
    w.period().markDirty(PeriodController::dvAll, true);
    w.grTransactions()->table().first();

    // Recur opens a new "Random" record dated today and copies the current transaction's category,
    // amount and notes. The test switches it to monthly from 5 July.
    ui::hooks::pushDialog([](QDialog& d) {
        // A new "Random" one from the transaction, dated today.
        EXPECT_EQ(child<QComboBox>(d, "cbScheduleType")->currentText(), "Random");
        EXPECT_EQ(child<QDateEdit>(d, "edDate")->date(), QDate(2024, 6, 15));
        EXPECT_EQ(child<CategoryCombo>(d, "cbCategory")->currentText(), "Media");
        EXPECT_EQ(child<AmountEdit>(d, "edAmount")->value(), 12.99);
        EXPECT_EQ(child<QPlainTextEdit>(d, "edNotes")->toPlainText(), "Streaming service");
        EXPECT_FALSE(child<QCheckBox>(d, "ckScheduleHold")->isChecked());
        child<QComboBox>(d, "cbScheduleType")->setCurrentText("Monthly");
        child<QDateEdit>(d, "edDate")->setDate({2024, 7, 5});
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    // Recur is enabled only while the grid has a current transaction, which first() provides
    // above.
    ASSERT_TRUE(w.transactionsTab()->acRecur->isEnabled());
    w.transactionsTab()->acRecur->trigger();
    const std::vector<RecurringTransaction> stored = app.dm().recurring().list();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].recurrenceType, stMonthly);
    EXPECT_EQ(stored[0].date, day(2024, 7, 5));
    EXPECT_EQ(stored[0].category, media);
    EXPECT_EQ(stored[0].amountOut, 12.99);
    EXPECT_EQ(recurringColumn(w, "notes"), QStringList{"Streaming service"});
}

// Five recurring transactions left alone since spring; the program starts on 15 June 2024.
struct OverdueFile {
    // Ids of the five records that addOverdue stores, for checking their next dates after
    // approval.
    int gym, rent, phone, salary, tutoring;
};

// With today at 15 June 2024, these records give 13 due occurrences. Gym has 4 (15 March to 15
// June), Rent 3 (1 April to 1 June), Phone 2, Salary 1 (28 May) and Tutoring 3 (1, 8 and 15 June).
// Income is 3,420.55 + 3 × 50 = 3,570.55. Expenses are 4 × 39.90 + 3 × 1,250 + 2 × 45 = 3,999.60.
OverdueFile addOverdue(RunningApp& app) {
    const int housing = app.addCategory("Housing", ctExpense, 0x00D2C8F0, 0x00402040);
    const int sport = app.addCategory("Sport", ctExpense);
    const int phone = app.addCategory("Phone", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    const int lessons = app.addCategory("Lessons", ctIncome);
    BudgetSession& dm = app.dm();
    return {addRecurring(dm, {{2024, 3, 15}, stMonthly, ttExpense, sport, 39.90, "Gym"}),
            addRecurring(dm, {{2024, 4, 1}, stMonthly, ttExpense, housing, 1250, "Rent"}),
            addRecurring(dm, {{2024, 5, 5}, stMonthly, ttExpense, phone, 45, "Phone"}),
            addRecurring(dm, {{2024, 5, 28}, stMonthly, ttIncome, salary, 3420.55, "Salary"}),
            addRecurring(dm, {{2024, 6, 1}, stWeekly, ttIncome, lessons, 50, "Tutoring"})};
}

// The first RunningApp stores the records and closes at the end of its scope. The dialog handler
// is queued before the second start, because the approval dialog opens during that start.
TEST_F(GuiTest, OverdueOnesAreOfferedAtStartAndOnlyTheTickedAreStored) {
    OverdueFile ids;
    {
        RunningApp first;
        ids = addOverdue(first);
    }
    ui::hooks::pushDialog([&](QDialog& d) {
        auto& dialog = static_cast<ApprovalDialog&>(d);
        OccurrenceModel& model = *dialog.model;
        EXPECT_EQ(d.windowTitle(), "Approve Scheduled Transactions");
        EXPECT_EQ(model.rowCount(), 13);
        // Sorted by schedule: the monthly ones, then the weekly lessons, each in date order.
        EXPECT_EQ(model.displayText(0, OccurrenceModel::colSchedule), "Monthly");
        EXPECT_EQ(model.displayText(0, OccurrenceModel::colDate), "3/15/24");
        EXPECT_EQ(model.displayText(12, OccurrenceModel::colSchedule), "Weekly");
        EXPECT_EQ(model.displayText(12, OccurrenceModel::colDate), "6/15/24");
        // Row 1 is the 15 April Gym visit: an expense of 39.90 with an empty income cell.
        EXPECT_EQ(model.displayText(1, OccurrenceModel::colCategory), "Sport");
        EXPECT_EQ(model.displayText(1, OccurrenceModel::colOut), "39.90");
        EXPECT_EQ(model.displayText(1, OccurrenceModel::colIn).trimmed(), "");
        EXPECT_EQ(dialog.laTicked->text(), "13 of 13 ticked: income 3,570.55, expenses 3,999.60");
        // "Select All" follows every tick and so does the sum.
        dialog.ckSelectAll->setChecked(false);
        EXPECT_EQ(dialog.laTicked->text(), "0 of 13 ticked: income 0.00, expenses 0.00");
        dialog.ckSelectAll->setChecked(true);
        const int lastGym = rowOf(model, "Gym", {2024, 6, 15});
        // Rows 0 to 3 are the four Gym dates, so the 15 June visit sits at row 3. Unticking it
        // takes 39.90 off the expenses: 3,999.60 − 39.90 = 3,959.70.
        EXPECT_EQ(lastGym, 3);
        model.setData(model.index(lastGym, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(dialog.laTicked->text(), "12 of 13 ticked: income 3,570.55, expenses 3,959.70");
        saveShot(d, "approval-dialog.png");
        // Every column shows its texts whole.
        for (int c = 0; c < OccurrenceModel::kColumnCount - 1; ++c)
            for (int row = 0; row < model.rowCount(); ++row)
                EXPECT_LT(dialog.lvTransactions->fontMetrics().horizontalAdvance(
                              model.displayText(row, c)),
                          dialog.lvTransactions->columnWidth(c))
                    << row << " " << c;
        child<QPushButton>(d, "btProceed")->click();
        return d.result();
    });
    RunningApp second;
    BudgetSession& dm = second.dm();
    // No dialog left pending shows that the approval dialog really opened during the start.
    EXPECT_EQ(ui::hooks::pendingDialogs(), 0);
    EXPECT_EQ(storedTransactions(dm).size(), 12);
    EXPECT_FALSE(storedTransactions(dm).contains("2024-06-15 39.90 Gym"));
    EXPECT_TRUE(storedTransactions(dm).contains("2024-05-15 39.90 Gym"));
    // Each next date lies after its last approved occurrence.
    EXPECT_EQ(nextDate(dm, ids.gym), QDate(2024, 6, 15));
    EXPECT_EQ(nextDate(dm, ids.rent), QDate(2024, 7, 1));
    EXPECT_EQ(nextDate(dm, ids.phone), QDate(2024, 7, 5));
    EXPECT_EQ(nextDate(dm, ids.salary), QDate(2024, 6, 28));
    EXPECT_EQ(nextDate(dm, ids.tutoring), QDate(2024, 6, 22));
    // The window shows them, the last one added selected, and the new totals.
    MainWindow& w = second.window();
    // June holds five of the stored rows: Rent on the 1st, Phone on the 5th, and the lessons on
    // the 1st, 8th and 15th. The actual income of 150.00 is the three 50.00 lessons.
    EXPECT_EQ(w.grTransactions()->model().rowCount(), 5);
    const RecordTable& table = dm.transactions().table();
    EXPECT_EQ(table.value(u"notes").toString(), "Tutoring");
    EXPECT_EQ(w.sideBar()->paActual->laIncomeValue->text(), "150.00");
    // What June still expects: the salary on the 28th, the lessons on the 22nd and 29th, the
    // gym today.
    EXPECT_EQ(w.sideBar()->paExpected->laIncomeValue->text(), "3,520.55");
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "39.90");
}

// Gym from 15 March gives four due visits, up to 15 June. Cancel stores none of them, leaves the
// next date alone, and keeps the Recurring tab in front.
TEST_F(GuiTest, CancelStoresNothingAndADoubleClickEditsAnOccurrenceFirst) {
    RunningApp app;
    MainWindow& w = app.window();
    const int sport = app.addCategory("Sport", ctExpense);
    const int gym =
        addRecurring(app.dm(), {{2024, 3, 15}, stMonthly, ttExpense, sport, 39.9, "Gym"});
    w.period().markDirty(PeriodController::dvRecurring, true);
    showRecurringTab(w);
    selectRecurring(w, gym);

    ui::hooks::pushDialog([](QDialog& d) {
        EXPECT_EQ(static_cast<ApprovalDialog&>(d).model->rowCount(), 4);
        child<QPushButton>(d, "btCancel")->click();
        return d.result();
    });
    tab(w).acProcess->trigger();
    EXPECT_TRUE(storedTransactions(app.dm()).isEmpty());
    EXPECT_EQ(nextDate(app.dm(), gym), QDate(2024, 3, 15));
    EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabRecurring);

    // The April visit was on the 20th and cost more; only it is approved.
    ui::hooks::pushDialog([](QDialog& d) {
        auto& dialog = static_cast<ApprovalDialog&>(d);
        // The dialog is shown and events are processed so the list has its geometry before
        // visualRect is used.
        dialog.show();
        QApplication::processEvents();
        const int april = rowOf(*dialog.model, "Gym", {2024, 4, 15});
        ui::hooks::pushDialog([](QDialog& editor) {
            EXPECT_EQ(child<QDateEdit>(editor, "edDate")->date(), QDate(2024, 4, 15));
            child<QDateEdit>(editor, "edDate")->setDate({2024, 4, 20});
            child<AmountEdit>(editor, "edAmount")->setValue(45.5);
            child<QPushButton>(editor, "btSave")->click();
            return editor.result();
        });
        QTableView& list = *dialog.lvTransactions;
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                           list.visualRect(dialog.model->index(april, 2)).center());
        // The edited occurrence shows the new date and amount before it is ticked.
        EXPECT_EQ(dialog.model->displayText(april, OccurrenceModel::colDate), "4/20/24");
        EXPECT_EQ(dialog.model->displayText(april, OccurrenceModel::colOut), "45.50");
        // Unticking all and then ticking only April leaves one row, 45.50 of expenses.
        dialog.ckSelectAll->setChecked(false);
        dialog.model->setChecked(april, true);
        EXPECT_EQ(dialog.laTicked->text(), "1 of 4 ticked: income 0.00, expenses 45.50");
        child<QPushButton>(d, "btProceed")->click();
        return d.result();
    });
    tab(w).acProcess->trigger();
    EXPECT_EQ(storedTransactions(app.dm()), QStringList{"2024-04-20 45.50 Gym"});
    // The next date moves on from the edited date; March is skipped for good.
    EXPECT_EQ(nextDate(app.dm(), gym), QDate(2024, 5, 20));
    EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabTransactions);
    // After storing, the window switches to the Transactions tab and the month of the stored
    // transaction.
    EXPECT_EQ(w.period().month(), 202404);
    EXPECT_EQ(columnTexts(w, 4), QStringList{"45.50"});
}

// A held monthly insurance from 1 March counts as due in the tab title. Process stores only one
// occurrence, its next date.
TEST_F(GuiTest, HeldOnesProcessOneAtATimeAndProcessAsTodayAsksFirst) {
    RunningApp app;
    MainWindow& w = app.window();
    const int cover = app.addCategory("Insurance", ctExpense);
    const int insurance = addRecurring(
        app.dm(), {{2024, 3, 1}, stMonthly, ttExpense, cover, 80, "Car insurance", true});
    w.period().markDirty(PeriodController::dvRecurring, true);
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabRecurring), "Recurring (1)");
    showRecurringTab(w);
    selectRecurring(w, insurance);

    tab(w).acProcess->trigger();
    EXPECT_EQ(storedTransactions(app.dm()), QStringList{"2024-03-01 80.00 Car insurance"});
    EXPECT_EQ(nextDate(app.dm(), insurance), QDate(2024, 4, 1));
    // Still overdue, still counted; the window shows the new transaction in its month.
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabRecurring), "Recurring (1)");
    EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabTransactions);
    EXPECT_EQ(w.period().month(), 202403);
    EXPECT_EQ(columnTexts(w, 2), QStringList{"Car insurance"});

    showRecurringTab(w);
    selectRecurring(w, insurance);
    // "No" to the question changes neither the stored rows nor the next date.
    ui::hooks::pushMessageAnswer(QMessageBox::No);
    tab(w).acProcessAsToday->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "Set next schedule as today and process?");
    EXPECT_EQ(storedTransactions(app.dm()).size(), 1);
    EXPECT_EQ(nextDate(app.dm(), insurance), QDate(2024, 4, 1));

    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    // "Yes" stores the occurrence on today, 15 June, and moves the next date one month on, to 15
    // July. With nothing due, the title loses its count.
    tab(w).acProcessAsToday->trigger();
    EXPECT_EQ(storedTransactions(app.dm()).last(), "2024-06-15 80.00 Car insurance");
    EXPECT_EQ(nextDate(app.dm(), insurance), QDate(2024, 7, 15));
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabRecurring), "Recurring");
    EXPECT_EQ(w.period().month(), 202406);
    EXPECT_EQ(w.transactionsTab()->model->displayText(w.grTransactions()->currentIndex().row(), 2),
              "Car insurance");
}

// A held water bill due 1 June, before today, makes "Save && Process" enabled and the default.
// Processing after an edit stores one occurrence with the edited amount and moves the next date to
// 1 July.
TEST_F(GuiTest, SaveAndProcessOnAHeldOneAddsOneOccurrence) {
    RunningApp app;
    MainWindow& w = app.window();
    const int utilities = app.addCategory("Utilities", ctExpense);
    const int water =
        addRecurring(app.dm(), {{2024, 6, 1}, stMonthly, ttExpense, utilities, 30, "Water", true});
    // dvScheduleTotals is marked with the grid so the expected expenses hold the 30.00 before the
    // edit.
    w.period().markDirty(PeriodController::dvRecurring | PeriodController::dvScheduleTotals, true);
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "30.00");
    showRecurringTab(w);
    selectRecurring(w, water);

    ui::hooks::pushDialog([](QDialog& d) {
        auto* process = child<QPushButton>(d, "btSaveAndProcess");
        EXPECT_TRUE(process->isEnabled());
        EXPECT_TRUE(process->isDefault());
        EXPECT_TRUE(child<QCheckBox>(d, "ckScheduleHold")->isChecked());
        child<AmountEdit>(d, "edAmount")->setValue(32.4);
        process->click();
        return d.result();
    });
    tab(w).acEdit->trigger();
    EXPECT_EQ(storedTransactions(app.dm()), QStringList{"2024-06-01 32.40 Water"});
    EXPECT_EQ(nextDate(app.dm(), water), QDate(2024, 7, 1));
    EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabTransactions);
    EXPECT_EQ(columnTexts(w, 2), QStringList{"Water"});
    EXPECT_EQ(w.grTransactions()->currentIndex().row(), 0);
    // Paid: nothing more expected in June, and nothing due on the tab.
    EXPECT_EQ(w.sideBar()->paActual->laExpensesValue->text(), "32.40");
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "0.00");
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabRecurring), "Recurring");
}

// The three bills expect 45 + 60 + 30 = 135.00. After Power is deleted, 75.00 remains and the
// selection goes to Internet, the row after it.
TEST_F(GuiTest, DeleteAsksFirstAndSelectsTheNeighbour) {
    RunningApp app;
    MainWindow& w = app.window();
    const int bills = app.addCategory("Bills", ctExpense);
    addRecurring(app.dm(), {{2024, 6, 20}, stMonthly, ttExpense, bills, 45, "Phone"});
    const int power =
        addRecurring(app.dm(), {{2024, 6, 25}, stMonthly, ttExpense, bills, 60, "Power"});
    const int net =
        addRecurring(app.dm(), {{2024, 6, 28}, stMonthly, ttExpense, bills, 30, "Internet"});
    w.period().markDirty(PeriodController::dvRecurring | PeriodController::dvScheduleTotals, true);
    showRecurringTab(w);
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "135.00");
    selectRecurring(w, power);

    ui::hooks::pushMessageAnswer(QMessageBox::No);
    tab(w).acDelete->trigger();
    // "No" leaves all three rows.
    EXPECT_EQ(ui::hooks::shownMessages().last(), "Delete selected item?");
    EXPECT_EQ(recurringColumn(w, "notes").size(), 3);

    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    // The Delete key on the grid asks the same question as the action, answered "Yes" here.
    QTest::keyClick(tab(w).grSchedule, Qt::Key_Delete);
    EXPECT_EQ(recurringColumn(w, "notes"), (QStringList{"Phone", "Internet"}));
    EXPECT_EQ(tab(w).currentId(), net);
    EXPECT_EQ(w.sideBar()->paExpected->laExpensesValue->text(), "75.00");
}

TEST_F(GuiTest, SearchOnTheRecurringTabAndAnEditThatLeavesIt) {
    RunningApp app;
    MainWindow& w = app.window();
    const int home = app.addCategory("Home", ctExpense);
    const int sport = app.addCategory("Sport", ctExpense);
    const int rent =
        addRecurring(app.dm(), {{2024, 7, 1}, stMonthly, ttExpense, home, 1250, "Rent"});
    addRecurring(app.dm(), {{2024, 7, 3}, stMonthly, ttExpense, sport, 39.9, "Gym"});
    addRecurring(app.dm(), {{2024, 7, 5}, stMonthly, ttExpense, home, 120, "Cleaning"});
    w.period().markDirty(PeriodController::dvRecurring, true);
    showRecurringTab(w);
    QLineEdit* search = tab(w).edSearchSchedule;
    EXPECT_EQ(search->placeholderText(), "Search...");
    w.activateWindow();
    tab(w).grSchedule->setFocus();
    // The Find shortcut moves focus to the search box.
    QTest::keySequence(&w, QKeySequence::Find);
    EXPECT_TRUE(search->hasFocus());

    // Typing into the grid goes on in the search box.
    tab(w).grSchedule->setFocus();
    // Keys typed into the grid go on in the search box. Only Rent (1250) and Cleaning (120) have
    // "12" in their amounts.
    QTest::keyClicks(tab(w).grSchedule, "12");
    EXPECT_EQ(search->text(), "12");
    EXPECT_EQ(recurringColumn(w, "notes"), (QStringList{"Rent", "Cleaning"}));
    // " SPORT " finds Gym under the Sport category, so spaces and letter case do not matter.
    search->setText(" SPORT ");
    EXPECT_EQ(recurringColumn(w, "notes"), QStringList{"Gym"});
    search->setText("home");
    EXPECT_EQ(recurringColumn(w, "notes"), (QStringList{"Rent", "Cleaning"}));

    // A new rent no longer matches: the search goes, the edited row is selected.
    selectRecurring(w, rent);
    // The edit moves Rent to Sport, so it no longer matches "home". The search is cleared so the
    // edited row stays visible and selected.
    ui::hooks::pushDialog([sport](QDialog& d) {
        child<CategoryCombo>(d, "cbCategory")->selectId(sport);
        child<QPushButton>(d, "btSave")->click();
        return d.result();
    });
    tab(w).acEdit->trigger();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(recurringColumn(w, "notes").size(), 3);
    EXPECT_EQ(tab(w).currentId(), rent);
}

TEST_F(GuiTest, TheRecurringGridKeepsItsLayoutAndItsOwnColour) {
    // The first app sets a sort, a column width and a background colour and closes. The second app
    // must read all of them back.
    int notes = -1;
    {
        RunningApp app;
        MainWindow& w = app.window();
        w.resize(760, 640);
        showRecurringTab(w);
        DataGrid& grid = *tab(w).grSchedule;
        notes = grid.model().columnOfField("notes");
        // The sort is saved as "Dtnext", and the second app reads it back as descending by tnext.
        grid.sortByColumn(grid.model().columnOfField("tnext"), Qt::DescendingOrder);
        grid.setColumnWidth(notes, 444);
        ui::hooks::pushDialog([](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(QColor(255, 230, 200));
            d.accept();
            return d.result();
        });
        tab(w).acChangeBackground->trigger();
        EXPECT_EQ(grid.alternateRowColor(), QColor(255, 230, 200));
        // The new colour applies only to the Recurring grid; the Transactions grid keeps the
        // default.
        EXPECT_EQ(w.grTransactions()->alternateRowColor(), ui::kDefaultAlternateRowColor);
        app.close();
        QStringList sort;
        app.storage().readStringList("grSchedule_sort", sort);
        EXPECT_EQ(sort, QStringList{"Dtnext"});
    }
    RunningApp again;
    DataGrid& grid = *tab(again.window()).grSchedule;
    EXPECT_EQ(grid.columnWidth(notes), 444);
    EXPECT_EQ(grid.table().sortField(), "tnext");
    EXPECT_TRUE(grid.table().sortDescending());
    EXPECT_EQ(grid.alternateRowColor(), QColor(255, 230, 200));
}

// Approved occurrences land whole or not at all: the budget file refuses the write.
TEST_F(GuiTest, AFailingWriteStoresNoneOfTheApprovedAndKeepsTheNextDates) {
    // The same daily record is processed twice, once with the file locked and once with it full.
    // Each time, nothing may be stored and the next date must stay.
    enum class Failure { LockedFile, FullDisk };
    for (const Failure failure : {Failure::LockedFile, Failure::FullDisk}) {
        SCOPED_TRACE(failure == Failure::LockedFile ? "locked file" : "full disk");
        // Each pass gets its own home folder and app, so the first failure leaves no trace in the
        // second.
        TempHome home;
        RunningApp app;
        MainWindow& w = app.window();
        SqliteDatabase& db = app.dm().file().database();
        // Long notes over many days: the file must grow by several pages to take them.
        const QByteArray notes(190, 'n');
        // A daily record from 1 March gives 31 + 30 + 31 + 15 = 107 occurrences up to 15 June.
        const int daily =
            addRecurring(app.dm(), {{2024, 3, 1}, stDaily, ttExpense, 0, 2.5, notes.constData()});
        w.period().markDirty(PeriodController::dvRecurring, true);
        showRecurringTab(w);
        selectRecurring(w, daily);

        SqliteDatabase other;
        ui::hooks::pushDialog([&](QDialog& d) {
            EXPECT_EQ(static_cast<ApprovalDialog&>(d).model->rowCount(), 107);
            // What happens between the user's "Proceed" and the write.
            if (failure == Failure::LockedFile) {
                // Another program reads the file and holds it for longer than we wait.
                db.execute("PRAGMA busy_timeout = 50");
                other.open(app.dm().file().fileName(), false);
                other.execute("BEGIN");
                EXPECT_GE(other.queryInt("SELECT count(*) FROM schedule").value_or(0), 1);
            } else {
                // Capping max_page_count at the current page count stops the file from growing, so
                // the write fails as on a full disk.
                db.execute(QStringLiteral("PRAGMA max_page_count = %1")
                               .arg(db.queryInt("PRAGMA page_count").value_or(0)));
            }
            child<QPushButton>(d, "btProceed")->click();
            return d.result();
        });
        tab(w).acProcess->trigger();
        // Ends the other connection's transaction or lifts the page cap, so the checks below can
        // read the file.
        if (failure == Failure::LockedFile)
            other.execute("COMMIT");
        else
            db.execute("PRAGMA max_page_count = 1073741823");

        ASSERT_FALSE(ui::hooks::shownMessages().isEmpty());
        const QString message = ui::hooks::shownMessages().last();
        EXPECT_TRUE(message.startsWith("None of the approved transactions was stored. The "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(failure == Failure::LockedFile ? "is busy" : "is full"))
            << message.toStdString();
        EXPECT_TRUE(storedTransactions(app.dm()).isEmpty());
        EXPECT_EQ(nextDate(app.dm(), daily), QDate(2024, 3, 1));
        EXPECT_EQ(w.mainTabs()->currentIndex(), MainWindow::tabRecurring);
        // SQLite's integrity check must return only "ok" after the failed write.
        EXPECT_EQ(app.dm().file().integrityFindings(), QStringList{"ok"});
    }
}

// Stores nine records of different kinds for screenshots in light and dark palettes. It also
// checks the tab count, the next and end dates, the hold marks, the cell colours and that every
// text fits its column.
TEST_F(GuiTest, ScreenshotsOfTheRecurringTabAndTheEditor) {
    RunningApp app;
    MainWindow& w = app.window();
    const int housing = app.addCategory("Housing", ctExpense, 0x00D2C8F0, 0x00402040);
    const int utilities = app.addCategory("Utilities", ctExpense);
    const int insurance = app.addCategory("Insurance", ctExpense);
    const int sport = app.addCategory("Sport", ctExpense, 0x0080D0FF, 0x00004080);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    const int lessons = app.addCategory("Lessons", ctIncome);
    BudgetSession& dm = app.dm();
    const int rent =
        addRecurring(dm, {{2024, 7, 1}, stMonthly, ttExpense, housing, 1250, "Flat on Elm Street"});
    addRecurring(dm, {{2024, 6, 28}, stMonthly, ttIncome, salary, 3420.55, "Monthly salary"});
    addRecurring(dm, {{2024, 6, 20}, stMonthly, ttExpense, utilities, 96.2, "Electricity"});
    addRecurring(dm, {{2024, 6, 1}, stMonthly, ttExpense, utilities, 30, "Water", true});
    addRecurring(dm, {{2024, 5, 10}, stYearly, ttExpense, insurance, 480, "Car insurance", true});
    addRecurring(dm, {{2024, 6, 22}, stWeekly, ttIncome, lessons, 50, "Piano lessons"});
    addRecurring(dm, {{2024, 6, 18}, stEveryFourWeeks, ttExpense, sport, 39.9, "Gym"});
    // Old parking space ends on 31 December 2023, before its 1 January 2024 start, so it has no
    // next date.
    addRecurring(dm, {{2024, 1, 1},
                      stMonthly,
                      ttExpense,
                      housing,
                      210,
                      "Old parking space",
                      false,
                      {2023, 12, 31}});
    addRecurring(dm, {{2024, 6, 15}, stRandom, ttExpense, utilities, 25, "Chimney sweep"});
    w.period().markDirty(PeriodController::dvRecurring | PeriodController::dvScheduleTotals, true);
    w.resize(1100, 720);
    showRecurringTab(w);
    selectRecurring(w, rent);
    // Held and due: counted on the tab; ended: no next date; "Random": no next date either.
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabRecurring), "Recurring (2)");
    EXPECT_EQ(recurringColumn(w, "tnext"), (QStringList{"7/1/24", "6/28/24", "6/20/24", "6/1/24",
                                                        "5/10/24", "6/22/24", "6/18/24", "", ""}));
    EXPECT_EQ(recurringColumn(w, "tend"),
              (QStringList{"", "", "", "", "", "", "", "12/31/23", ""}));
    EXPECT_EQ(recurringColumn(w, "hold"),
              (QStringList{"", "", "", "\u2713", "\u2713", "", "", "", ""}));
    EXPECT_EQ(recurringColumn(w, "stype").last(), "Random");
    const RecordTableModel& model = *tab(w).model;
    const auto background = [&](int row, const char* field) {
        return model.index(row, model.columnOfField(QString::fromLatin1(field)))
            .data(Qt::BackgroundRole)
            .value<QColor>();
    };
    // Row 3 is Water, held and due. Row 2, Electricity on 20 June, is an expense still due in
    // June. Row 1, the salary on 28 June, is income still due in June.
    EXPECT_EQ(background(3, "notes"), QColor(255, 0, 255));   // held and due
    EXPECT_EQ(background(2, "outflow"), QColor(255, 255, 0)); // an expense still due in June
    EXPECT_EQ(background(1, "inflow"), QColor(0, 255, 0));    // income still due in June
    EXPECT_FALSE(background(0, "outflow").isValid());         // July
    // The ended one in grey.
    EXPECT_EQ(model.index(7, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(127, 127, 127));
    QApplication::processEvents();
    DataGrid& grid = *tab(w).grSchedule;
    // Every text in every row must fit the width of its column.
    for (int c = 0; c < model.columnCount(); ++c)
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(model.displayText(row, c)),
                      grid.columnWidth(c))
                << row << " " << c;
    ASSERT_TRUE(QDir().mkpath(kArtifacts));
    ASSERT_TRUE(w.grab().save(kArtifacts + "/recurring-tab.png"));
    // Under a dark palette the coloured cells keep dark text and the rest stays readable.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(dark);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(kArtifacts + "/recurring-tab-dark.png"));
    QApplication::setPalette(light);

    // The editor is captured and then rejected, so nothing is saved.
    ui::hooks::pushDialog([](QDialog& d) {
        saveShot(d, "recurring-dialog.png");
        return static_cast<int>(QDialog::Rejected);
    });
    tab(w).acEdit->trigger();
}

} // namespace
} // namespace quillory::test
