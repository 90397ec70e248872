// The program entry of quillory-cli.

#include "cli/cli_context.h"
#include "cli/terminal.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Reports paint PDF pages, and fonts need a GUI application object; the CLI never shows a
    // window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillory"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    quillory::cli::CliContext context{out, err, in, &quillory::cli::readSecretFromTerminal};
    return quillory::cli::runCli(QCoreApplication::arguments().mid(1), context);
}
