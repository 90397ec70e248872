/*
 * Dispatches quillory-cli's arguments: the first one names a command, which is found in
 * allCommands and run on the remaining arguments. Help and version are answered directly, and an
 * empty or unknown command prints the usage on standard error with ecUsage. The usage lists each
 * command with the first sentence of its summary, wrapped so that continued lines start under the
 * summary column.
 */
#include "cli/cli_context.h"
#include "cli/command.h"

#include <QRegularExpression>
#include <algorithm>

namespace quillory::cli {

namespace {
constexpr qsizetype kHelpWidth = 79;

// The summary's first sentence: up to the first full stop that ends a word run, so that "..."
// inside it does not cut it short.
QString firstSentence(const QString& summary) {
    // For example, "Adds a transaction and prints its id. The category…" is cut after "id."; a dot
    // followed by a digit, as in 12.50, does not match, and a summary with no match is returned
    // whole.
    static const QRegularExpression end(QStringLiteral("\\.(\\s|$)"));
    const QRegularExpressionMatch m = end.match(summary);
    return m.hasMatch() ? summary.left(m.capturedStart() + 1) : summary;
}

// text wrapped at word boundaries into lines of at most width characters after indent.
QString wrapped(const QString& text, qsizetype indent, qsizetype width) {
    QString out;
    qsizetype column = indent;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word opens a new line only if it is not the first on its line, so a word wider than
        // width stays on one overlong line. With indent 12 and width 79, a 4-letter word at column
        // 75 would reach 80, so it starts a new line at column 12.
        if (column > indent && column + 1 + word.size() > width) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
        } else if (column > indent) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

void printUsage(QTextStream& out) {
    out << "Usage: quillory-cli COMMAND [options]\n\n"
           "Keeps a household budget from the command line, on the same budget files as "
           "Quillory.\n\nCommands:\n";
    qsizetype nameWidth = 0;
    for (const auto& command : allCommands())
        nameWidth = std::max(nameWidth, command->name().size());
    // Two spaces, the widest name and two more spaces give the column where every summary starts;
    // a widest name of 10 characters gives 14.
    const qsizetype indent = 2 + nameWidth + 2;
    for (const auto& command : allCommands())
        out << "  " << command->name().leftJustified(nameWidth + 2)
            << wrapped(firstSentence(command->summary()), indent, kHelpWidth) << "\n";
    out << "\n'quillory-cli COMMAND --help' tells more about a command.\n"
           "Exit codes: 0 success, 1 failure, 2 usage error, 3 wrong password.\n";
    out.flush();
}
} // namespace

int runCli(const QStringList& args, CliContext& context) {
    if (args.isEmpty()) {
        // A missing command is an error, so the usage goes to standard error with exit code 2.
        printUsage(context.err);
        return ecUsage;
    }
    const QString& name = args.first();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        // Help that was asked for goes to standard output and succeeds.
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
