/*
 * Converts colour codes to and from the text stored in budget files. colorToString looks a code up
 * in one name table and falls back to a "$" hex form. stringToColor accepts the same names in any
 * letter case, plus hex and decimal numbers, so each text colorToString writes reads back to the
 * same code.
 */
#include "model/color_text.h"

#include <array>

namespace quillory {

namespace {
// One entry of the name table: a colour code and the name written for it.
struct ColorName {
    ColorCode value;
    const char* name;
};

// High byte of a system colour; the low byte is the system colour's index.
constexpr ColorCode kSystem = 0xFF000000;

// Order matters where two names share a value: the first is the one written.
constexpr std::array kColorNames = {
    ColorName{0x000000, "clBlack"},
    ColorName{0x000080, "clMaroon"},
    ColorName{0x008000, "clGreen"},
    ColorName{0x008080, "clOlive"},
    ColorName{0x800000, "clNavy"},
    ColorName{0x800080, "clPurple"},
    ColorName{0x808000, "clTeal"},
    ColorName{0x808080, "clGray"},
    ColorName{0xC0C0C0, "clSilver"},
    ColorName{0x0000FF, "clRed"},
    ColorName{0x00FF00, "clLime"},
    ColorName{0x00FFFF, "clYellow"},
    ColorName{0xFF0000, "clBlue"},
    ColorName{0xFF00FF, "clFuchsia"},
    ColorName{0xFFFF00, "clAqua"},
    ColorName{0xFFFFFF, "clWhite"},
    ColorName{0xC0DCC0, "clMoneyGreen"},
    ColorName{0xF0CAA6, "clSkyBlue"},
    ColorName{0xF0FBFF, "clCream"},
    ColorName{0xA4A0A0, "clMedGray"},
    ColorName{0x20000000, "clDefault"},
    ColorName{0x1FFFFFFF, "clNone"},
    ColorName{kSystem + 0, "clScrollBar"},
    ColorName{kSystem + 1, "clBackground"},
    ColorName{kSystem + 2, "clActiveCaption"},
    ColorName{kSystem + 3, "clInactiveCaption"},
    ColorName{kSystem + 4, "clMenu"},
    ColorName{kSystem + 5, "clWindow"},
    ColorName{kSystem + 6, "clWindowFrame"},
    ColorName{kSystem + 7, "clMenuText"},
    ColorName{kSystem + 8, "clWindowText"},
    ColorName{kSystem + 9, "clCaptionText"},
    ColorName{kSystem + 10, "clActiveBorder"},
    ColorName{kSystem + 11, "clInactiveBorder"},
    ColorName{kSystem + 12, "clAppWorkSpace"},
    ColorName{kSystem + 13, "clHighlight"},
    ColorName{kSystem + 14, "clHighlightText"},
    ColorName{kSystem + 15, "clBtnFace"},
    ColorName{kSystem + 16, "clBtnShadow"},
    ColorName{kSystem + 17, "clGrayText"},
    ColorName{kSystem + 18, "clBtnText"},
    ColorName{kSystem + 19, "clInactiveCaptionText"},
    ColorName{kSystem + 20, "clBtnHighlight"},
    ColorName{kSystem + 21, "cl3DDkShadow"},
    ColorName{kSystem + 22, "cl3DLight"},
    ColorName{kSystem + 23, "clInfoText"},
    ColorName{kSystem + 24, "clInfoBk"},
    ColorName{kSystem + 26, "clHotLight"},
    ColorName{kSystem + 27, "clGradientActiveCaption"},
    ColorName{kSystem + 28, "clGradientInactiveCaption"},
    ColorName{kSystem + 29, "clMenuHighlight"},
    ColorName{kSystem + 30, "clMenuBar"},
};
} // namespace

QString colorToString(ColorCode color) {
    // Scans the whole table. A code not found, e.g. 0x00123ABC, becomes "$00123ABC": padded to
    // eight digits and upper-cased.
    for (const ColorName& entry : kColorNames)
        if (entry.value == color)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<ColorCode> stringToColor(const QString& text) {
    // Blanks around the text are ignored; empty text reads as no colour.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Names are tried before any number form.
    for (const ColorName& entry : kColorNames)
        if (t.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    bool ok = false;
    qlonglong value = 0;
    // The prefix picks the base; toLongLong leaves ok false for text with characters it cannot
    // read.
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Accepts both the signed and the unsigned 32-bit range. A negative value wraps into the
    // unsigned code, e.g. "-16777211" becomes 0xFF000005.
    if (!ok || value < -2147483648LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<ColorCode>(static_cast<std::uint32_t>(value));
}

} // namespace quillory
