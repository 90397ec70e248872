#pragma once
// ReplaceCategoryDialog: asks which category takes over the transactions and recurring
// transactions of a category about to be deleted. "Unknown" (id 0) leaves them
// without a category; the category itself can never be its own replacement.

#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace quillory {

class BudgetSession;
class CategoryCombo;
class ICategoryHost;

class ReplaceCategoryDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmReplaceDeletingCategory";

    ReplaceCategoryDialog(BudgetSession& dm, ICategoryHost& host, int catid,
                          QWidget* parent = nullptr);
    ~ReplaceCategoryDialog() override;

    // ReplaceDeletingCategory: true with newcatid set to the chosen replacement (0 for
    // "Unknown") when the user confirmed; false when cancelled or nothing was chosen.
    static bool replaceDeletingCategory(BudgetSession& dm, ICategoryHost& host, int catid,
                                        int& newcatid, QWidget* parent = nullptr);

    CategoryCombo* combo() const { return m_cbCategory; }
    QPushButton* okButton() const { return m_btOk; }
    // The chosen replacement: its id, or -1 when none (nothing or "Add new..." selected).
    int chosenId() const;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    void applyEnabling();
    void addNewChosen();

    BudgetSession& m_dm;
    ICategoryHost& m_host;
    int m_catid;
    int m_listType;
    QLabel* m_label1;
    QLabel* m_laCategoryToBeDeleted;
    QLabel* m_label4;
    QLabel* m_label2;
    CategoryCombo* m_cbCategory;
    QPushButton* m_btOk;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
