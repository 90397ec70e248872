#pragma once
// The "Set Category" pop-up of the grids: the categories of one type with their swatches, then
// "Add New Category".

#include <functional>

class QMenu;
class QWidget;

namespace quillory {

class BudgetSession;

// Appends the categories of type other than skipId, each with its swatch; chosen gets the
// picked id.
void appendCategoryItems(QMenu& menu, const QWidget& owner, BudgetSession& dm, int type, int skipId,
                         const std::function<void(int)>& chosen);
// Refills menu with the categories of type other than skipId; chosen gets the picked id and
// addNew runs for "Add New Category", which is offered only when canAddNew.
void fillCategoryMenu(QMenu& menu, const QWidget& owner, BudgetSession& dm, int type, int skipId,
                      bool canAddNew, const std::function<void(int)>& chosen,
                      const std::function<void()>& addNew);

} // namespace quillory
