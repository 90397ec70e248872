#pragma once
// ApprovalDialog: "Approve Scheduled Transactions", the list of due occurrences the user ticks,
// edits and proceeds with; DialogApprover offers it to the recurring engine as its approver.

#include "budget/approver.h"
#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace quillory {

class BudgetSession;
class ICategoryHost;
class OccurrenceModel;

class ApprovalDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    ApprovalDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent = nullptr);
    ~ApprovalDialog() override;

    // Fills the list, every occurrence ticked, and sizes the columns to their contents.
    void setOccurrences(std::vector<Transaction> occurrences);
    // The ticked occurrences in list order, as the user left them.
    std::vector<Transaction> approved() const;
    // The transaction editor on the occurrence of row; the row shows what was saved.
    void editOccurrence(int row);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmApproveTransactions";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override { showTicked(); }

    OccurrenceModel* model = nullptr;
    QTableView* lvTransactions = nullptr;
    QLabel* laTicked = nullptr;
    QCheckBox* ckSelectAll = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTicked();
    void fitColumns();

    BudgetSession& m_dm;
    ICategoryHost& m_host;
    QString m_tickedText;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

// The approver of the window: the offered occurrences in an ApprovalDialog.
class DialogApprover final : public IApprover {
public:
    DialogApprover(BudgetSession& dm, ICategoryHost& host, QWidget* parent)
        : m_dm(dm), m_host(host), m_parent(parent) {}
    std::optional<std::vector<Transaction>> approve(std::vector<Transaction> offered) override;

private:
    BudgetSession& m_dm;
    ICategoryHost& m_host;
    QWidget* m_parent;
};

} // namespace quillory
