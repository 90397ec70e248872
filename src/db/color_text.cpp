/*
 * Converts colours to and from text, using a table of named colours and a hexadecimal form for any
 * value without a name. Writing takes the first table entry with the colour's value. Reading
 * accepts a name in any case, a $ or 0x hexadecimal number or a decimal number, and gives no value
 * for anything else.
 */
#include "db/color_text.h"

#include <array>

namespace quillory {

namespace {
struct TColorName {
    TColor Value;
    const char* Name;
};

constexpr TColor kSystem = 0xFF000000;

// Order matters where two names share a value: the first is the one written.
constexpr std::array kColorNames = {
    TColorName{0x000000, "clBlack"},
    TColorName{0x000080, "clMaroon"},
    TColorName{0x008000, "clGreen"},
    TColorName{0x008080, "clOlive"},
    TColorName{0x800000, "clNavy"},
    TColorName{0x800080, "clPurple"},
    TColorName{0x808000, "clTeal"},
    TColorName{0x808080, "clGray"},
    TColorName{0xC0C0C0, "clSilver"},
    TColorName{0x0000FF, "clRed"},
    TColorName{0x00FF00, "clLime"},
    TColorName{0x00FFFF, "clYellow"},
    TColorName{0xFF0000, "clBlue"},
    TColorName{0xFF00FF, "clFuchsia"},
    TColorName{0xFFFF00, "clAqua"},
    TColorName{0xFFFFFF, "clWhite"},
    TColorName{0xC0DCC0, "clMoneyGreen"},
    TColorName{0xF0CAA6, "clSkyBlue"},
    TColorName{0xF0FBFF, "clCream"},
    TColorName{0xA4A0A0, "clMedGray"},
    TColorName{0x20000000, "clDefault"},
    TColorName{0x1FFFFFFF, "clNone"},
    TColorName{kSystem + 0, "clScrollBar"},
    TColorName{kSystem + 1, "clBackground"},
    TColorName{kSystem + 2, "clActiveCaption"},
    TColorName{kSystem + 3, "clInactiveCaption"},
    TColorName{kSystem + 4, "clMenu"},
    TColorName{kSystem + 5, "clWindow"},
    TColorName{kSystem + 6, "clWindowFrame"},
    TColorName{kSystem + 7, "clMenuText"},
    TColorName{kSystem + 8, "clWindowText"},
    TColorName{kSystem + 9, "clCaptionText"},
    TColorName{kSystem + 10, "clActiveBorder"},
    TColorName{kSystem + 11, "clInactiveBorder"},
    TColorName{kSystem + 12, "clAppWorkSpace"},
    TColorName{kSystem + 13, "clHighlight"},
    TColorName{kSystem + 14, "clHighlightText"},
    TColorName{kSystem + 15, "clBtnFace"},
    TColorName{kSystem + 16, "clBtnShadow"},
    TColorName{kSystem + 17, "clGrayText"},
    TColorName{kSystem + 18, "clBtnText"},
    TColorName{kSystem + 19, "clInactiveCaptionText"},
    TColorName{kSystem + 20, "clBtnHighlight"},
    TColorName{kSystem + 21, "cl3DDkShadow"},
    TColorName{kSystem + 22, "cl3DLight"},
    TColorName{kSystem + 23, "clInfoText"},
    TColorName{kSystem + 24, "clInfoBk"},
    TColorName{kSystem + 26, "clHotLight"},
    TColorName{kSystem + 27, "clGradientActiveCaption"},
    TColorName{kSystem + 28, "clGradientInactiveCaption"},
    TColorName{kSystem + 29, "clMenuHighlight"},
    TColorName{kSystem + 30, "clMenuBar"},
};
} // namespace

// An unnamed value becomes $ followed by 8 upper-case hex digits: 0x123456 gives "$00123456",
// which StringToColor reads back to the same value.
QString ColorToString(TColor color) {
    for (const TColorName& entry : kColorNames)
        if (entry.Value == color)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString& text) {
    // Text that is blank after trimming gives no value, so readers fall back to their defaults.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Names are tried before numbers, case ignored.
    for (const TColorName& entry : kColorNames)
        if (t.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Value;
    bool ok = false;
    qlonglong value = 0;
    // The prefix picks the base, and the digits must fill the rest of the text, or ok stays false.
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Accepts values from -2147483648 to 0xFFFFFFFF, so both signed and unsigned 32-bit writing
    // are read; a negative value wraps in the cast, so "-1" gives 0xFFFFFFFF.
    if (!ok || value < -2147483648LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<TColor>(static_cast<std::uint32_t>(value));
}

} // namespace quillory
