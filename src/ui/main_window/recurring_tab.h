#pragma once
// The Recurring tab: the budget file's recurring transactions. Their list arrives with the
// recurring transaction editor; until then the page stands empty.

#include <QWidget>

namespace quillory {

class RecurringTab final : public QWidget {
    Q_OBJECT
public:
    explicit RecurringTab(QWidget* parent = nullptr);
    // Shows the budget file's current state; the refresh pass calls it when the tab is stale.
    void refresh();
};

} // namespace quillory
