/*
 * Modal dialogs, message boxes and file choosers can be answered from queues instead of being
 * shown. All functions share one static HookState, and each queue is consumed oldest first. Each
 * entry point first takes a queued answer, then, in scripted mode, returns a cancel or default
 * answer without showing anything, and only otherwise opens the real Qt dialog. Message texts are
 * logged for every message box, shown or answered, until hooks::reset.
 */
#include "ui/dialog_hooks.h"

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <deque>

namespace quillory::ui {

namespace {
struct HookState {
    bool scripted = false;
    std::deque<DialogScript> dialogs;
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> fileNames;
    std::deque<ProgressScript> progressScripts;
    QStringList messages;
};

HookState& state() {
    // A function-local static, built on first use and shared by every caller.
    static HookState state;
    return state;
}

const QString kTitle = QStringLiteral("Quillory");

// Gives an empty name when the queue is empty, the same as a cancelled chooser.
QString nextFileName() {
    HookState& s = state();
    if (s.fileNames.empty())
        return {};
    QString name = s.fileNames.front();
    s.fileNames.pop_front();
    return name;
}
} // namespace

int execDialog(QDialog& dialog) {
    HookState& s = state();
    if (!s.dialogs.empty()) {
        // The script is taken off the queue before it runs, so a script that opens another dialog
        // gets the next entry, not itself.
        const DialogScript script = std::move(s.dialogs.front());
        s.dialogs.pop_front();
        return script(dialog);
    }
    // In scripted mode, a dialog without a script counts as cancelled.
    if (s.scripted)
        return QDialog::Rejected;
    return dialog.exec();
}

QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
    HookState& s = state();
    // The text is logged before any answer is chosen.
    s.messages.append(text);
    if (!s.answers.empty()) {
        // A queued answer is returned even if it is not one of the buttons offered.
        const QMessageBox::StandardButton answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    if (s.scripted)
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    QMessageBox box(icon, kTitle, text, buttons, parent);
    // Messages carry file names and server answers: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec returns the standard button that was pressed.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    showMessageBox(parent, icon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon, bool defaultYes) {
    // Any answer other than Yes counts as No, including a queued Ok.
    return showMessageBox(parent, icon, text, QMessageBox::Yes | QMessageBox::No,
                          defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

bool offerAction(QWidget* parent, const QString& text, const QString& actionText) {
    HookState& s = state();
    s.messages.append(text);
    if (!s.answers.empty()) {
        const QMessageBox::StandardButton answer = s.answers.front();
        s.answers.pop_front();
        return answer == QMessageBox::Yes;
    }
    if (s.scripted)
        return false;
    // The real box offers Ok plus the action button; closing it any other way returns false.
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok, parent);
    QPushButton* action = box.addButton(actionText, QMessageBox::ActionRole);
    action->setObjectName(QStringLiteral("btOfferedAction"));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == action;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    // When scripted or when a name is queued, the next queued name is used; in scripted mode with
    // no names this is "", as if cancelled.
    if (state().scripted || !state().fileNames.empty())
        return nextFileName();
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter) {
    if (state().scripted || !state().fileNames.empty())
        return nextFileName();
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder) {
    if (state().scripted || !state().fileNames.empty())
        return nextFileName();
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

namespace hooks {
void setScripted(bool scripted) {
    state().scripted = scripted;
}
bool scripted() {
    return state().scripted;
}
void pushDialog(DialogScript script) {
    state().dialogs.push_back(std::move(script));
}
void pushMessageAnswer(QMessageBox::StandardButton answer) {
    state().answers.push_back(answer);
}
void pushFileName(const QString& fileName) {
    state().fileNames.push_back(fileName);
}
void pushProgressScript(ProgressScript script) {
    state().progressScripts.push_back(std::move(script));
}
ProgressScript takeProgressScript() {
    // Returns an empty function when nothing is queued, so callers have to check it before
    // calling.
    HookState& s = state();
    if (s.progressScripts.empty())
        return {};
    ProgressScript script = std::move(s.progressScripts.front());
    s.progressScripts.pop_front();
    return script;
}
QStringList& shownMessages() {
    // Returned by reference so callers can read or clear the log.
    return state().messages;
}
void reset() {
    // The scripted flag is left as it is.
    HookState& s = state();
    s.dialogs.clear();
    s.answers.clear();
    s.fileNames.clear();
    s.progressScripts.clear();
    s.messages.clear();
}
int pendingDialogs() {
    return static_cast<int>(state().dialogs.size());
}
int pendingMessageAnswers() {
    return static_cast<int>(state().answers.size());
}
} // namespace hooks

} // namespace quillory::ui
