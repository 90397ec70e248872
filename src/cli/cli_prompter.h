#pragma once
// The prompter of quillory-cli: messages to standard error, passwords from the terminal or,
// with --password-stdin, none beyond the line already read.

#include "app/prompter.h"
#include "cli/cli_context.h"

namespace quillory::cli {

class CliPrompter final : public IPrompter {
public:
    CliPrompter(CliContext& context, bool interactive);
    void showMessage(const QString& text, MessageKind kind) override;
    bool askYesNo(const QString& text, MessageKind kind) override;
    bool askPassword(const QString& fileName, QString& password) override;

private:
    CliContext& m_context;
    bool m_interactive;
    int m_attempts = 0;
};

} // namespace quillory::cli
