/*
 * Helpers shared by the windows: they turn stored colour codes into palette-aware QColors and
 * back, and draw category swatches and icons. They also give amounts, dates and month labels their
 * on-screen text in the user's locale. categoryIcon and the category delegates rely on
 * hasCustomColors to decide whether a swatch is drawn at all, and on toQColor for its two colours.
 * The amount formatters round to cents first, so every amount text shows exactly two decimals.
 */
#include "ui/ui_common.h"

#include "model/day_number.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace quillory::ui {

namespace {
constexpr ColorCode kSystemColorFlag = 0xFF000000;

// Any index outside the listed cases falls back to the window colour rather than failing.
QColor systemColor(int index, const QPalette& palette) {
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

QColor shownAlternateRowColor(const QColor& wanted, const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    // A light palette, or a colour that is not pale, is shown as is. Otherwise the lightness is
    // rebuilt from the base colour. For example, the default (204, 255, 204) on a base of
    // lightness 30 keeps its green hue at lightness 58, with saturation capped at 90.
    if (base.lightness() >= 128 || wanted.lightness() <= 160)
        return wanted;
    // Grey colours report hue -1, which fromHsl would not take as a hue, so they get 0.
    return QColor::fromHsl(wanted.hslHue() < 0 ? 0 : wanted.hslHue(),
                           std::min(wanted.hslSaturation(), 90),
                           std::min(255, base.lightness() + 28));
}

QColor toQColor(ColorCode color, const QPalette& palette) {
    // The top byte fully set marks a system colour, whose low byte is its index.
    if ((color & kSystemColorFlag) == kSystemColorFlag)
        return systemColor(static_cast<int>(color & 0xFF), palette);
    // The low byte is red, then green, then blue: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33. The top byte is dropped.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

ColorCode fromQColor(const QColor& color) {
    return static_cast<ColorCode>(color.red()) | (static_cast<ColorCode>(color.green()) << 8) |
           (static_cast<ColorCode>(color.blue()) << 16);
}

bool hasCustomColors(const Category& category) {
    // Categories with an id of 0 or below never count as custom, whatever their colours.
    return category.id > 0 && (category.color != clWindowText || category.backColor != clWindow);
}

int swatchWidth(const QRect& rect) {
    // One pixel of room on each side, limited by the smaller dimension, and never negative for
    // tiny rects.
    return std::max(0, std::min(rect.height() - 2, rect.width() - 2));
}

void drawSwatch(QPainter& painter, const QRect& rect, const QColor& back, const QColor& text) {
    const int side = swatchWidth(rect);
    if (side <= 0)
        return;
    // The corner radius is a third of the side, capped at 4 and at least 1. A side of 18 gives 4,
    // a side of 2 gives 1.
    int corner = side / 3;
    if (corner > 3)
        corner = 4;
    if (corner == 0)
        corner = 1;
    // The half-pixel offsets put the 1-pixel antialiased outline on pixel centres. The square's
    // right edge sits just inside rect.right().
    const QRectF square(rect.right() - side - 0.5, rect.top() + 1.5, side, side);
    // save and restore give the caller back its pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(text, 1));
    painter.setBrush(back);
    painter.drawRoundedRect(square, corner, corner);
    painter.restore();
}

QIcon categoryIcon(const Category& category, const QPalette& palette, qreal devicePixelRatio) {
    if (!hasCustomColors(category))
        return {};
    const qreal ratio = std::max<qreal>(1, devicePixelRatio);
    // The pixmap is allocated in device pixels and then marked with the ratio, so it still
    // measures 16 logical pixels. A ratio of 1.5 gives a 24 x 24 pixmap.
    QPixmap pixmap(static_cast<int>(std::ceil(16 * ratio)),
                   static_cast<int>(std::ceil(16 * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(category.color, palette), 1));
    painter.setBrush(toQColor(category.backColor, palette));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 4, 4);
    painter.end();
    return QIcon(pixmap);
}

QString formatGridAmount(double amount) {
    // Only an exact zero is blank. 0.001 still goes on to formatTotalAmount and shows "0.00".
    if (amount == 0)
        return QStringLiteral(" ");
    return formatTotalAmount(amount);
}

QString formatTotalAmount(double amount) {
    // Avoids "-0.00" for amounts that round to zero.
    const double rounded = std::round(amount * 100) / 100;
    // For example, -0.004 rounds to -0.0, which compares equal to 0, so 0.0 is formatted instead.
    return QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString widestAmountText() {
    const QLocale locale;
    // The integer part takes the locale's group separators, then the locale's decimal point and
    // "67" follow.
    return locale.toString(Q_INT64_C(-123456789012345)) + locale.decimalPoint() +
           locale.toString(67);
}

QString formatHintAmount(double amount) {
    const double rounded = std::round(amount * 100) / 100;
    // Rounding comes before the sign test: -3.456 becomes -3.46 and shows "(3.46)", while -0.004
    // rounds to zero and shows "0.00".
    if (rounded < 0)
        return QStringLiteral("(%1)").arg(QLocale().toString(-rounded, 'f', 2));
    return QLocale().toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString formatShortDate(DayNumber day) {
    return QLocale().toString(dayNumberToDate(day), QLocale::ShortFormat);
}

QString formatMonthLabel(int monthIndex) {
    // The index divides back into year (index / 12) and month (remainder + 1). The pattern gives
    // an abbreviated month name, a comma and a two-digit year.
    return QLocale().toString(QDate(monthIndex / 12, monthIndex % 12 + 1, 1),
                              QStringLiteral("MMM,yy"));
}

} // namespace quillory::ui
