#pragma once
// TfmTransaction: the editor of one transaction. It never touches the budget file: the caller
// stores what the user saved.

#include "db/business_model.h"
#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <array>
#include <memory>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quillory {

class Tdm;
class ICategoryHost;
class TAmountEdit;
class TCategoryCombo;

class TfmTransaction final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    TfmTransaction(Tdm& dm, ICategoryHost& host, QWidget* parent = nullptr);
    ~TfmTransaction() override;

    // Shows the editor for T; true when the user saved, and T then holds the edited values.
    static bool EditTransaction(Tdm& dm, ICategoryHost& host, TTransaction& T,
                                QWidget* parent = nullptr);

    void Translate(quint16 iKey, const QString& value) override { FTexts.Apply(iKey, value); }
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmTransaction"); }
    void PostTranslate() override {}

    // Checks the radio button of list type tag and switches the category list, even when it is
    // checked already.
    void rbClicked(QRadioButton* button);
    void Load(TTransaction& T);
    // The record as the dialog holds it.
    void Store(TTransaction& T) const;
    int SelectedType() const;

private:
    void TypeSwitched(int listType);
    void btSaveClick();
    void CategoryAddNew();
    void AmountEnter();

    Tdm& FDm;
    ICategoryHost& FHost;
    QRadioButton* rbOutFlow;
    QRadioButton* rbInFlow;
    QRadioButton* rbRefund;
    QButtonGroup* gbType;
    QLabel* laDate;
    QDateEdit* edDate;
    QLabel* laSecond;
    TCategoryCombo* cbCategory;
    QLabel* Label5;
    QPlainTextEdit* edNotes;
    QLabel* Label4;
    TAmountEdit* edAmount;
    QPushButton* btSave;
    QPushButton* btCancel;
    std::array<int, 4> lastItemIndex{};
    int lastItemType = 0;
    ui::TTextTable FTexts;
    std::unique_ptr<i18n::TTranslatorRegistration> FTranslation;
};

} // namespace quillory
