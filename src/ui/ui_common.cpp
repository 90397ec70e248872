#include "ui/ui_common.h"

#include "db/field_values.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace quillory::ui {

namespace {
constexpr TColor kSystemColorFlag = 0xFF000000;

QColor SystemColor(int index, const QPalette& palette) {
    // The few system colours a budget file can name, mapped to the palette so dark themes hold.
    switch (index) {
    case 5:
        return palette.color(QPalette::Base);
    case 8:
        return palette.color(QPalette::Text);
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15:
        return palette.color(QPalette::Button);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 16:
        return palette.color(QPalette::Dark);
    case 17:
        return palette.color(QPalette::PlaceholderText);
    default:
        return palette.color(QPalette::Window);
    }
}
} // namespace

QColor ToQColor(TColor color, const QPalette& palette) {
    if ((color & kSystemColorFlag) == kSystemColorFlag)
        return SystemColor(static_cast<int>(color & 0xFF), palette);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

bool HasCustomColors(const TCategory& category) {
    return category.Id > 0 && (category.Color != clWindowText || category.BackColor != clWindow);
}

int SwatchWidth(const QRect& rect) {
    return std::max(0, std::min(rect.height() - 2, rect.width() - 2));
}

void DrawSwatch(QPainter& painter, const QRect& rect, const QColor& back, const QColor& text) {
    const int side = SwatchWidth(rect);
    if (side <= 0)
        return;
    int corner = side / 3;
    if (corner > 3)
        corner = 4;
    if (corner == 0)
        corner = 1;
    const QRectF square(rect.right() - side - 0.5, rect.top() + 1.5, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(text, 1));
    painter.setBrush(back);
    painter.drawRoundedRect(square, corner, corner);
    painter.restore();
}

QIcon CategoryIcon(const TCategory& category, const QPalette& palette, qreal devicePixelRatio) {
    if (!HasCustomColors(category))
        return {};
    const qreal ratio = std::max<qreal>(1, devicePixelRatio);
    QPixmap pixmap(static_cast<int>(std::ceil(16 * ratio)),
                   static_cast<int>(std::ceil(16 * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(category.Color, palette), 1));
    painter.setBrush(ToQColor(category.BackColor, palette));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 4, 4);
    painter.end();
    return QIcon(pixmap);
}

QString FormatGridAmount(double amount) {
    if (amount == 0)
        return QStringLiteral(" ");
    return FormatTotalAmount(amount);
}

QString FormatTotalAmount(double amount) {
    // Avoids "-0.00" for amounts that round to zero.
    const double rounded = std::round(amount * 100) / 100;
    return QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString FormatHintAmount(double amount) {
    const double rounded = std::round(amount * 100) / 100;
    if (rounded < 0)
        return QStringLiteral("(%1)").arg(QLocale().toString(-rounded, 'f', 2));
    return QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString FormatShortDate(TDateTime day) {
    return QLocale().toString(DayNumberToDate(day), QLocale::ShortFormat);
}

} // namespace quillory::ui
