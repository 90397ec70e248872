#include "cli/command.h"

#include "cli/budget_commands.h"
#include "cli/commands.h"
#include "cli/import_command.h"

namespace quillory::cli {

int TCommand::Run(const QStringList& args, TCliContext& context) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Summary());
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    AddOptions(parser);
    if (!parser.parse(QStringList{QStringLiteral("quillory-cli ") + Name()} + args))
        return UsageError(context, parser.errorText());
    if (parser.isSet(help)) {
        context.Out << parser.helpText();
        context.Out.flush();
        return ecSuccess;
    }
    return Execute(parser, context);
}

int TCommand::UsageError(TCliContext& context, const QString& message) const {
    context.Err << "quillory-cli " << Name() << ": " << message << "\n"
                << "Try 'quillory-cli " << Name() << " --help'.\n";
    context.Err.flush();
    return ecUsage;
}

void TCommand::Message(TCliContext& context, const QString& text) {
    context.Err << text << '\n';
    context.Err.flush();
}

int TCommand::Failure(TCliContext& context, const QString& text) {
    Message(context, text);
    return ecFailure;
}

std::vector<std::unique_ptr<TCommand>> AllCommands() {
    std::vector<std::unique_ptr<TCommand>> commands;
    commands.push_back(std::make_unique<TCreateCommand>());
    commands.push_back(std::make_unique<TCheckCommand>());
    commands.push_back(std::make_unique<TPasswdCommand>());
    commands.push_back(std::make_unique<TCompactCommand>());
    commands.push_back(std::make_unique<TAddCommand>());
    commands.push_back(std::make_unique<TListCommand>());
    commands.push_back(std::make_unique<TCategoriesCommand>());
    commands.push_back(std::make_unique<TFilesCommand>());
    commands.push_back(std::make_unique<TBackupCommand>());
    commands.push_back(std::make_unique<TRestoreCommand>());
    commands.push_back(std::make_unique<TRecurringCommand>());
    commands.push_back(std::make_unique<TDueCommand>());
    commands.push_back(std::make_unique<TApproveCommand>());
    commands.push_back(std::make_unique<TTotalsCommand>());
    commands.push_back(std::make_unique<TImportCommand>());
    return commands;
}

} // namespace quillory::cli
