#pragma once
// The Overview tab: the charts of the month and of the year. They arrive with the charts;
// until then the page stands empty.

#include <QWidget>

namespace quillory {

class OverviewTab final : public QWidget {
    Q_OBJECT
public:
    explicit OverviewTab(QWidget* parent = nullptr);
    // Shows the budget file's current state; the refresh pass calls it when the tab is stale.
    void refresh();
};

} // namespace quillory
