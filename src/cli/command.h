#pragma once
// One quillory-cli command: its options, its help and its run.

#include "cli/cli_context.h"

#include <QCommandLineParser>
#include <memory>
#include <vector>

namespace quillory::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString summary() const = 0;

    // Parses args (those after the command's name), answers --help, then runs.
    int run(const QStringList& args, CliContext& context);

protected:
    virtual void addOptions(QCommandLineParser& parser) { Q_UNUSED(parser) }
    virtual int execute(const QCommandLineParser& parser, CliContext& context) = 0;
    // Prints a usage error with the command's help hint; ecUsage.
    int usageError(CliContext& context, const QString& message) const;
    // A message on standard error.
    static void message(CliContext& context, const QString& text);
    // A message on standard error; ecFailure.
    static int failure(CliContext& context, const QString& text);
};

std::vector<std::unique_ptr<Command>> allCommands();

} // namespace quillory::cli
