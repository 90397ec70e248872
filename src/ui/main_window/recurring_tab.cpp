#include "ui/main_window/recurring_tab.h"

namespace quillory {

RecurringTab::RecurringTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsRecurring"));
}

void RecurringTab::refresh() {}

} // namespace quillory
