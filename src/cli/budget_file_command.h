#pragma once
// A command that works on one budget file: opens it (password included) once, then runs.

#include "cli/command.h"
#include "session/budget_session.h"

namespace quillory::cli {

class BudgetFileCommand : public Command {
protected:
    void addOptions(QCommandLineParser& parser) override;
    int execute(const QCommandLineParser& parser, CliContext& context) final;

    // The command's own options.
    virtual void addFileOptions(QCommandLineParser& parser) { Q_UNUSED(parser) }
    // Runs on the open file.
    virtual int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                          CliContext& context) = 0;
    // Whether the command needs a new password (the second line of --password-stdin).
    virtual bool needsNewPassword() const { return false; }
    // The backup copy of a file the command changed, unless --no-backup.
    void backUpChanges(BudgetSession& dm, const QCommandLineParser& parser, CliContext& context);
    // The new password, read before the file is opened.
    std::optional<QString> m_newPassword;
};

} // namespace quillory::cli
