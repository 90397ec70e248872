/*
 * Builds the editor for one transaction, with a choice of expense, income or refund, a date, a
 * category combo, an amount and notes. load copies a Transaction into the widgets after the
 * session's fixType has run on it. store hands the widget values to the session's
 * transactions().assign, which writes them into the same record. editTransaction chains these: it
 * loads, runs the dialog modally and stores only on Accepted, so a cancelled edit leaves the
 * record as load left it. Only income uses the income category list; expense and refund both use
 * the expense list.
 */
#include "ui/dialogs/transaction_dialog.h"

#include "app/clock.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/kind_mark.h"
#include "ui/widgets/notes_edit.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillory {

using ui::named;

TransactionDialog::TransactionDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_host(host) {
    setObjectName(QStringLiteral("fmTransaction"));
    auto* grid = new QGridLayout(this);
    auto* types = new QHBoxLayout;
    types->addWidget(new KindMark(QColor(0, 255, 0), this));
    m_rbOutFlow = named(new QRadioButton(this), "rbOutFlow");
    m_rbInFlow = named(new QRadioButton(this), "rbInFlow");
    m_rbRefund = named(new QRadioButton(this), "rbRefund");
    m_gbType = new QButtonGroup(this);
    // Each button's id in the group is its transaction type constant, so the idClicked handler
    // below receives the type itself.
    m_gbType->addButton(m_rbOutFlow, ttExpense);
    m_gbType->addButton(m_rbInFlow, ttIncome);
    m_gbType->addButton(m_rbRefund, ttRefund);
    for (QRadioButton* rb : {m_rbOutFlow, m_rbInFlow, m_rbRefund})
        types->addWidget(rb);
    types->addStretch(1);
    grid->addLayout(types, 0, 0, 1, 2);

    m_laDate = named(new QLabel(this), "laDate");
    m_edDate = named(new QDateEdit(this), "edDate");
    m_edDate->setCalendarPopup(true);
    m_laDate->setBuddy(m_edDate);
    m_laSecond = named(new QLabel(this), "laSecond");
    m_cbCategory = named(new CategoryCombo(dm, this), "cbCategory");
    m_laSecond->setBuddy(m_cbCategory);
    m_label4 = named(new QLabel(this), "Label4");
    m_edAmount = named(new AmountEdit(-99999999999999.0, 10000000000000.0, this), "edAmount");
    m_label4->setBuddy(m_edAmount);
    m_label5 = named(new QLabel(this), "Label5");
    m_edNotes = named(new NotesEdit(this), "edNotes");
    m_label5->setBuddy(m_edNotes);
    grid->addWidget(m_laDate, 1, 0);
    grid->addWidget(m_edDate, 1, 1);
    grid->addWidget(m_laSecond, 2, 0);
    grid->addWidget(m_cbCategory, 2, 1);
    grid->addWidget(m_label4, 3, 0);
    grid->addWidget(m_edAmount, 3, 1);
    grid->addWidget(m_label5, 4, 0, Qt::AlignTop);
    grid->addWidget(m_edNotes, 4, 1);
    auto* buttons = new QHBoxLayout;
    m_btSave = named(new QPushButton(this), "btSave");
    m_btCancel = named(new QPushButton(this), "btCancel");
    m_btSave->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_btSave);
    buttons->addWidget(m_btCancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 240);

    // idClicked fires on user clicks only, not on setChecked, so load switches the category list
    // itself through rbClicked.
    connect(m_gbType, &QButtonGroup::idClicked, this, [this](int id) {
        m_cbCategory->switchListType(id == ttIncome ? ctIncome : ctExpense);
    });
    connect(m_btSave, &QPushButton::clicked, this, &TransactionDialog::btSaveClick);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combo's add-new choice is passed on to the host, which gets to create the category.
    connect(m_cbCategory, &CategoryCombo::addNewChosen, this,
            [this] { m_cbCategory->addNewCategory(m_host); });
    connect(m_edAmount, &AmountEdit::enterPressed, this, &TransactionDialog::amountEnter);

    // Each text has a key and an English default; its lambda puts the applied text on its widget
    // whenever translate delivers that key.
    m_texts.add(28001, "Transaction", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(28002, "&Date:", [this](const QString& t) { m_laDate->setText(t); });
    m_texts.add(28003, "&Category:", [this](const QString& t) { m_laSecond->setText(t); });
    m_texts.add(28004, "&Amount:", [this](const QString& t) { m_label4->setText(t); });
    m_texts.add(28005, "&Notes:", [this](const QString& t) { m_label5->setText(t); });
    m_texts.add(28006, "&Save", [this](const QString& t) { m_btSave->setText(t); });
    m_texts.add(28007, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_texts.add(28008, "&Expense", [this](const QString& t) { m_rbOutFlow->setText(t); });
    m_texts.add(28009, "&Income", [this](const QString& t) { m_rbInFlow->setText(t); });
    m_texts.add(28010, "&Refund", [this](const QString& t) { m_rbRefund->setText(t); });
    // All texts are added before this first translate(), so every caption is set before the size
    // is fixed below.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // These defaults apply to a bare dialog; load overwrites both the date and the type.
    m_edDate->setDate(dayNumberToDate(Clock::today()));
    m_rbOutFlow->setChecked(true);
    // The fixed size comes from the layout's hint after the translated captions are in place, so
    // longer texts widen the dialog.
    setFixedSize(sizeHint());
}

TransactionDialog::~TransactionDialog() = default;

// Income and refund are checked explicitly; any other state, including no button checked, counts
// as expense.
int TransactionDialog::selectedType() const {
    if (m_rbInFlow->isChecked())
        return ttIncome;
    if (m_rbRefund->isChecked())
        return ttRefund;
    return ttExpense;
}

// setChecked emits no click signal, so the category list is switched here explicitly.
void TransactionDialog::rbClicked(QRadioButton* button) {
    button->setChecked(true);
    m_cbCategory->switchListType(button == m_rbInFlow ? ctIncome : ctExpense);
}

// A date of 0, or one outside the date edit's range, falls back to today. fixType runs before the
// type is read, so every choice below uses the type it leaves in t.
void TransactionDialog::load(Transaction& t) {
    const QDate date = t.date == 0 ? QDate() : dayNumberToDate(t.date);
    m_edDate->setDate(date.isValid() && date >= m_edDate->minimumDate() &&
                              date <= m_edDate->maximumDate()
                          ? date
                          : dayNumberToDate(Clock::today()));
    m_dm.transactions().fixType(t);
    rbClicked(t.transactionType == ttIncome   ? m_rbInFlow
              : t.transactionType == ttRefund ? m_rbRefund
                                              : m_rbOutFlow);
    const int listType = t.transactionType == ttIncome ? ctIncome : ctExpense;
    // If the category is not in that list, the index is negative, and the first entry is chosen
    // instead.
    m_cbCategory->setCurrentIndex(m_dm.categories().indexOf(listType, t.category));
    if (m_cbCategory->currentIndex() < 0)
        m_cbCategory->setCurrentIndex(0);
    // Income and refunds show amountIn; expenses show amountOut.
    m_edAmount->setValue(
        t.transactionType == ttIncome || t.transactionType == ttRefund ? t.amountIn : t.amountOut);
    m_edNotes->setPlainText(t.notes);
}

void TransactionDialog::store(Transaction& t) const {
    const int type = selectedType();
    // The data module picks the category by its position in the type's list; "Add new..." and
    // nothing selected both mean no category.
    int index = m_cbCategory->currentIndex();
    // The add-new entry is recognized by a negative id in its IdRole data, not by its position in
    // the list.
    if (index >= 0 && m_cbCategory->itemData(index, CategoryCombo::IdRole).toInt() < 0)
        index = -1;
    m_dm.transactions().assign(t, dateToDayNumber(m_edDate->date()), type, index,
                               m_edAmount->value(), m_edNotes->toPlainText());
}

void TransactionDialog::btSaveClick() {
    // interpretText commits typed but unconfirmed text, so value() below sees what the user typed.
    m_edAmount->interpretText();
    // When the host's confirmation declines, the dialog stays open and nothing is stored.
    if (!m_host.confirmAmount(m_edAmount->value(),
                              i18n::text(QStringLiteral("TfmMain"), 29118,
                                         "The transaction amount was not set. Continue?")))
        return;
    accept();
}

// Enter in the amount works like Save; if the dialog stays open, focus moves on to the category.
void TransactionDialog::amountEnter() {
    m_btSave->click();
    m_cbCategory->setFocus();
}

// store runs only when the dialog was accepted; cancelling returns false with t as load left it.
bool TransactionDialog::editTransaction(BudgetSession& dm, ICategoryHost& host, Transaction& t,
                                        QWidget* parent) {
    TransactionDialog dialog(dm, host, parent);
    dialog.load(t);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.store(t);
    return true;
}

} // namespace quillory
