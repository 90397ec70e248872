#include "cli/cli_context.h"
#include "cli/command.h"

namespace quillory::cli {

namespace {
void printUsage(QTextStream& out) {
    out << "Usage: quillory-cli COMMAND [options]\n\n"
           "Keeps a household budget from the command line, on the same budget files as "
           "Quillory.\n\nCommands:\n";
    for (const auto& command : allCommands())
        out << "  " << command->name().leftJustified(10) << command->summary().section(u'.', 0, 0)
            << ".\n";
    out << "\n'quillory-cli COMMAND --help' tells more about a command.\n"
           "Exit codes: 0 success, 1 failure, 2 usage error, 3 wrong password.\n";
    out.flush();
}
} // namespace

int runCli(const QStringList& args, CliContext& context) {
    if (args.isEmpty()) {
        printUsage(context.err);
        return ecUsage;
    }
    const QString& name = args.first();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        printUsage(context.out);
        return ecSuccess;
    }
    if (name == u"--version") {
        context.out << "quillory-cli " << QUILLORY_VERSION << "\n";
        context.out.flush();
        return ecSuccess;
    }
    for (const auto& command : allCommands())
        if (command->name() == name)
            return command->run(args.mid(1), context);
    context.err << "quillory-cli: unknown command '" << name << "'\n";
    printUsage(context.err);
    return ecUsage;
}

} // namespace quillory::cli
