#pragma once
// A colour as budget files store it.

#include <cstdint>

namespace quillory {

// 32-bit colour: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
using ColorCode = std::uint32_t;
inline constexpr ColorCode clWindow = 0xFF000005;
inline constexpr ColorCode clWindowText = 0xFF000008;

} // namespace quillory
