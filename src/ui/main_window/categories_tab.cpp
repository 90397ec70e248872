#include "ui/main_window/categories_tab.h"

namespace quillory {

CategoriesTab::CategoriesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsCategories"));
}

void CategoriesTab::refresh() {}

} // namespace quillory
