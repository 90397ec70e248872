#include "ui/dialog_hooks.h"

#include <QDialog>
#include <QFileDialog>
#include <deque>

namespace quillory::ui {

namespace {
struct THookState {
    bool Scripted = false;
    std::deque<TDialogScript> Dialogs;
    std::deque<QMessageBox::StandardButton> Answers;
    std::deque<QString> FileNames;
    QStringList Messages;
};

THookState& State() {
    static THookState state;
    return state;
}

const QString kTitle = QStringLiteral("Quillory");

QString NextFileName() {
    THookState& s = State();
    if (s.FileNames.empty())
        return {};
    QString name = s.FileNames.front();
    s.FileNames.pop_front();
    return name;
}
} // namespace

int ExecDialog(QDialog& dialog) {
    THookState& s = State();
    if (!s.Dialogs.empty()) {
        const TDialogScript script = std::move(s.Dialogs.front());
        s.Dialogs.pop_front();
        return script(dialog);
    }
    if (s.Scripted)
        return QDialog::Rejected;
    return dialog.exec();
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
    THookState& s = State();
    s.Messages.append(text);
    if (!s.Answers.empty()) {
        const QMessageBox::StandardButton answer = s.Answers.front();
        s.Answers.pop_front();
        return answer;
    }
    if (s.Scripted)
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    QMessageBox box(icon, kTitle, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    ShowMessageBox(parent, icon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon, bool defaultYes) {
    return ShowMessageBox(parent, icon, text, QMessageBox::Yes | QMessageBox::No,
                          defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    if (State().Scripted || !State().FileNames.empty())
        return NextFileName();
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter) {
    if (State().Scripted || !State().FileNames.empty())
        return NextFileName();
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
}

namespace hooks {
void SetScripted(bool scripted) {
    State().Scripted = scripted;
}
bool Scripted() {
    return State().Scripted;
}
void PushDialog(TDialogScript script) {
    State().Dialogs.push_back(std::move(script));
}
void PushMessageAnswer(QMessageBox::StandardButton answer) {
    State().Answers.push_back(answer);
}
void PushFileName(const QString& fileName) {
    State().FileNames.push_back(fileName);
}
QStringList& ShownMessages() {
    return State().Messages;
}
void Reset() {
    THookState& s = State();
    s.Dialogs.clear();
    s.Answers.clear();
    s.FileNames.clear();
    s.Messages.clear();
}
int PendingDialogs() {
    return static_cast<int>(State().Dialogs.size());
}
int PendingMessageAnswers() {
    return static_cast<int>(State().Answers.size());
}
} // namespace hooks

} // namespace quillory::ui
