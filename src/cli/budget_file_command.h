#pragma once
// A command that works on one budget file: opens it (password included) once, then runs.

#include "cli/command.h"
#include "db/data_module.h"

namespace quillory::cli {

class TBudgetFileCommand : public TCommand {
protected:
    void AddOptions(QCommandLineParser& parser) override;
    int Execute(const QCommandLineParser& parser, TCliContext& context) final;

    // The command's own options.
    virtual void AddFileOptions(QCommandLineParser& parser) { Q_UNUSED(parser) }
    // Runs on the open file.
    virtual int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) = 0;
    // Whether the command needs a new password (the second line of --password-stdin).
    virtual bool NeedsNewPassword() const { return false; }
    // The new password, read before the file is opened.
    std::optional<QString> NewPassword;
};

} // namespace quillory::cli
