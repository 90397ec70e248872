// quillory-cli with the engine's writes counted, and the process killed after the Nth of them
// (QUILLORY_FAULT_KILL_AT=N). Prints "fault-points N" on standard error when it ends by itself.

#include "cli/cli_context.h"
#include "cli/terminal.h"
#include "fault_vfs.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    quillory::test::installFaultVfs(qEnvironmentVariableIntValue("QUILLORY_FAULT_KILL_AT"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillory"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    quillory::cli::CliContext context{out, err, in, &quillory::cli::readSecretFromTerminal};
    const int code = quillory::cli::runCli(QCoreApplication::arguments().mid(1), context);
    err << "fault-points " << quillory::test::faultPointsSeen() << "\n";
    return code;
}
