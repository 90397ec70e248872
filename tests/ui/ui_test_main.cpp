// The main of the GUI tests: a widget application on the headless platform, a fixed clock and
// locale, and dialogs that never wait for a person.

#include "app/clock.h"
#include "ui/dialog_hooks.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    quillory::Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    quillory::ui::hooks::setScripted(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
