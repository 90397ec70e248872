#pragma once
// TransactionDialog: the editor of one transaction. It never touches the budget file: the caller
// stores what the user saved.

#include "i18n/translator.h"
#include "model/transaction.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quillory {

class BudgetSession;
class ICategoryHost;
class AmountEdit;
class CategoryCombo;

class TransactionDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    TransactionDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent = nullptr);
    ~TransactionDialog() override;

    // Shows the editor for T; true when the user saved, and T then holds the edited values.
    static bool editTransaction(BudgetSession& dm, ICategoryHost& host, Transaction& t,
                                QWidget* parent = nullptr);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmTransaction";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

    // Checks the radio button of list type tag and switches the category list, even when it is
    // checked already.
    void rbClicked(QRadioButton* button);
    void load(Transaction& t);
    // The record as the dialog holds it.
    void store(Transaction& t) const;
    int selectedType() const;

private:
    void btSaveClick();
    void amountEnter();

    BudgetSession& m_dm;
    ICategoryHost& m_host;
    QRadioButton* m_rbOutFlow;
    QRadioButton* m_rbInFlow;
    QRadioButton* m_rbRefund;
    QButtonGroup* m_gbType;
    QLabel* m_laDate;
    QDateEdit* m_edDate;
    QLabel* m_laSecond;
    CategoryCombo* m_cbCategory;
    QLabel* m_label5;
    QPlainTextEdit* m_edNotes;
    QLabel* m_label4;
    AmountEdit* m_edAmount;
    QPushButton* m_btSave;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
