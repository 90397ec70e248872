#include "cli/cli_context.h"
#include "cli/command.h"

namespace quillory::cli {

namespace {
void PrintUsage(QTextStream& out) {
    out << "Usage: quillory-cli COMMAND [options]\n\n"
           "Keeps a household budget from the command line, on the same budget files as "
           "Quillory.\n\nCommands:\n";
    for (const auto& command : AllCommands())
        out << "  " << command->Name().leftJustified(10) << command->Summary().section(u'.', 0, 0)
            << ".\n";
    out << "\n'quillory-cli COMMAND --help' tells more about a command.\n"
           "Exit codes: 0 success, 1 failure, 2 usage error, 3 wrong password.\n";
    out.flush();
}
} // namespace

int RunCli(const QStringList& args, TCliContext& context) {
    if (args.isEmpty()) {
        PrintUsage(context.Err);
        return ecUsage;
    }
    const QString& name = args.first();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        PrintUsage(context.Out);
        return ecSuccess;
    }
    if (name == u"--version") {
        context.Out << "quillory-cli " << QUILLORY_VERSION << "\n";
        context.Out.flush();
        return ecSuccess;
    }
    for (const auto& command : AllCommands())
        if (command->Name() == name)
            return command->Run(args.mid(1), context);
    context.Err << "quillory-cli: unknown command '" << name << "'\n";
    PrintUsage(context.Err);
    return ecUsage;
}

} // namespace quillory::cli
