/*
 * A right-aligned label whose size hints never drop below the width ui::widestAmountText takes in
 * its own font, margins included, so any total fits without being cut.
 */
#include "ui/widgets/amount_label.h"

#include "ui/ui_common.h"

#include <algorithm>

namespace quillory {

AmountLabel::AmountLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

int AmountLabel::widestAmountWidth() const {
    const QMargins margins = contentsMargins();
    // The text area lies inside both the contents margins and margin() on each side, so both are
    // added.
    return fontMetrics().horizontalAdvance(ui::widestAmountText()) + margins.left() +
           margins.right() + 2 * margin();
}

QSize AmountLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    size.setWidth(std::max(size.width(), widestAmountWidth()));
    return size;
}

QSize AmountLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(std::max(size.width(), widestAmountWidth()));
    return size;
}

} // namespace quillory
