#pragma once
// The fixed palette the charts hand out in order.

#include "model/transaction.h"

namespace quillory {

inline constexpr int kPaletteSize = 118;

// Index 0 to 117: the palette's colour (0x00BBGGRR); any other index: a random colour.
ColorCode getColor(int index);

} // namespace quillory
