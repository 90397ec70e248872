// The program entry of the desktop program.

#include "ui/main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    quillory::TfmMain window;
    window.show();
    return QApplication::exec();
}
