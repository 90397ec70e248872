/*
 * Builds and runs the editor for one recurring transaction. The constructor lays out the widgets,
 * fills the schedule list from the session's recurrence types, wires the signals and applies the
 * translated texts. editRecurring then drives the fixed order: load copies a record into the
 * widgets, the dialog runs, and store writes the widgets back only when the result is Saved or
 * SavedToProcess. updateSaveAndProcess runs after each change to the start or end date and after
 * load, so the default button always follows the dates.
 */
#include "ui/dialogs/recurring_dialog.h"

#include "app/clock.h"
#include "budget/recurrence.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/kind_mark.h"
#include "ui/widgets/notes_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace quillory {

using ui::named;

namespace {

// Converts the clock's day number for today into a QDate; the default for the start and end dates,
// and the upper bound the end date is clamped to.
QDate today() {
    return dayNumberToDate(Clock::today());
}
} // namespace

RecurringDialog::RecurringDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_host(host) {
    setObjectName(QStringLiteral("fmSchedule"));
    auto* grid = new QGridLayout(this);
    auto* types = new QHBoxLayout;
    types->addWidget(new KindMark(QColor(0, 255, 255), this));
    m_rbOutFlow = named(new QRadioButton(this), "rbOutFlow");
    m_rbInFlow = named(new QRadioButton(this), "rbInFlow");
    m_gbType = new QButtonGroup(this);
    // The button ids are the transaction type constants, so the idClicked handler below can map
    // the clicked id straight to a category list.
    m_gbType->addButton(m_rbOutFlow, ttExpense);
    m_gbType->addButton(m_rbInFlow, ttIncome);
    types->addWidget(m_rbOutFlow);
    types->addWidget(m_rbInFlow);
    types->addStretch(1);
    grid->addLayout(types, 0, 0, 1, 2);

    m_laDate = named(new QLabel(this), "laDate");
    m_edDate = named(new QDateEdit(this), "edDate");
    m_edDate->setCalendarPopup(true);
    m_laDate->setBuddy(m_edDate);
    // Fills the start date with today.
    m_btToday = named(new QPushButton(this), "SpeedButton1");
    m_btToday->setAutoDefault(false);
    auto* start = new QHBoxLayout;
    start->addWidget(m_edDate, 1);
    start->addWidget(m_btToday);

    m_label1 = named(new QLabel(this), "Label1");
    m_ckEndDate = named(new QCheckBox(this), "ckEndDate");
    m_label1->setBuddy(m_ckEndDate);
    m_edDateEnd = named(new QDateEdit(this), "edDateEnd");
    m_edDateEnd->setCalendarPopup(true);
    m_label2 = named(new QLabel(this), "Label2");
    // The "no end date" label is drawn disabled and stands in the end date edit's place while the
    // end date box is unchecked.
    m_label2->setEnabled(false);
    auto* end = new QHBoxLayout;
    end->addWidget(m_ckEndDate);
    end->addWidget(m_edDateEnd, 1);
    end->addWidget(m_label2, 1);

    m_laScheduleType = named(new QLabel(this), "laScheduleType");
    m_cbScheduleType = named(new QComboBox(this), "cbScheduleType");
    m_cbScheduleType->setMaxVisibleItems(12);
    m_laScheduleType->setBuddy(m_cbScheduleType);
    m_laSecond = named(new QLabel(this), "laSecond");
    m_cbCategory = named(new CategoryCombo(dm, this), "cbCategory");
    m_laSecond->setBuddy(m_cbCategory);
    m_label4 = named(new QLabel(this), "Label4");
    m_edAmount = named(new AmountEdit(-9999999999999.0, 10000000000000.0, this), "edAmount");
    m_label4->setBuddy(m_edAmount);
    m_label5 = named(new QLabel(this), "Label5");
    m_edNotes = named(new NotesEdit(this), "edNotes");
    m_label5->setBuddy(m_edNotes);
    m_ckScheduleHold = named(new QCheckBox(this), "ckScheduleHold");

    grid->addWidget(m_laDate, 1, 0);
    grid->addLayout(start, 1, 1);
    grid->addWidget(m_label1, 2, 0);
    grid->addLayout(end, 2, 1);
    grid->addWidget(m_laScheduleType, 3, 0);
    grid->addWidget(m_cbScheduleType, 3, 1);
    grid->addWidget(m_laSecond, 4, 0);
    grid->addWidget(m_cbCategory, 4, 1);
    grid->addWidget(m_label4, 5, 0);
    grid->addWidget(m_edAmount, 5, 1);
    grid->addWidget(m_label5, 6, 0, Qt::AlignTop);
    grid->addWidget(m_edNotes, 6, 1);
    grid->addWidget(m_ckScheduleHold, 7, 1);
    auto* buttons = new QHBoxLayout;
    m_btSaveAndProcess = named(new QPushButton(this), "btSaveAndProcess");
    m_btSave = named(new QPushButton(this), "btSave");
    m_btCancel = named(new QPushButton(this), "btCancel");
    buttons->addStretch(1);
    buttons->addWidget(m_btSaveAndProcess);
    buttons->addWidget(m_btSave);
    buttons->addWidget(m_btCancel);
    grid->addLayout(buttons, 8, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 280);

    // The combo positions follow the order of this list: load maps a stored recurrence type to a
    // position, and store passes the chosen position back to assign.
    for (const QString& name : dm.recurring().recurrenceTypes().recurrenceTypes())
        m_cbScheduleType->addItem(name);

    // idClicked fires only for user clicks, so programmatic checks, as in load, go through
    // rbClicked to switch the category list.
    connect(m_gbType, &QButtonGroup::idClicked, this, [this](int id) {
        m_cbCategory->switchListType(id == ttIncome ? ctIncome : ctExpense);
    });
    connect(m_edDate, &QDateEdit::dateChanged, this, &RecurringDialog::updateSaveAndProcess);
    connect(m_edDateEnd, &QDateEdit::dateChanged, this, &RecurringDialog::updateSaveAndProcess);
    connect(m_btToday, &QPushButton::clicked, this, [this] {
        m_edDate->setDate(today());
        updateSaveAndProcess();
    });
    connect(m_ckEndDate, &QCheckBox::toggled, this, &RecurringDialog::endDateToggled);
    connect(m_btSave, &QPushButton::clicked, this, [this] { save(Saved); });
    connect(m_btSaveAndProcess, &QPushButton::clicked, this, [this] { save(SavedToProcess); });
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cbCategory, &CategoryCombo::addNewChosen, this,
            [this] { m_cbCategory->addNewCategory(m_host); });
    // Enter in the amount saves as the default button would.
    connect(m_edAmount, &AmountEdit::enterPressed, this,
            [this] { (m_btSaveAndProcess->isEnabled() ? m_btSaveAndProcess : m_btSave)->click(); });

    // Each entry pairs a text key with its English default and the setter that shows it;
    // translate(key, value) later replaces the text through the same setter.
    m_texts.add(27001, "Recurring Transaction", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(27002, "Start &Date:", [this](const QString& t) { m_laDate->setText(t); });
    m_texts.add(27003, "&Category:", [this](const QString& t) { m_laSecond->setText(t); });
    m_texts.add(27004, "&Amount:", [this](const QString& t) { m_label4->setText(t); });
    m_texts.add(27005, "&Notes:", [this](const QString& t) { m_label5->setText(t); });
    m_texts.add(27006, "Sched&ule:", [this](const QString& t) { m_laScheduleType->setText(t); });
    m_texts.add(27007, "End Date:", [this](const QString& t) { m_label1->setText(t); });
    m_texts.add(27008, "no end date", [this](const QString& t) { m_label2->setText(t); });
    m_texts.add(27009, "Today", [this](const QString& t) { m_btToday->setText(t); });
    m_texts.add(27010, "&Save", [this](const QString& t) { m_btSave->setText(t); });
    m_texts.add(27011, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_texts.add(27012, "&Expense", [this](const QString& t) { m_rbOutFlow->setText(t); });
    m_texts.add(27013, "&Income", [this](const QString& t) { m_rbInFlow->setText(t); });
    m_texts.add(27014, "Hold until confirmed",
                [this](const QString& t) { m_ckScheduleHold->setText(t); });
    m_texts.add(27015, "Enabled for schedules until today",
                [this](const QString& t) { m_btSaveAndProcess->setToolTip(t); });
    m_texts.add(27016, "Save && &Process",
                [this](const QString& t) { m_btSaveAndProcess->setText(t); });
    // The registration is made after every text is in the table, so this first translate reaches
    // all of them.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // New dialogs start on today with no end date and as an expense; load overrides all of this
    // for an existing record.
    m_edDate->setDate(today());
    m_edDateEnd->setDate(today());
    m_edDateEnd->hide();
    m_rbOutFlow->setChecked(true);
    // Sized after translation so the fixed size fits the texts in the current language.
    setFixedSize(sizeHint());
}

RecurringDialog::~RecurringDialog() = default;

void RecurringDialog::rbClicked(QRadioButton* button) {
    // Sets the check even when the button is already checked, and switches the category list
    // because a programmatic check emits no idClicked.
    button->setChecked(true);
    m_cbCategory->switchListType(button == m_rbInFlow ? ctIncome : ctExpense);
}

void RecurringDialog::load(const RecurringTransaction& s) {
    // A stored date of 0 means none and gives an invalid QDate, which falls back to today; an
    // invalid day number would also fall back.
    const QDate date = s.date == 0 ? QDate() : dayNumberToDate(s.date);
    m_edDate->setDate(date.isValid() ? date : today());
    const QDate endDate = s.endDate == 0 ? QDate() : dayNumberToDate(s.endDate);
    {
        // Blocked so endDateToggled does not run here; the end date and the visibility of the edit
        // and its label are set directly below instead.
        const QSignalBlocker block(m_ckEndDate);
        m_ckEndDate->setChecked(endDate.isValid());
    }
    m_edDateEnd->setDate(endDate.isValid() ? endDate : today());
    m_edDateEnd->setVisible(endDate.isValid());
    m_label2->setVisible(!endDate.isValid());

    // There is no refund type: a stored refund opens as an expense, with its amount.
    const int type = s.transactionType == ttIncome ? ttIncome : ttExpense;
    rbClicked(type == ttIncome ? m_rbInFlow : m_rbOutFlow);
    // indexOf looks the stored category up in the list of the chosen type; a category not found
    // there leaves the combo on its first row.
    m_cbCategory->setCurrentIndex(m_dm.categories().indexOf(type, s.category));
    if (m_cbCategory->currentIndex() < 0)
        m_cbCategory->setCurrentIndex(0);
    // A refund shows its amountIn even though it opens as an expense; every other type apart from
    // income shows amountOut.
    m_edAmount->setValue(
        s.transactionType == ttIncome || s.transactionType == ttRefund ? s.amountIn : s.amountOut);
    m_edNotes->setPlainText(s.notes);
    m_ckScheduleHold->setChecked(s.hold);
    // A recurrence type not found in the list falls back to the position of the monthly schedule.
    int position = getRecurringIndexById(s.recurrenceType);
    if (position < 0)
        position = getRecurringIndexById(stMonthly);
    m_cbScheduleType->setCurrentIndex(position);
    updateSaveAndProcess();
}

void RecurringDialog::store(RecurringTransaction& s) const {
    const int type = m_rbInFlow->isChecked() ? ttIncome : ttExpense;
    // "Add new..." and nothing selected both mean no category.
    int index = m_cbCategory->currentIndex();
    // Rows whose id role is negative, such as "Add new...", are sent as -1, the same as no
    // selection.
    if (index >= 0 && m_cbCategory->itemData(index, CategoryCombo::IdRole).toInt() < 0)
        index = -1;
    // An unchecked end date is stored as 0, the same "none" value that load reads back.
    const DayNumber endDate = m_ckEndDate->isChecked() ? dateToDayNumber(m_edDateEnd->date()) : 0;
    m_dm.recurring().assign(s, dateToDayNumber(m_edDate->date()), endDate, type,
                            m_cbScheduleType->currentIndex(), index, m_edAmount->value(),
                            m_edNotes->toPlainText(), m_ckScheduleHold->isChecked());
}

void RecurringDialog::updateSaveAndProcess() {
    const QDate start = m_edDate->date();
    // Example: a start three days ago with no end date enables the button and makes it the
    // default; a start tomorrow, or a checked end date five days ago with that same start,
    // disables it and makes Save the default.
    const bool enabled =
        start <= today() && (!m_ckEndDate->isChecked() || start <= m_edDateEnd->date());
    m_btSaveAndProcess->setEnabled(enabled);
    m_btSaveAndProcess->setDefault(enabled);
    m_btSave->setDefault(!enabled);
}

void RecurringDialog::endDateToggled(bool checked) {
    // Checking the box with an end date later than today pulls it back to today; the blocker keeps
    // dateChanged from running updateSaveAndProcess during this reset.
    if (checked && m_edDateEnd->date() > today()) {
        const QSignalBlocker block(m_edDateEnd);
        m_edDateEnd->setDate(today());
    }
    m_edDateEnd->setVisible(checked);
    m_label2->setVisible(!checked);
}

void RecurringDialog::save(int result) {
    // Commits any text still being typed in the amount before its value is read.
    m_edAmount->interpretText();
    // When the host declines the amount the dialog stays open with nothing saved.
    if (!m_host.confirmAmount(m_edAmount->value(),
                              mainText(29117, "The recurring amount was not set. Continue?")))
        return;
    // Ends exec with this result, Saved or SavedToProcess, which editRecurring then checks.
    done(result);
}

int RecurringDialog::editRecurring(BudgetSession& dm, ICategoryHost& host, RecurringTransaction& s,
                                   QWidget* parent) {
    RecurringDialog dialog(dm, host, parent);
    dialog.load(s);
    const int result = ui::execDialog(dialog);
    // Any other result, including a plain reject or closing the window, counts as Cancelled and
    // leaves s untouched, because store runs only after this check.
    if (result != Saved && result != SavedToProcess)
        return Cancelled;
    dialog.store(s);
    return result;
}

} // namespace quillory
