// The screen buffer in use, as something to paint on.
#pragma once

#include "base/pixel_format.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"

namespace kesh {

inline PixelFormat video_format16() {
    return video_pixel_format & video_pixel_format_555 ? PixelFormat::rgb555 : PixelFormat::rgb565;
}

inline PixelFormat video_screen_format() {
    return vdp_screen_32bit ? PixelFormat::rgb32 : video_format16();
}

inline void* video_screen() {
    return vdp_screen_32bit ? static_cast<void*>(vdp_screen32.data()) : vdp_screen16.data();
}

template <typename PixelLayout>
struct ScreenCanvas {
    using Format = PixelLayout;
    using Pixel = typename Format::Pixel;

    static VdpScreen<Pixel>& pixels() {
        if constexpr (sizeof(Pixel) == sizeof(u32))
            return vdp_screen32;
        else
            return vdp_screen16;
    }

    // Null outside the buffer. `x` counts from the buffer's edge, not the picture's.
    static Pixel* at(int x, int y) {
        const bool inside = x >= 0 && x < vdp_screen_pitch && y >= 0 && y < vdp_screen_rows;
        return inside ? &pixels()[y * vdp_screen_pitch + x] : nullptr;
    }

    static void put(int x, int y, Pixel color) {
        if (Pixel* const pixel = at(x, y))
            *pixel = color;
    }
};

// Calls `paint` with the canvas of the screen's present format.
template <typename Paint>
void video_paint_screen(Paint paint) {
    with_pixel_format(video_screen_format(),
                      [&]<typename Format>(Format) { paint(ScreenCanvas<Format>{}); });
}

// Mix two pixels by a weight from 0 (all old) to 256 (all new). The first is for either 16-bit
// format, whichever is in use; the second mixes the alpha byte too.
inline u16 osd_blend_565(u16 old_pixel, u16 new_pixel, u32 weight) {
    const auto mix = [&](u32 mask) {
        return ((old_pixel & mask) * (256 - weight) + (new_pixel & mask) * weight) >> 8 & mask;
    };
    const bool is_555 = video_format16() == PixelFormat::rgb555;
    return static_cast<u16>(is_555 ? mix(0x7C1F) | mix(0x03E0) : mix(0xF81F) | mix(0x07E0));
}

inline u32 osd_blend_32(u32 old_pixel, u32 new_pixel, u32 weight) {
    const auto mix = [&](u64 mask) {
        return ((old_pixel & mask) * (256 - weight) + (new_pixel & mask) * weight) >> 8 & mask;
    };
    return static_cast<u32>(mix(0x00FF00FF) | mix(0xFF00FF00));
}

} // namespace kesh
