#include "ui/main_window/overview_tab.h"

namespace quillory {

OverviewTab::OverviewTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsOverview"));
}

void OverviewTab::refresh() {}

} // namespace quillory
