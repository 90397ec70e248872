#pragma once
// Every modal dialog, message box and file chooser of the program opens here, so tests can
// answer them instead of a person: a queued answer is used and nothing is shown.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QProgressDialog;
class QWidget;

namespace quillory::ui {

// Acts on a dialog that is about to be shown (fills fields, clicks buttons) and returns its
// result, as exec() would.
using DialogScript = std::function<int(QDialog&)>;
// Looks at a progress dialog at each report of the work (and may press its Cancel).
using ProgressScript = std::function<void(QProgressDialog&)>;

// Runs the dialog modally, or the next queued script.
int execDialog(QDialog& dialog);
// The standard message box under the title "Quillory"; the next queued answer when there is one
// (an unscripted test sees the default button).
QMessageBox::StandardButton
showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
void showMessage(QWidget* parent, const QString& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
// A Yes/No question; true on "Yes". defaultYes picks the default button.
bool askYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Question,
              bool defaultYes = true);
// An information with a follow-up the user may choose (a button of actionText beside "OK"); true
// when chosen. A queued answer of Yes chooses it.
bool offerAction(QWidget* parent, const QString& text, const QString& actionText);
// File choosers: an empty text when cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder);

namespace hooks {
// When set, nothing is ever shown: every dialog without a queued answer is cancelled.
void setScripted(bool scripted);
bool scripted();
void pushDialog(DialogScript script);
void pushMessageAnswer(QMessageBox::StandardButton answer);
void pushFileName(const QString& fileName);
// The next progress dialog shows at once and runs script at each report.
void pushProgressScript(ProgressScript script);
// The queued progress script, taken; empty when there is none.
ProgressScript takeProgressScript();
// What the message boxes said, in order.
QStringList& shownMessages();
// Drops every queued answer and the message log.
void reset();
int pendingDialogs();
int pendingMessageAnswers();
} // namespace hooks

} // namespace quillory::ui
