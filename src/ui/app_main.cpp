// The program entry of the desktop program.

#include "db/data_module.h"
#include "ui/gui_prompter.h"
#include "ui/main.h"
#include "update/self_updater.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillory"));

    // The program name is dropped; the remaining arguments go both to the setup handler and to the
    // data module.
    const QStringList arguments = QApplication::arguments().mid(1);
    quillory::TNoUpdater updater;
    // A handled setup command ends the program before any window or data module exists.
    if (quillory::HandleSetupCommandLine(arguments, updater))
        return 0;

    quillory::TGuiPrompter prompter;
    quillory::Tdm dm(prompter);
    switch (dm.DataModuleCreate({arguments, true, {}})) {
    case quillory::Tdm::TStartResult::AnotherInstance:
        return 0;
    case quillory::Tdm::TStartResult::Terminate:
        // Terminate still needs the data module torn down; AnotherInstance returns without it.
        dm.DataModuleDestroy();
        return 0;
    case quillory::Tdm::TStartResult::Ready:
        break;
    }
    int result = 0;
    {
        quillory::TfmMain window(dm);
        // When the module has a single-instance object, a later launch's activation request
        // restores and raises this window.
        if (dm.SingleInstance())
            QObject::connect(dm.SingleInstance(), &quillory::TSingleInstance::ActivationRequested,
                             &window, [&window] {
                                 window.showNormal();
                                 window.raise();
                                 window.activateWindow();
                             });
        window.show();
        result = QApplication::exec();
    }
    dm.DataModuleDestroy();
    return result;
}
