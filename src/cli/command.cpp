/*
 * Gives every command the same front end. run builds a QCommandLineParser with -h/--help and the
 * command's options, parses the arguments, answers help and otherwise calls the subclass's
 * execute. usageError, message and failure write to standard error, and the first and last return
 * exit codes 2 and 1, as listed in runCli's usage text. Each call to allCommands builds a fresh
 * list of every command, in the order the usage prints them and runCli searches them.
 */
#include "cli/command.h"

#include "cli/budget_commands.h"
#include "cli/commands.h"
#include "cli/edit_commands.h"
#include "cli/import_command.h"
#include "cli/overview_commands.h"
#include "cli/report_commands.h"

#include <QCoreApplication>

namespace quillory::cli {

int Command::run(const QStringList& args, CliContext& context) {
    QCommandLineParser parser;
    parser.setApplicationDescription(summary());
    // A word after a single dash, such as -file, is parsed as a long option rather than as a
    // cluster of single letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    addOptions(parser);
    // The parser takes its first argument as the program name, so "quillory-cli NAME" stands
    // there; unknown options and missing values become usage errors.
    if (!parser.parse(QStringList{QStringLiteral("quillory-cli ") + name()} + args))
        return usageError(context, parser.errorText());
    if (parser.isSet(help)) {
        // The parser names the executable's path, without the command: the usage line would
        // not run as shown.
        QString text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        const QString program = QCoreApplication::arguments().value(0);
        // For example, "Usage: /usr/bin/quillory-cli [options]" becomes "Usage: quillory-cli add
        // [options]"; text that does not start with the executable's path is left unchanged.
        if (!program.isEmpty() && text.startsWith(usage + program))
            text.replace(usage.size(), program.size(), QStringLiteral("quillory-cli ") + name());
        context.out << text;
        context.out.flush();
        return ecSuccess;
    }
    return execute(parser, context);
}

int Command::usageError(CliContext& context, const QString& message) const {
    // The hint names the command so that the user is pointed to that command's own options.
    context.err << "quillory-cli " << name() << ": " << message << "\n"
                << "Try 'quillory-cli " << name() << " --help'.\n";
    context.err.flush();
    return ecUsage;
}

void Command::message(CliContext& context, const QString& text) {
    context.err << text << '\n';
    context.err.flush();
}

int Command::failure(CliContext& context, const QString& text) {
    message(context, text);
    return ecFailure;
}

// New instances are built on each call, so runCli and printUsage each own the list they are given.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<CreateCommand>());
    commands.push_back(std::make_unique<CheckCommand>());
    commands.push_back(std::make_unique<PasswdCommand>());
    commands.push_back(std::make_unique<CompactCommand>());
    commands.push_back(std::make_unique<AddCommand>());
    commands.push_back(std::make_unique<EditCommand>());
    commands.push_back(std::make_unique<DeleteCommand>());
    commands.push_back(std::make_unique<ListCommand>());
    commands.push_back(std::make_unique<CategoriesCommand>());
    commands.push_back(std::make_unique<ReplaceCategoryCommand>());
    commands.push_back(std::make_unique<FilesCommand>());
    commands.push_back(std::make_unique<BackupCommand>());
    commands.push_back(std::make_unique<RestoreCommand>());
    commands.push_back(std::make_unique<RecurringCommand>());
    commands.push_back(std::make_unique<DueCommand>());
    commands.push_back(std::make_unique<ApproveCommand>());
    commands.push_back(std::make_unique<TotalsCommand>());
    commands.push_back(std::make_unique<OverviewCommand>());
    commands.push_back(std::make_unique<SpendingCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<ReportCommand>());
    return commands;
}

} // namespace quillory::cli
