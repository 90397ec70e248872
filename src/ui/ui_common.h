#pragma once
// Small pieces every window shares: colours of the budget file on screen, the category swatch,
// amount and date texts.

#include "model/transaction.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

class QPainter;
class QRect;

namespace quillory::ui {

// The alternate row colour of the grids until the user picks another.
inline const QColor kDefaultAlternateRowColor(204, 255, 204);
// The category cell of rows whose category is the one picked in the quick-add box.
inline const QColor kHighlightCategoryColor(255, 255, 0);

// widget with its object name, which the language files, the saved layouts and the tests use.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The alternate row colour a list shows for wanted: on a dark palette a pale colour would
// swallow the light text, so it keeps its hue at the palette's brightness.
QColor shownAlternateRowColor(const QColor& wanted, const QPalette& palette);

// A stored colour (0x00BBGGRR, or 0xFF0000nn for a system colour) as the palette shows it.
QColor toQColor(ColorCode color, const QPalette& palette);
ColorCode fromQColor(const QColor& color);
// Colours other than the window's own: such a category gets a swatch.
bool hasCustomColors(const Category& category);

// The rounded square at the right end of rect: background fill, text-colour outline.
void drawSwatch(QPainter& painter, const QRect& rect, const QColor& back, const QColor& text);
// The width drawSwatch takes in rect.
int swatchWidth(const QRect& rect);
// The 16 x 16 menu icon of a category with its own colours, sharp at any screen scale.
QIcon categoryIcon(const Category& category, const QPalette& palette, qreal devicePixelRatio);

// Amounts as grids show them (",0.00;-,0.00; ": blank for zero) and as totals show them.
QString formatGridAmount(double amount);
QString formatTotalAmount(double amount);
// The widest amount a total must show whole: fifteen digits before the decimal point, negative,
// in the locale's separators ("-123,456,789,012,345.67"). Amount labels are sized to it.
QString widestAmountText();
// ",0.00;(,0.00)": negative amounts in parentheses.
QString formatHintAmount(double amount);
QString formatShortDate(DayNumber day);
// The charts' month label of month index m (12 x year + month - 1): "mmm,yy".
QString formatMonthLabel(int monthIndex);

} // namespace quillory::ui
