#pragma once
// The prompter of the desktop program: message boxes and dialogs over the active window.

#include "app/prompter.h"

namespace quillory {

class TGuiPrompter final : public IPrompter {
public:
    void ShowMessage(const QString& text, TMessageKind kind) override;
    bool AskYesNo(const QString& text, TMessageKind kind) override;
    bool AskPassword(const QString& fileName, QString& password) override;
};

} // namespace quillory
