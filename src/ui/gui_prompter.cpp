#include "ui/gui_prompter.h"

#include "ui/db_password.h"
#include "ui/dialog_hooks.h"

#include <QApplication>

namespace quillory {

namespace {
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
    ui::ShowMessage(QApplication::activeWindow(), text, IconOf(kind));
}

bool TGuiPrompter::AskYesNo(const QString& text, TMessageKind kind) {
    return ui::AskYesNo(QApplication::activeWindow(), text, IconOf(kind));
}

bool TGuiPrompter::AskPassword(const QString&, QString& password) {
    return TfmDBPassword::GetPassword(password, QApplication::activeWindow());
}

} // namespace quillory
