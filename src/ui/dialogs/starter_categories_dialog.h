#pragma once
// StarterCategoriesDialog: the initial category setup. It offers the 36 ready-made
// expense categories, in the active language, that the budget file does not have yet, and adds
// the ticked ones.
//
// Entry points: offer(session, parent) runs it for an open budget file and reloads its
// categories; getInitialCategories(...) is the bare dialog with its two callbacks (the GUI's
// prompter answers IPrompter::initialCategorySetup with it).

#include "i18n/translator.h"
#include "model/category.h"
#include "ui/text_table.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace quillory {

class BudgetSession;

class StarterCategoriesDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmInitialSetup";
    static constexpr int kStarterCount = 36;

    using ExistsProc = std::function<bool(const QString& name)>;
    using AddProc = std::function<bool(Category& category)>;

    // The starter categories, in order, named in the active language.
    static std::vector<Category> starterCategories();

    // Runs the setup for the open budget file of dm: true when categories were added (the
    // session's category lists are then reloaded).
    static bool offer(BudgetSession& dm, QWidget* parent = nullptr);
    // GetInitialCategories: exists tells whether a category of that name exists; add stores one.
    // When every starter name exists, shows the message and returns false without the dialog.
    static bool getInitialCategories(const AddProc& add, const ExistsProc& exists,
                                     QWidget* parent = nullptr);

    StarterCategoriesDialog(std::vector<Category> rows, QWidget* parent = nullptr);
    ~StarterCategoriesDialog() override;

    QTreeWidget* list() const { return m_lvCategories; }
    QCheckBox* selectAll() const { return m_ckSelectAll; }
    // The ticked rows, in list order.
    std::vector<Category> ticked() const;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    std::vector<Category> m_rows;
    QTreeWidget* m_lvCategories;
    QCheckBox* m_ckSelectAll;
    QPushButton* m_btAddSelected;
    QPushButton* m_btClose;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
