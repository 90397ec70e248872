/*
 * Routes each prompter request to a message box or dialog parented to whichever window is active
 * at the moment of the call. Message kinds become message-box icons through iconOf, and choosing a
 * budget file needs the application given to setApplication.
 */
#include "ui/gui_prompter.h"

#include "session/application.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/budget_file_manager_dialog.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/starter_categories_dialog.h"

#include <QApplication>

namespace quillory {

namespace {
// Warning and Error get their own icons; Information breaks out of the switch, so it and any value
// outside the enum get the Information icon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void GuiPrompter::showMessage(const QString& text, MessageKind kind) {
    ui::showMessage(QApplication::activeWindow(), text, iconOf(kind));
}

bool GuiPrompter::askYesNo(const QString& text, MessageKind kind) {
    return ui::askYesNo(QApplication::activeWindow(), text, iconOf(kind));
}

BudgetFileEntry* GuiPrompter::chooseBudgetFile(BudgetFileRegistry& registry,
                                               BudgetFileEntry* selected) {
    // Only the registry of the application set through setApplication can be edited here: with no
    // application yet, or with another registry, no file is chosen and null is returned.
    if (!m_app || &m_app->registry() != &registry)
        return nullptr;
    return BudgetFileManagerDialog::chooseFile(*m_app, selected, QApplication::activeWindow());
}

bool GuiPrompter::askPassword(const QString&, QString& password) {
    return PasswordDialog::password(password, QApplication::activeWindow());
}

bool GuiPrompter::initialCategorySetup(const std::function<bool(const QString&)>& exists,
                                       const std::function<int(Category&)>& add) {
    // The dialog's callback wants a bool, so add's result counts as success only when it is above
    // zero; exists is passed through unchanged.
    return StarterCategoriesDialog::getInitialCategories([&add](Category& c) { return add(c) > 0; },
                                                         exists, QApplication::activeWindow());
}

} // namespace quillory
