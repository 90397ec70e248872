#pragma once
// The budget file manager: the registered files, adding, editing and removing them, the default,
// and the choice of the file to open.

#include "i18n/translator.h"
#include "model/budget_file_entry.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace quillory {

class Application;

class BudgetFileManagerDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    BudgetFileManagerDialog(Application& app, BudgetFileEntry* selected, QWidget* parent = nullptr);
    ~BudgetFileManagerDialog() override;
    // Shows the manager with selected chosen; the entry opened with "Open selected", nullptr when
    // it is closed otherwise.
    static BudgetFileEntry* chooseFile(Application& app, BudgetFileEntry* selected,
                                       QWidget* parent = nullptr);
    BudgetFileEntry* chosen() const { return m_chosen; }

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmBudgetFileManager";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

    void btAddClick();
    void btEditClick();
    void btRemoveClick();
    void btOpenClick();

private:
    BudgetFileEntry* selectedEntry() const;
    void fillList(const BudgetFileEntry* select);
    void updateDefaultBox();
    void ckDefaultClick(bool checked);

    Application& m_app;
    BudgetFileEntry* m_chosen = nullptr;
    QLabel* m_laFiles;
    QTreeWidget* m_lvFiles;
    QPushButton* m_btAdd;
    QPushButton* m_btEdit;
    QPushButton* m_btRemove;
    QPushButton* m_btOpen;
    QCheckBox* m_ckDefault;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
