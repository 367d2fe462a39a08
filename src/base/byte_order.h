// Loads and stores of a stated byte order, at any alignment.
#pragma once

#include <bit>
#include <concepts>
#include <cstring>

#include "base/types.h"

namespace kesh {

// The 68000's memories are kept as host words, with byte address a at offset a ^ 1.
static_assert(std::endian::native == std::endian::little, "Kesh needs a little-endian host");

template <std::integral T>
constexpr T swap_bytes(T value) {
    if constexpr (sizeof(T) == 1)
        return value;
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(static_cast<u16>(value)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(static_cast<u32>(value)));
    else
        return static_cast<T>(__builtin_bswap64(static_cast<u64>(value)));
}

template <std::integral T>
T load_le(const u8* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <std::integral T>
T load_be(const u8* from) {
    return swap_bytes(load_le<T>(from));
}

template <std::integral T>
void store_le(u8* to, std::type_identity_t<T> value) {
    std::memcpy(to, &value, sizeof value);
}

template <std::integral T>
void store_be(u8* to, std::type_identity_t<T> value) {
    store_le<T>(to, swap_bytes(value));
}

// Copies `size` bytes, an even number, exchanging the two of each word: from the 68000's byte order
// to host words or back. The two ranges are the same or apart.
void copy_swapping_words(u8* to, const u8* from, std::size_t size);

} // namespace kesh
