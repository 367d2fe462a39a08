// The render filters, which double the picture in both directions, and the blur.
#pragma once

#include <cstddef>

#include "base/pixel_format.h"

namespace kesh {

// In the order of the numbers that the configuration stores.
enum class RenderMode {
    normal,
    doubled,
    epx,
    interpolated,
    scanline,
    scanline50,
    scanline25,
    interpolated_scanline,
    interpolated_scanline50,
    interpolated_scanline25,
    sai,
    epx_plus,
};
constexpr int render_mode_count = 12;

// Reads `width` (256 or 320) by `lines` (up to 240) picture pixels of a whole screen buffer, given
// from the border pixels of its first line, and as their neighbours what lies around them in the
// buffer; above and below the buffer is black. Writes 2 * width pixels on 2 * lines lines, `pitch`
// bytes apart, in the same format: every one, but for the odd lines of the full and the
// interpolated scanlines at 16 bits, which are left as they were.
using RenderFilter = void (*)(const void* screen, int width, int lines, void* destination,
                              std::ptrdiff_t pitch);

// The mode that a stored number comes to: `doubled` for one that is none, and for 2xSaI EPX+ at
// 32 bits, or the interpolated scanlines where the processor lacks what it is written for
// (blit_mmx).
RenderMode blit_usable_mode(int mode, PixelFormat format);

// Null for `normal` and `doubled`, in which the display stretches the screen buffer itself.
RenderFilter blit_filter(RenderMode mode, PixelFormat format);

// Blends each pixel of a whole screen buffer with its right neighbour.
void blit_blur_screen(void* screen, PixelFormat format);

} // namespace kesh
