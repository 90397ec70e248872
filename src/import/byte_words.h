#pragma once
// Eight bytes at a time: the word helpers of the readers' fast paths over raw statement bytes.

#include <cstdint>
#include <cstring>

namespace quillory::text {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline bool hasByte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEveryByte * byte);
    return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

} // namespace quillory::text
