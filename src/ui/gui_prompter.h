#pragma once
// The prompter of the desktop program: message boxes and dialogs over the active window.

#include "app/prompter.h"

namespace quillory {

class GuiPrompter final : public IPrompter {
public:
    void showMessage(const QString& text, MessageKind kind) override;
    bool askYesNo(const QString& text, MessageKind kind) override;
    bool askPassword(const QString& fileName, QString& password) override;
    // The starter categories dialog.
    bool initialCategorySetup(const std::function<bool(const QString&)>& exists,
                              const std::function<int(Category&)>& add) override;
};

} // namespace quillory
