/*
 * Builds a category menu of one type: each category becomes an action with its icon and an object
 * name carrying its id, and triggering it calls chosen with that id. fillCategoryMenu empties the
 * menu first, then appends a separator and an "Add New Category" action that runs addNew.
 */
#include "ui/widgets/category_menu.h"

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/ui_common.h"

#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace quillory {

void appendCategoryItems(QMenu& menu, const QWidget& owner, BudgetSession& dm, int type, int skipId,
                         const std::function<void(int)>& chosen) {
    const QWindow* handle = owner.window()->windowHandle();
    // The window's own screen ratio is used when the window has a native handle, so icons are
    // drawn at its scale.
    const qreal ratio = handle ? handle->devicePixelRatio() : owner.devicePixelRatioF();
    if (const auto* list = dm.categories().list(type)) {
        for (const Category* category : *list) {
            // Ids of 0 or below never appear.
            if (category->id <= 0 || category->id == skipId)
                continue;
            QAction* action =
                menu.addAction(ui::categoryIcon(*category, owner.palette(), ratio), category->name);
            action->setObjectName(QStringLiteral("mnCategory%1").arg(category->id));
            const int id = category->id;
            // chosen is captured by copy, so the caller's function object need not outlive the
            // menu.
            QObject::connect(action, &QAction::triggered, &menu, [chosen, id] { chosen(id); });
        }
    }
}

void fillCategoryMenu(QMenu& menu, const QWidget& owner, BudgetSession& dm, int type, int skipId,
                      bool canAddNew, const std::function<void(int)>& chosen,
                      const std::function<void()>& addNew) {
    menu.clear();
    appendCategoryItems(menu, owner, dm, type, skipId, chosen);
    menu.addSeparator();
    QAction* add = menu.addAction(mainText(29083, "Add New Category"));
    add->setObjectName(QStringLiteral("mnAddNewCategory"));
    add->setEnabled(canAddNew);
    QObject::connect(add, &QAction::triggered, &menu, addNew);
}

} // namespace quillory
