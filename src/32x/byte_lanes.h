// The two bytes of a word on the 32X's 16-bit bus, where the even address is the high one.
#pragma once

#include "base/types.h"

namespace kesh {

constexpr u8 lane_byte(u16 word, u32 address) {
    return static_cast<u8>((address & 1) ? word : word >> 8);
}

constexpr u16 lane_replace(u16 word, u32 address, u8 value) {
    return static_cast<u16>((address & 1) ? (word & 0xFF00) | value : (word & 0x00FF) | value << 8);
}

} // namespace kesh
