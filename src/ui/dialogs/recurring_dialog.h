#pragma once
// RecurringDialog: the editor of one recurring transaction. It never touches the budget file:
// the caller stores what the user saved, and processes it after "Save && Process".

#include "i18n/translator.h"
#include "model/transaction.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quillory {

class AmountEdit;
class BudgetSession;
class CategoryCombo;
class ICategoryHost;

class RecurringDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The dialog results: saved, cancelled, saved to be processed at once.
    enum Result { Saved = 1, Cancelled = 2, SavedToProcess = 6 };

    RecurringDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent = nullptr);
    ~RecurringDialog() override;

    // Shows the editor for s: Saved or SavedToProcess (s then holds the edited values), or
    // Cancelled (s unchanged).
    static int editRecurring(BudgetSession& dm, ICategoryHost& host, RecurringTransaction& s,
                             QWidget* parent = nullptr);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmSchedule";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

    void load(const RecurringTransaction& s);
    // The record as the dialog holds it.
    void store(RecurringTransaction& s) const;
    // Checks the type's radio button and switches the category list, even when it is checked.
    void rbClicked(QRadioButton* button);

private:
    // "Save && Process" only for a start date up to today and not after the end date.
    void updateSaveAndProcess();
    void endDateToggled(bool checked);
    void save(int result);

    BudgetSession& m_dm;
    ICategoryHost& m_host;
    QRadioButton* m_rbOutFlow;
    QRadioButton* m_rbInFlow;
    QButtonGroup* m_gbType;
    QLabel* m_laDate;
    QDateEdit* m_edDate;
    QPushButton* m_btToday;
    QLabel* m_label1;
    QCheckBox* m_ckEndDate;
    QDateEdit* m_edDateEnd;
    QLabel* m_label2;
    QLabel* m_laScheduleType;
    QComboBox* m_cbScheduleType;
    QLabel* m_laSecond;
    CategoryCombo* m_cbCategory;
    QLabel* m_label5;
    QPlainTextEdit* m_edNotes;
    QLabel* m_label4;
    AmountEdit* m_edAmount;
    QCheckBox* m_ckScheduleHold;
    QPushButton* m_btSaveAndProcess;
    QPushButton* m_btSave;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
