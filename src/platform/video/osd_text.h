// Text on the picture, in the font of osd_font.h.
#pragma once

#include <string_view>

namespace kesh {

// A style is a colour and any of the flags. The configuration stores these numbers.
constexpr int osd_style_fit_narrow = 0x01; // the limit is 256 pixels while the VDP is set to that
constexpr int osd_style_white = 0x00;
constexpr int osd_style_blue = 0x02;
constexpr int osd_style_green = 0x04;
constexpr int osd_style_red = 0x06;
constexpr int osd_style_color = 0x06; // the mask of those four
constexpr int osd_style_transparent = 0x08;
constexpr int osd_style_double = 0x10;

// `x` counts from the picture's left edge. A text that would reach the right one is cut and ends in
// two dots; whatever else lies outside the screen buffer is left out.
void osd_draw_text(std::string_view text, int x, int y, int style);

} // namespace kesh
