#pragma once
// AmountLabel: a right-aligned label for a total that never cuts its amount: it asks for the room
// of the widest amount a total can reach (ui::widestAmountText) in its own font.

#include <QLabel>

namespace quillory {

class AmountLabel : public QLabel {
    Q_OBJECT
public:
    explicit AmountLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int widestAmountWidth() const;
};

} // namespace quillory
