/*
 * Answers --help and --version by writing to a given stream and returning an exit code. Any other
 * command line is left to the caller to handle.
 */
#include "ui/program_options.h"

namespace quillory {

QString programHelp() {
    return QStringLiteral(
        "Usage: quillory [options] [FILE]\n"
        "\n"
        "Keeps a household budget on your desktop: transactions by category, recurring\n"
        "payments, monthly totals, charts, printed reports and bank statement import.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Shows this help.\n"
        "  -v, --version  Shows the version.\n"
        "\n"
        "Arguments:\n"
        "  FILE           A budget file (.qlyf) to open, or a bank statement (OFX, QFX,\n"
        "                 QBO, OFC, QIF, CSV) to import into the open budget file.\n"
        "\n"
        "A second start hands its command line to the program already running.\n"
        "Scripts use quillory-cli on the same budget files.\n");
}

std::optional<int> answerProgramOptions(const QStringList& arguments, QTextStream& out) {
    // Only a command line of exactly one argument can be such an option, so "-h FILE" or no
    // arguments return nothing.
    if (arguments.size() != 1)
        return std::nullopt;
    const QString& option = arguments.first();
    if (option == u"--help" || option == u"-h") {
        out << programHelp();
    } else if (option == u"--version" || option == u"-v") {
        out << "quillory " << QUILLORY_VERSION << '\n';
    } else {
        return std::nullopt;
    }
    // Flushed here because the returned code is an exit code, so the text must be out before the
    // program ends.
    out.flush();
    return 0;
}

} // namespace quillory
