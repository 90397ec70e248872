/*
 * Builds and runs the modal editor for a single transaction. EditTransaction creates the dialog on
 * the stack, Load copies a TTransaction into the widgets, and Store writes them back through the
 * data module only when the dialog was accepted. Picking a type radio button reloads the category
 * combo with the income or the expense list, and lastItemIndex with lastItemType keep a separate
 * selection for each list across those switches. Adding a new category and confirming a missing
 * amount are handed to the ICategoryHost, which this dialog does not implement itself.
 */
#include "ui/transaction.h"

#include "app/clock.h"
#include "db/data_module.h"
#include "i18n/texts.h"
#include "ui/amount_edit.h"
#include "ui/category_combo.h"
#include "ui/dialog_hooks.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillory {

namespace {
// Upper bound on the notes text, enforced in the textChanged handler in the constructor.
constexpr int kNotesLength = 198;

// Sets the object name and returns the same pointer, so a widget can be created, named and
// assigned in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The small rounded square that tells a transaction from a recurring one.
class TKindMark final : public QWidget {
public:
    TKindMark(QColor color, QWidget* parent) : QWidget(parent), FColor(color) {
        setFixedSize(14, 14);
    }

protected:
    // The rect is inset by half a pixel so the one-pixel border, drawn 1.5 times darker than the
    // fill, lands fully inside the 14 by 14 widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(FColor.darker(150));
        painter.setBrush(FColor);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    QColor FColor;
};
} // namespace

TfmTransaction::TfmTransaction(Tdm& dm, ICategoryHost& host, QWidget* parent)
    : QDialog(parent), FDm(dm), FHost(host) {
    setObjectName(QStringLiteral("fmTransaction"));
    auto* grid = new QGridLayout(this);
    auto* types = new QHBoxLayout;
    // The green mark sits at the start of the type row, before the three radio buttons.
    types->addWidget(new TKindMark(QColor(0, 255, 0), this));
    rbOutFlow = Named(new QRadioButton(this), "rbOutFlow");
    rbInFlow = Named(new QRadioButton(this), "rbInFlow");
    rbRefund = Named(new QRadioButton(this), "rbRefund");
    gbType = new QButtonGroup(this);
    // Button ids are the transaction types, so idClicked delivers ttExpense, ttIncome or ttRefund
    // directly.
    gbType->addButton(rbOutFlow, ttExpense);
    gbType->addButton(rbInFlow, ttIncome);
    gbType->addButton(rbRefund, ttRefund);
    for (QRadioButton* rb : {rbOutFlow, rbInFlow, rbRefund})
        types->addWidget(rb);
    types->addStretch(1);
    grid->addLayout(types, 0, 0, 1, 2);

    laDate = Named(new QLabel(this), "laDate");
    edDate = Named(new QDateEdit(this), "edDate");
    edDate->setCalendarPopup(true);
    laDate->setBuddy(edDate);
    laSecond = Named(new QLabel(this), "laSecond");
    cbCategory = Named(new TCategoryCombo(dm, this), "cbCategory");
    laSecond->setBuddy(cbCategory);
    Label4 = Named(new QLabel(this), "Label4");
    edAmount = Named(new TAmountEdit(-99999999999999.0, 10000000000000.0, this), "edAmount");
    Label4->setBuddy(edAmount);
    Label5 = Named(new QLabel(this), "Label5");
    edNotes = Named(new QPlainTextEdit(this), "edNotes");
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edNotes->setTabChangesFocus(true);
    // Four text lines plus 10 pixels of frame; with a line spacing of 16 the box is 74 pixels
    // high.
    edNotes->setFixedHeight(edNotes->fontMetrics().lineSpacing() * 4 + 10);
    Label5->setBuddy(edNotes);
    grid->addWidget(laDate, 1, 0);
    grid->addWidget(edDate, 1, 1);
    grid->addWidget(laSecond, 2, 0);
    grid->addWidget(cbCategory, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(edAmount, 3, 1);
    grid->addWidget(Label5, 4, 0, Qt::AlignTop);
    grid->addWidget(edNotes, 4, 1);
    auto* buttons = new QHBoxLayout;
    btSave = Named(new QPushButton(this), "btSave");
    btCancel = Named(new QPushButton(this), "btCancel");
    btSave->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 240);

    // Only income uses the income category list; both expense and refund map to the expense list.
    connect(gbType, &QButtonGroup::idClicked, this,
            [this](int id) { TypeSwitched(id == ttIncome ? ctIncome : ctExpense); });
    connect(btSave, &QPushButton::clicked, this, &TfmTransaction::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbCategory, &TCategoryCombo::AddNewChosen, this, &TfmTransaction::CategoryAddNew);
    connect(edAmount, &TAmountEdit::EnterPressed, this, &TfmTransaction::AmountEnter);
    // The blocker stops setPlainText from firing textChanged again and re-entering this handler;
    // the cursor is then moved to the end because replacing the text resets it. Pasting 250
    // characters, for example, leaves the text cut by CutText to the 198 limit.
    connect(edNotes, &QPlainTextEdit::textChanged, this, [this] {
        // The notes column holds 198 characters.
        const QString text = edNotes->toPlainText();
        if (text.size() > kNotesLength) {
            const QSignalBlocker block(edNotes);
            edNotes->setPlainText(CutText(text, kNotesLength));
            edNotes->moveCursor(QTextCursor::End);
        }
    });

    // Each Add shows the English text at once; the translator call below then replaces any id it
    // has a translation for.
    FTexts.Add(28001, "Transaction", [this](const QString& t) { setWindowTitle(t); });
    FTexts.Add(28002, "&Date:", [this](const QString& t) { laDate->setText(t); });
    FTexts.Add(28003, "&Category:", [this](const QString& t) { laSecond->setText(t); });
    FTexts.Add(28004, "&Amount:", [this](const QString& t) { Label4->setText(t); });
    FTexts.Add(28005, "&Notes:", [this](const QString& t) { Label5->setText(t); });
    FTexts.Add(28006, "&Save", [this](const QString& t) { btSave->setText(t); });
    FTexts.Add(28007, "Cancel", [this](const QString& t) { btCancel->setText(t); });
    FTexts.Add(28008, "&Expense", [this](const QString& t) { rbOutFlow->setText(t); });
    FTexts.Add(28009, "&Income", [this](const QString& t) { rbInFlow->setText(t); });
    FTexts.Add(28010, "&Refund", [this](const QString& t) { rbRefund->setText(t); });
    // Registered after every text entry exists, so Translate finds all ten ids.
    FTranslation = std::make_unique<i18n::TTranslatorRegistration>(i18n::GetTranslator(), *this);
    FTranslation->Translate();
    edDate->setDate(DayNumberToDate(TClock::Today()));
    // setChecked does not emit idClicked, so the category list is not switched here; Load does
    // that through rbClicked.
    rbOutFlow->setChecked(true);
    // Taken after the texts are set, so the fixed size fits the final, possibly translated,
    // labels.
    setFixedSize(sizeHint());
}

TfmTransaction::~TfmTransaction() = default;

// Neither income nor refund checked falls back to expense.
int TfmTransaction::SelectedType() const {
    if (rbInFlow->isChecked())
        return ttIncome;
    if (rbRefund->isChecked())
        return ttRefund;
    return ttExpense;
}

void TfmTransaction::rbClicked(QRadioButton* button) {
    button->setChecked(true);
    TypeSwitched(button == rbInFlow ? ctIncome : ctExpense);
}

void TfmTransaction::TypeSwitched(int listType) {
    // The selection is remembered under the new type and read back under the old one: going
    // from income to expense and back so returns to the income category chosen before.
    lastItemIndex[static_cast<std::size_t>(listType)] = cbCategory->currentIndex();
    cbCategory->LoadList(listType);
    // A negative stored index (nothing was selected) is clamped to the first entry below; the
    // index is only applied when LoadList left the combo without a selection and the list is long
    // enough.
    int index = lastItemType == 0 ? 0 : lastItemIndex[static_cast<std::size_t>(lastItemType)];
    if (index < 0)
        index = 0;
    lastItemType = listType;
    if (index < cbCategory->count() && cbCategory->currentIndex() < 0)
        cbCategory->setCurrentIndex(index);
}

void TfmTransaction::Load(TTransaction& T) {
    // A zero day number, or a date outside the editor's range, is shown as today instead.
    const QDate date = T.Date == 0 ? QDate() : DayNumberToDate(T.Date);
    edDate->setDate(date.isValid() && date >= edDate->minimumDate() && date <= edDate->maximumDate()
                        ? date
                        : DayNumberToDate(TClock::Today()));
    // Normalised before the type is read below, so the radio button, category list and amount
    // field all agree on it.
    FDm.FixTransactionType(T);
    // rbClicked switches the category list first, so GetCategoryIndex below is resolved against
    // the list the combo now holds.
    rbClicked(T.TransactionType == ttIncome   ? rbInFlow
              : T.TransactionType == ttRefund ? rbRefund
                                              : rbOutFlow);
    const int listType = T.TransactionType == ttIncome ? ctIncome : ctExpense;
    cbCategory->setCurrentIndex(FDm.GetCategoryIndex(listType, T.Category));
    if (cbCategory->currentIndex() < 0)
        cbCategory->setCurrentIndex(0);
    // Income and refunds are shown from AmountIn, expenses from AmountOut; a refund of 12.50
    // stored in AmountIn shows 12.50.
    edAmount->setValue(
        T.TransactionType == ttIncome || T.TransactionType == ttRefund ? T.AmountIn : T.AmountOut);
    edNotes->setPlainText(T.Notes);
}

void TfmTransaction::Store(TTransaction& T) const {
    const int type = SelectedType();
    // The data module picks the category by its position in the type's list; "Add new..." and
    // nothing selected both mean no category.
    int index = cbCategory->currentIndex();
    if (index >= 0 && cbCategory->itemData(index, TCategoryCombo::IdRole).toInt() < 0)
        index = -1;
    FDm.AssignTransaction(T, DateToDayNumber(edDate->date()), type, index, edAmount->value(),
                          edNotes->toPlainText());
}

void TfmTransaction::btSaveClick() {
    // The text in the amount editor is interpreted first so the check below sees the value as
    // typed.
    edAmount->interpretText();
    // When the host declines, the dialog stays open for the user to correct the amount.
    if (!FHost.ConfirmAmount(edAmount->value(),
                             i18n::Text(QStringLiteral("TfmMain"), 29118,
                                        "The transaction amount was not set. Continue?")))
        return;
    accept();
}

// Save runs first; if it was refused the dialog is still open and the focus moves on to the
// category.
void TfmTransaction::AmountEnter() {
    btSave->click();
    cbCategory->setFocus();
}

void TfmTransaction::CategoryAddNew() {
    const int listType = cbCategory->ListType();
    const int previous = cbCategory->LastFirstItemIndex();
    const int id = FHost.AddCategory(listType);
    // A zero or negative id means no category was added; the earlier selection is restored unless
    // it is out of range or the last entry, so with 5 entries a previous index of 4 falls back to
    // 0.
    if (id <= 0) {
        cbCategory->setCurrentIndex(previous >= 0 && previous < cbCategory->count() - 1 ? previous
                                                                                        : 0);
        return;
    }
    // All combos are refreshed before this one is reset to select the new id.
    FHost.RefreshAllCombos(cbCategory, id);
    cbCategory->ResetCategoryCombo(listType, id, 0);
}

bool TfmTransaction::EditTransaction(Tdm& dm, ICategoryHost& host, TTransaction& T,
                                     QWidget* parent) {
    TfmTransaction dialog(dm, host, parent);
    dialog.Load(T);
    // Store runs only on Accepted, so a cancelled dialog writes no edited values into T.
    if (ui::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.Store(T);
    return true;
}

} // namespace quillory
