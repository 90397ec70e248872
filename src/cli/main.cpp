// The program entry of quillory-cli.

#include "cli/cli_context.h"
#include "cli/terminal.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillory"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    quillory::cli::CliContext context{out, err, in, &quillory::cli::readSecretFromTerminal};
    return quillory::cli::runCli(QCoreApplication::arguments().mid(1), context);
}
