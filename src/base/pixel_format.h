// The formats of a screen buffer's pixels, as values and as types for templates.
#pragma once

#include "base/types.h"

namespace kesh {

enum class PixelFormat { rgb565, rgb555, rgb32 };

constexpr int bytes_per_pixel(PixelFormat format) {
    return format == PixelFormat::rgb32 ? 4 : 2;
}

// `low_bits` is the lowest bit of each field. `to_32` puts each colour at the top of its byte, and
// `from_32` drops the low bits again.

struct Rgb565 {
    using Pixel = u16;
    static constexpr Pixel all_bits = 0xFFFF;
    static constexpr Pixel low_bits = 0x0821;

    static constexpr u32 to_32(Pixel p) {
        return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3;
    }

    static constexpr Pixel from_32(u32 p) {
        return (p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F);
    }
};

struct Rgb555 {
    using Pixel = u16;
    static constexpr Pixel all_bits = 0x7FFF;
    static constexpr Pixel low_bits = 0x0421;

    static constexpr u32 to_32(Pixel p) {
        return (p & 0x7C00) << 9 | (p & 0x03E0) << 6 | (p & 0x001F) << 3;
    }

    static constexpr Pixel from_32(u32 p) {
        return (p >> 9 & 0x7C00) | (p >> 6 & 0x03E0) | (p >> 3 & 0x001F);
    }
};

// 0xAARRGGBB.
struct Rgb32 {
    using Pixel = u32;
    static constexpr Pixel all_bits = 0xFFFFFFFF;
    static constexpr Pixel low_bits = 0x01010101;

    static constexpr u32 to_32(Pixel p) { return p; }
    static constexpr Pixel from_32(u32 p) { return p; }
};

// Calls `function` with a value of the format's type.
template <typename Function>
constexpr auto with_pixel_format(PixelFormat format, Function function) {
    switch (format) {
    case PixelFormat::rgb565: return function(Rgb565{});
    case PixelFormat::rgb555: return function(Rgb555{});
    case PixelFormat::rgb32: break;
    }
    return function(Rgb32{});
}

} // namespace kesh
