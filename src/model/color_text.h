#pragma once
// The text form of colours in a budget file: a standard name, or "$" and eight hex digits.

#include "model/transaction.h"

#include <QString>
#include <optional>

namespace quillory {

// The standard name of a colour when it has one, else "$" + 8 upper-case hex digits.
QString colorToString(ColorCode color);
// A standard name (any letter case) or a number ("$" hex, "0x" hex or decimal, possibly
// negative as a signed 32-bit value); nothing for any other text.
std::optional<ColorCode> stringToColor(const QString& text);

} // namespace quillory
