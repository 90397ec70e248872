// The program entry of the desktop program.

#include "session/application.h"
#include "session/budget_session.h"
#include "ui/gui_prompter.h"
#include "ui/main_window/main_window.h"
#include "ui/program_options.h"
#include "update/setup_mode.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[]) {
    {
        // Answered without a display, so that the build can make the man page from it.
        QStringList options;
        // argv[0] is skipped; the rest is decoded with the local 8-bit encoding.
        for (int i = 1; i < argc; ++i)
            options.append(QString::fromLocal8Bit(argv[i]));
        QTextStream out(stdout);
        // When the options were fully answered, the returned code ends the program here; an empty
        // optional lets start-up continue.
        if (const std::optional<int> exitCode = quillory::answerProgramOptions(options, out))
            return *exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillory"));

    // mid(1) drops the program path, leaving only the user's arguments.
    QStringList arguments = QApplication::arguments().mid(1);
    quillory::ProgramInstaller updater(QApplication::applicationFilePath());
    // Setup commands end the program once handled, without starting a session.
    if (quillory::handleSetupCommandLine(arguments, updater))
        return 0;
    // Statement files to import; whole paths, since a running instance has its own folder.
    for (QString& argument : arguments) {
        // Only arguments naming an existing file are rewritten; all others pass on unchanged.
        if (QFileInfo(argument).isFile())
            argument = QFileInfo(argument).absoluteFilePath();
    }

    quillory::GuiPrompter prompter;
    quillory::BudgetSession session(prompter);
    quillory::Application application(session);
    // The prompter is built before the application it needs, so the link is set after
    // construction.
    prompter.setApplication(&application);
    switch (application.start({arguments, true, {}})) {
    case quillory::Application::StartResult::AnotherInstance:
        return 0;
    case quillory::Application::StartResult::Terminate:
        application.shutdown();
        return 0;
    case quillory::Application::StartResult::Ready:
        break;
    }
    int result = 0;
    {
        // The window lives in its own scope so it is destroyed before shutdown runs.
        quillory::MainWindow window(application);
        if (application.singleInstance())
            QObject::connect(
                application.singleInstance(), &quillory::SingleInstance::activationRequested,
                &window,
                [&window](const QStringList& files) {
                    // A second instance's request brings this window forward and imports the files
                    // that instance passed.
                    window.showNormal();
                    window.raise();
                    window.activateWindow();
                    window.importFiles(files);
                },
                // Not inside the socket's own signal: the import runs a dialog.
                Qt::QueuedConnection);
        window.show();
        // Files given on this instance's own command line are imported once the window is shown.
        window.importFiles(arguments);
        result = QApplication::exec();
    }
    application.shutdown();
    return result;
}
