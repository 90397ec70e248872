#pragma once
// One quillory-cli command: its options, its help and its run.

#include "cli/cli_context.h"

#include <QCommandLineParser>
#include <memory>
#include <vector>

namespace quillory::cli {

class TCommand {
public:
    virtual ~TCommand() = default;
    virtual QString Name() const = 0;
    virtual QString Summary() const = 0;

    // Parses args (those after the command's name), answers --help, then runs.
    int Run(const QStringList& args, TCliContext& context);

protected:
    virtual void AddOptions(QCommandLineParser& parser) { Q_UNUSED(parser) }
    virtual int Execute(const QCommandLineParser& parser, TCliContext& context) = 0;
    // Prints a usage error with the command's help hint; ecUsage.
    int UsageError(TCliContext& context, const QString& message) const;
    // A message on standard error.
    static void Message(TCliContext& context, const QString& text);
    // A message on standard error; ecFailure.
    static int Failure(TCliContext& context, const QString& text);
};

std::vector<std::unique_ptr<TCommand>> AllCommands();

} // namespace quillory::cli
