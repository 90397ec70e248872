#pragma once
// CategoryDialog: adds a category to the open budget file. Until the full category editor arrives
// it asks for the name alone; the new category takes the window's colours.

class QWidget;

namespace quillory {

class BudgetSession;

class CategoryDialog final {
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmCategory";

    // Asks for a name until it is neither empty nor taken, then adds a category of type (1
    // expense, 2 income): its id, or -1 when the user cancelled.
    static int addCategory(BudgetSession& dm, int type, QWidget* parent);
};

} // namespace quillory
