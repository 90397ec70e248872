#include "ui/dialogs/category_dialog.h"

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"

#include <QInputDialog>

namespace quillory {

namespace {
QString categoryText(int id, const char* english) {
    return i18n::text(QString::fromLatin1(CategoryDialog::kLanguageSection), id, english);
}
} // namespace

int CategoryDialog::addCategory(BudgetSession& dm, int type, QWidget* parent) {
    for (;;) {
        QInputDialog prompt(parent);
        prompt.setObjectName(QStringLiteral("fmCategory"));
        prompt.setWindowTitle(categoryText(15014, "Add a new category"));
        prompt.setLabelText(categoryText(15002, "&Name:").remove(QLatin1Char('&')));
        prompt.setTextValue(QString());
        if (ui::execDialog(prompt) != QDialog::Accepted)
            return -1;
        const QString name = prompt.textValue().trimmed();
        if (name.isEmpty()) {
            ui::showMessage(parent, categoryText(15012, "Category name should not be empty."));
            continue;
        }
        if (dm.categories().nameExists(name)) {
            ui::showMessage(
                parent,
                i18n::formatText(categoryText(15013, "Category \"%s\" already exists."), {name}));
            continue;
        }
        Category category;
        category.name = name;
        category.categoryType = type == ctIncome ? ctIncome : ctExpense;
        category.color = clWindowText;
        category.backColor = clWindow;
        category.backColorDefault = clWindow;
        return dm.categories().add(category, true).ok ? category.id : 0;
    }
}

} // namespace quillory
