#pragma once
// The prompter of the desktop program: message boxes and dialogs over the active window.

#include "app/prompter.h"

namespace quillory {

class Application;

class GuiPrompter final : public IPrompter {
public:
    // The application whose registry the budget file manager edits; set once it exists.
    void setApplication(Application* app) { m_app = app; }
    void showMessage(const QString& text, MessageKind kind) override;
    bool askYesNo(const QString& text, MessageKind kind) override;
    bool askPassword(const QString& fileName, QString& password) override;
    // The starter categories dialog.
    bool initialCategorySetup(const std::function<bool(const QString&)>& exists,
                              const std::function<int(Category&)>& add) override;
    BudgetFileEntry* chooseBudgetFile(BudgetFileRegistry& registry,
                                      BudgetFileEntry* selected) override;

private:
    Application* m_app = nullptr;
};

} // namespace quillory
