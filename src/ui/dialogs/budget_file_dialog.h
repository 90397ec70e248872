#pragma once
// The budget file dialog: one registry entry gets a new file, an existing one, or one restored
// from a backup copy, with its alias.

#include "i18n/translator.h"
#include "model/budget_file_entry.h"
#include "session/application.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace quillory {

class BudgetFileDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    enum class Mode { Add = 2, Edit = 3 };
    using FileAction = Application::FileAction;

    // entry gives the fields' first values; self is the registry entry being edited (skipped by
    // the checks), nullptr when adding.
    BudgetFileDialog(const BudgetFileRegistry& registry, const BudgetFileEntry& entry,
                     const BudgetFileEntry* self, Mode mode, QWidget* parent = nullptr);
    ~BudgetFileDialog() override;
    // Shows the dialog; on "Proceed" entry holds the trimmed file name and alias and backup the
    // chosen copy. The action chosen, None when cancelled.
    static FileAction ask(const BudgetFileRegistry& registry, BudgetFileEntry& entry,
                          QString& backup, const BudgetFileEntry* self, Mode mode,
                          QWidget* parent = nullptr);
    // Asks, then carries the action out; a failure is shown. True when the entry's file is there.
    static bool askForDatabase(Application& app, BudgetFileEntry& entry, Mode mode,
                               const BudgetFileEntry* self, QWidget* parent = nullptr);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmWelcome";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

    FileAction action() const { return m_action; }
    void chooseAction(FileAction action);
    void btProceedClick();

private:
    void browseFile();
    void browseBackup();
    QString text(int id, const char* english) const;

    const BudgetFileRegistry& m_registry;
    const BudgetFileEntry* m_self;
    FileAction m_action = FileAction::None;
    QLabel* m_laOptions;
    QRadioButton* m_rbCreate;
    QRadioButton* m_rbUseExisting;
    QRadioButton* m_rbRestore;
    QLabel* m_laBackup;
    QLineEdit* m_edBackup;
    QToolButton* m_btBackup;
    QLabel* m_laFile;
    QLineEdit* m_edFile;
    QLabel* m_laAlias;
    QLineEdit* m_edAlias;
    QPushButton* m_btProceed;
    QPushButton* m_btExit;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
