#include "ui/gui_prompter.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>

namespace quillory {

namespace {
const QString kTitle = QStringLiteral("Quillory");

QMessageBox::Icon IconOf(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Error:
        return QMessageBox::Critical;
    case TMessageKind::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void TGuiPrompter::ShowMessage(const QString& text, TMessageKind kind) {
    QMessageBox box(IconOf(kind), kTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool TGuiPrompter::AskYesNo(const QString& text, TMessageKind kind) {
    QMessageBox box(IconOf(kind), kTitle, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

bool TGuiPrompter::AskPassword(const QString& fileName, QString& password) {
    bool ok = false;
    const QString entered = QInputDialog::getText(
        QApplication::activeWindow(), kTitle,
        QStringLiteral("Password for %1:").arg(QDir::toNativeSeparators(fileName)),
        QLineEdit::Password, {}, &ok);
    if (ok)
        password = entered;
    return ok;
}

} // namespace quillory
