#pragma once
// How the core asks the user something: the GUI answers with dialogs, the CLI with the
// terminal, tests with scripted answers.

#include <QString>
#include <functional>

namespace quillory {

struct BudgetFileEntry;
struct Category;
class BudgetFileRegistry;

enum class MessageKind { Information, Warning, Error };

class IPrompter {
public:
    virtual ~IPrompter() = default;

    // Shows a message under the title "Quillory".
    virtual void showMessage(const QString& text, MessageKind kind) = 0;
    // A Yes/No question; true on "Yes".
    virtual bool askYesNo(const QString& text, MessageKind kind) = 0;
    // Asks for the password of fileName; false when the user cancels.
    virtual bool askPassword(const QString& fileName, QString& password) = 0;
    // The budget file manager: the user may edit the registry and opens one of its entries,
    // which is returned; nullptr when the manager is closed without a choice. selected is the
    // entry shown selected, nullptr for the first.
    virtual BudgetFileEntry* chooseBudgetFile(BudgetFileRegistry&, BudgetFileEntry* /*selected*/) {
        return nullptr;
    }
    // The initial category setup: offers the default categories; exists tells whether a name
    // is taken, add stores one. True when categories were added.
    virtual bool initialCategorySetup(const std::function<bool(const QString&)>& /*exists*/,
                                      const std::function<int(Category&)>& /*add*/) {
        return false;
    }
};

// Answers nothing and shows nothing: for code paths that run without a user.
class SilentPrompter final : public IPrompter {
public:
    void showMessage(const QString&, MessageKind) override {}
    bool askYesNo(const QString&, MessageKind) override { return false; }
    bool askPassword(const QString&, QString&) override { return false; }
};

} // namespace quillory
