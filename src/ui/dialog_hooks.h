#pragma once
// Every modal dialog, message box and file chooser of the program opens here, so tests can
// answer them instead of a person: a queued answer is used and nothing is shown.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace quillory::ui {

// Acts on a dialog that is about to be shown (fills fields, clicks buttons) and returns its
// result, as exec() would.
using TDialogScript = std::function<int(QDialog&)>;

// Runs the dialog modally, or the next queued script.
int ExecDialog(QDialog& dialog);
// The standard message box under the title "Quillory"; the next queued answer when there is one
// (an unscripted test sees the default button).
QMessageBox::StandardButton
ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
void ShowMessage(QWidget* parent, const QString& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
// A Yes/No question; true on "Yes". defaultYes picks the default button.
bool AskYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Question,
              bool defaultYes = true);
// File choosers: an empty text when cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter);

namespace hooks {
// When set, nothing is ever shown: every dialog without a queued answer is cancelled.
void SetScripted(bool scripted);
bool Scripted();
void PushDialog(TDialogScript script);
void PushMessageAnswer(QMessageBox::StandardButton answer);
void PushFileName(const QString& fileName);
// What the message boxes said, in order.
QStringList& ShownMessages();
// Drops every queued answer and the message log.
void Reset();
int PendingDialogs();
int PendingMessageAnswers();
} // namespace hooks

} // namespace quillory::ui
