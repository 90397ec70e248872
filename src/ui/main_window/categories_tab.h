#pragma once
// The Categories tab: the month's totals by category and a category's transactions. They
// arrive with the category summary; until then the page stands empty.

#include <QWidget>

namespace quillory {

class CategoriesTab final : public QWidget {
    Q_OBJECT
public:
    explicit CategoriesTab(QWidget* parent = nullptr);
    // Shows the budget file's current state; the refresh pass calls it when the tab is stale.
    void refresh();
};

} // namespace quillory
