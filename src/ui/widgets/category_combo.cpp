/*
 * A combo box of one type's categories from the session, with each item's id and, for categories
 * with custom colours, its text and back colours stored in item roles. The item delegate reads
 * these roles to draw the swatch. The box remembers a selected index per list type for editor type
 * switches. It treats a last item with id -1 as the request to add a new category.
 */
#include "ui/widgets/category_combo.h"

#include "session/budget_session.h"
#include "ui/ui_common.h"

#include <QAbstractItemView>
#include <QPainter>

namespace quillory {

void CategoryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant back = index.data(CategoryCombo::BackColorRole);
    // Only items that loadList gave colour roles get a swatch.
    if (!back.isValid())
        return;
    ui::drawSwatch(*painter, option.rect.adjusted(0, 0, -1, 0), back.value<QColor>(),
                   index.data(CategoryCombo::ColorRole).value<QColor>());
}

CategoryCombo::CategoryCombo(BudgetSession& dm, QWidget* parent) : QComboBox(parent), m_dm(dm) {
    setItemDelegate(new CategoryItemDelegate(this));
    setMaxVisibleItems(10);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The "Add new..." entry is recognised by being last and carrying id -1.
        if (index >= 0 && index == count() - 1 && itemData(index, IdRole).toInt() == -1)
            Q_EMIT addNewChosen();
    });
}

void CategoryCombo::loadList(int type) {
    // The blocker keeps clear() and the refill from emitting index-change signals.
    const QSignalBlocker block(this);
    clear();
    m_listType = type;
    const auto* list = m_dm.categories().list(type);
    // A missing list leaves the box empty but still records the new type.
    if (!list)
        return;
    for (const Category* category : *list) {
        addItem(category->name);
        const int row = count() - 1;
        setItemData(row, category->id, IdRole);
        if (ui::hasCustomColors(*category)) {
            setItemData(row, ui::toQColor(category->color, palette()), ColorRole);
            setItemData(row, ui::toQColor(category->backColor, palette()), BackColorRole);
        }
    }
    setCurrentIndex(-1);
}

void CategoryCombo::switchListType(int listType) {
    m_lastItemIndex[static_cast<std::size_t>(listType)] = currentIndex();
    loadList(listType);
    // The first switch (no type recorded yet) starts at index 0. m_lastItemIndex has four slots,
    // so list types must be 0 to 3.
    int index = m_lastItemType == 0 ? 0 : m_lastItemIndex[static_cast<std::size_t>(m_lastItemType)];
    if (index < 0)
        index = 0;
    m_lastItemType = listType;
    if (index < count() && currentIndex() < 0)
        setCurrentIndex(index);
}

void CategoryCombo::addNewCategory(ICategoryHost& host) {
    const int type = m_listType;
    // The index saved when the popup opened, before the user picked "Add new...".
    const int previous = m_lastFirstItemIndex;
    const int id = host.addCategory(type);
    if (id <= 0) {
        // On failure, the earlier choice comes back if it is a real entry (not the last one), else
        // item 0. "Add new..." is never left selected.
        setCurrentIndex(previous >= 0 && previous < count() - 1 ? previous : 0);
        return;
    }
    host.refreshAllCombos(this, id);
    resetCategoryCombo(type, id, 0);
}

void CategoryCombo::resetCategoryCombo(int type, int newId, int defaultItem) {
    // The old id is read before loadList clears the items.
    const int previous = selectedId();
    const bool hadSelection = currentIndex() >= 0;
    loadList(type);
    const QSignalBlocker block(this);
    // The search order is newId, then the previous id, then defaultItem. A negative defaultItem
    // with no match leaves nothing selected.
    int index = newId != 0 ? findData(newId, IdRole) : -1;
    if (index < 0 && hadSelection)
        index = findData(previous, IdRole);
    if (index < 0 && defaultItem >= 0)
        index = defaultItem < count() ? defaultItem : 0;
    setCurrentIndex(index);
}

int CategoryCombo::selectedId() const {
    return currentIndex() < 0 ? 0 : itemData(currentIndex(), IdRole).toInt();
}

void CategoryCombo::selectId(int id) {
    // An id not in the list gives -1 and clears the selection.
    setCurrentIndex(findData(id, IdRole));
}

void CategoryCombo::showPopup() {
    m_lastFirstItemIndex = currentIndex();
    // The drop-down list is at least one and a half times as wide as the box.
    view()->setMinimumWidth(width() * 15 / 10);
    QComboBox::showPopup();
}

} // namespace quillory
