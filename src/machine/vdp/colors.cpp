/*
 * Precomputes host pixels for the colour codes in both depths, so that a pixel needs only a
 * lookup. The rebuild first converts the 0x1000 plain colours through vdp_host_color, then
 * derive_modes fills the codes with mode bits from those finished entries. Settings and the 16-bit
 * format are folded in during the build, so changing them calls for another rebuild.
 */
#include "machine/vdp/colors.h"

#include <algorithm>

#include "machine/machine_hooks.h"

namespace kesh {

namespace {

constexpr s64 full_level = 63;
constexpr int genesis_divisor = 224;
constexpr u32 color_count = 0x1000;
constexpr u32 opaque_alpha = 0xFF000000;

// The weights of the channels in a grey, in 65536ths.
constexpr u32 red_weight = 0x4CCC;
constexpr u32 green_weight = 0x970A;
constexpr u32 blue_weight = 0x1C28;

bool is_rgb555() {
    return video_pixel_format & video_pixel_format_555;
}

u32 adjust_level(int level, int maximum, int divisor) {
    // Genesis levels rise in fours: 0xE is 56, and 56 * 255 / 224 = 63.75 is cut to 63. 0xF would
    // reach 68, so the clamps keep results within the six bits that packing expects.
    const s64 scaled = static_cast<s64>(level * (static_cast<double>(maximum) / divisor));
    const s64 offset = (s64{vdp_color_brightness} - 100) * 32 / 100;
    const s64 brightened = std::clamp<s64>(scaled + offset, 0, full_level);
    return std::clamp<s64>(vdp_color_contrast * brightened / 100, 0, full_level);
}

u16 pack16(u32 red, u32 green, u32 blue) {
    return is_rgb555() ? red >> 1 << 10 | green >> 1 << 5 | blue >> 1
                       : red >> 1 << 11 | green << 5 | blue >> 1;
}

// The weights add up to 65534 and each product rounds down, so a grey never exceeds the brightest
// channel; 63 in all three gives 61.
u32 grey_of(u32 red, u32 green, u32 blue) {
    return (red * red_weight >> 16) + (green * green_weight >> 16) + (blue * blue_weight >> 16);
}

// Fills in every code with mode bits from the plain colours.
template <typename Pixel>
void derive_modes(std::array<Pixel, vdp_code_count>& table, Pixel pink) {
    for (u32 color = 0; color < color_count; ++color) {
        table[color | vdp_code_shadow] = table[color >> 1];
        // 0xEEE halves to 0x777 and comes back to 0xEEE here. Even 0xFFF only reaches 0xF76, so
        // the lookup stays among the plain colours.
        table[color | vdp_code_highlight] = table[(color >> 1) + 0x777];
        table[color | vdp_code_shadow | vdp_code_highlight] = table[color];
    }
    // Copied before the pink fill, which must not reach the opaque codes.
    std::copy_n(table.begin(), vdp_code_opaque, table.begin() + vdp_code_opaque);
    if (vdp_pink_background)
        std::fill_n(table.begin(), vdp_code_opaque, pink);
}

} // namespace

VdpHostColor vdp_host_color(int red, int green, int blue, int divisor) {
    const u32 r = adjust_level(red, vdp_color_red_max, divisor);
    const u32 g = adjust_level(green, vdp_color_green_max, divisor);
    const u32 b = adjust_level(blue, vdp_color_blue_max, divisor);
    VdpHostColor color{pack16(r, g, b), opaque_alpha | r << 18 | g << 10 | b << 2};
    if (vdp_color_greyscale) {
        // Each depth makes its grey from the bits that it holds.
        const u32 grey16 = grey_of(r & ~1u, is_rgb555() ? g & ~1u : g, b & ~1u);
        const u32 grey32 = grey_of(r << 2, g << 2, b << 2);
        color = {pack16(grey16, grey16, grey16), opaque_alpha | grey32 * 0x010101};
    }
    if (vdp_color_invert) {
        color.pixel16 ^= 0xFFFF;
        color.pixel32 ^= 0xFFFFFF;
    }
    return color;
}

void vdp_rebuild_color_tables() {
    for (u32 color = 0; color < color_count; ++color) {
        const auto level = [color](int shift) {
            return static_cast<int>(color >> shift & 0xF) * 4;
        };
        const VdpHostColor host = vdp_host_color(level(0), level(4), level(8), genesis_divisor);
        vdp_color_table16[color] = host.pixel16;
        vdp_color_table32[color] = host.pixel32;
    }
    derive_modes<u16>(vdp_color_table16, pack16(full_level, 0, full_level));
    derive_modes<u32>(vdp_color_table32, 0x00FF00FF);
    machine_hooks.color_tables_rebuilt();
}

} // namespace kesh
