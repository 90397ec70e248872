#pragma once
// The prompter of quillory-cli: messages to standard error, passwords from the terminal or,
// with --password-stdin, none beyond the line already read.

#include "app/prompter.h"
#include "cli/cli_context.h"

namespace quillory::cli {

class TCliPrompter final : public IPrompter {
public:
    TCliPrompter(TCliContext& context, bool interactive);
    void ShowMessage(const QString& text, TMessageKind kind) override;
    bool AskYesNo(const QString& text, TMessageKind kind) override;
    bool AskPassword(const QString& fileName, QString& password) override;

private:
    TCliContext& FContext;
    bool FInteractive;
    int FAttempts = 0;
};

} // namespace quillory::cli
