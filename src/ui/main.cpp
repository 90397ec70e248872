// The program entry of the desktop program.

#include "session/application.h"
#include "session/budget_session.h"
#include "ui/gui_prompter.h"
#include "ui/main_window/main_window.h"
#include "ui/program_options.h"
#include "update/setup_mode.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    {
        // Answered without a display, so that the build can make the man page from it.
        QStringList options;
        for (int i = 1; i < argc; ++i)
            options.append(QString::fromLocal8Bit(argv[i]));
        QTextStream out(stdout);
        if (const std::optional<int> exitCode = quillory::answerProgramOptions(options, out))
            return *exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillory"));

    const QStringList arguments = QApplication::arguments().mid(1);
    quillory::ProgramInstaller updater(QApplication::applicationFilePath());
    if (quillory::handleSetupCommandLine(arguments, updater))
        return 0;

    quillory::GuiPrompter prompter;
    quillory::BudgetSession session(prompter);
    quillory::Application application(session);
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
        quillory::MainWindow window(application);
        if (application.singleInstance())
            QObject::connect(application.singleInstance(),
                             &quillory::SingleInstance::activationRequested, &window, [&window] {
                                 window.showNormal();
                                 window.raise();
                                 window.activateWindow();
                             });
        window.show();
        result = QApplication::exec();
    }
    application.shutdown();
    return result;
}
