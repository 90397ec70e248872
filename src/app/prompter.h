#pragma once
// How the core asks the user something: the GUI answers with dialogs, the CLI with the
// terminal, tests with scripted answers.

#include <QString>

namespace quillory {

enum class TMessageKind { Information, Warning, Error };

class IPrompter {
public:
    virtual ~IPrompter() = default;

    // Shows a message under the title "Quillory".
    virtual void ShowMessage(const QString& text, TMessageKind kind) = 0;
    // A Yes/No question; true on "Yes".
    virtual bool AskYesNo(const QString& text, TMessageKind kind) = 0;
    // Asks for the password of fileName; false when the user cancels.
    virtual bool AskPassword(const QString& fileName, QString& password) = 0;
};

// Answers nothing and shows nothing: for code paths that run without a user.
class TSilentPrompter final : public IPrompter {
public:
    void ShowMessage(const QString&, TMessageKind) override {}
    bool AskYesNo(const QString&, TMessageKind) override { return false; }
    bool AskPassword(const QString&, QString&) override { return false; }
};

} // namespace quillory
