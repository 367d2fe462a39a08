// The tables that turn colour codes into host pixels, with the user's colour settings folded in.
#pragma once

#include <array>

#include "machine/vdp/render.h"

namespace kesh {

// A change to any of these takes effect with vdp_rebuild_color_tables().
inline int vdp_color_red_max = 255;
inline int vdp_color_green_max = 255;
inline int vdp_color_blue_max = 255;
inline int vdp_color_contrast = 100;
inline int vdp_color_brightness = 100;
inline bool vdp_color_greyscale = false;
inline bool vdp_color_invert = false;
inline bool vdp_pink_background = false;

constexpr int video_pixel_format_555 = 0x01;    // 16-bit pixels are RGB555, not RGB565
constexpr int video_pixel_format_forced = 0x02; // by the configuration
inline int video_pixel_format = 0;

// By colour code. A 32-bit pixel is 0xFFRRGGBB; only the pink background has no alpha.
inline std::array<u16, vdp_code_count> vdp_color_table16;
inline std::array<u32, vdp_code_count> vdp_color_table32;

// Ends by calling machine_hooks.color_tables_rebuilt, for an add-on that has tables of its own.
void vdp_rebuild_color_tables();

struct VdpHostColor {
    u16 pixel16;
    u32 pixel32;
};

// One colour under the current settings. Each level, 0 to 63, is scaled by its channel's maximum
// over `divisor`, which is 224 for the Genesis and 248 for the 32X.
VdpHostColor vdp_host_color(int red, int green, int blue, int divisor);

} // namespace kesh
