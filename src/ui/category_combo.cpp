/*
 * Fills a combo box with one category type's list from the data module. Each item stores its id
 * and, for categories with custom colours, both colours under item roles; the delegate reads those
 * roles to draw a swatch. LoadList blocks signals while it fills, so the refill reports no
 * selection change. ResetCategoryCombo then restores a selection from the new id, the previous one
 * or a default. Activating a last item whose id is -1 emits AddNewChosen.
 */
#include "ui/category_combo.h"

#include "db/data_module.h"
#include "ui/ui_common.h"

#include <QAbstractItemView>
#include <QPainter>

namespace quillory {

void TCategoryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant back = index.data(TCategoryCombo::BackColorRole);
    // Items without a background colour get only the standard drawing.
    if (!back.isValid())
        return;
    // The swatch rectangle is the item's, one pixel narrower on the right.
    ui::DrawSwatch(*painter, option.rect.adjusted(0, 0, -1, 0), back.value<QColor>(),
                   index.data(TCategoryCombo::ColorRole).value<QColor>());
}

TCategoryCombo::TCategoryCombo(Tdm& dm, QWidget* parent) : QComboBox(parent), FDm(dm) {
    setItemDelegate(new TCategoryItemDelegate(this));
    setMaxVisibleItems(10);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Only the last item, and only when its id is -1, counts as the add-new choice.
        if (index >= 0 && index == count() - 1 && itemData(index, IdRole).toInt() == -1)
            Q_EMIT AddNewChosen();
    });
}

void TCategoryCombo::LoadList(int aType) {
    // Signals are blocked while the items change, so clearing reports no selection change.
    const QSignalBlocker block(this);
    clear();
    FListType = aType;
    const auto* list = FDm.GetCategoryList(aType);
    if (!list)
        return;
    for (const TCategory* category : *list) {
        addItem(category->Name);
        const int row = count() - 1;
        setItemData(row, category->Id, IdRole);
        if (ui::HasCustomColors(*category)) {
            setItemData(row, ui::ToQColor(category->Color, palette()), ColorRole);
            setItemData(row, ui::ToQColor(category->BackColor, palette()), BackColorRole);
        }
    }
    setCurrentIndex(-1);
}

void TCategoryCombo::ResetCategoryCombo(int aType, int newId, int defaultItem) {
    // Read before LoadList clears the items.
    const int previous = SelectedId();
    const bool hadSelection = currentIndex() >= 0;
    LoadList(aType);
    const QSignalBlocker block(this);
    int index = newId != 0 ? findData(newId, IdRole) : -1;
    if (index < 0 && hadSelection)
        index = findData(previous, IdRole);
    if (index < 0 && defaultItem >= 0)
        index = defaultItem < count() ? defaultItem : 0;
    setCurrentIndex(index);
}

int TCategoryCombo::SelectedId() const {
    // Nothing selected reads as 0.
    return currentIndex() < 0 ? 0 : itemData(currentIndex(), IdRole).toInt();
}

void TCategoryCombo::SelectId(int id) {
    setCurrentIndex(findData(id, IdRole));
}

void TCategoryCombo::showPopup() {
    FLastFirstItemIndex = currentIndex();
    // The drop-down is at least 1.5 times the box's width, so a 200-pixel box gives 300.
    view()->setMinimumWidth(width() * 15 / 10);
    QComboBox::showPopup();
}

} // namespace quillory
