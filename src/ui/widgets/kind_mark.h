#pragma once
// The small rounded square at an editor's top left that tells a transaction (lime) from a
// recurring one (aqua) at a glance.

#include <QPainter>
#include <QWidget>

namespace quillory {

class KindMark final : public QWidget {
public:
    KindMark(QColor color, QWidget* parent) : QWidget(parent), m_color(color) {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_color.darker(150));
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    QColor m_color;
};

} // namespace quillory
