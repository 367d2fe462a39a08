// What scripts draw with. It goes straight into the screen buffer, and stays there until the next
// frame or redraw. The drawing area is 320 by 224 pixels, whatever the picture's size.
#pragma once

#include <functional>
#include <string_view>

#include "host/display.h"
#include "script/color.h"

namespace kesh {

// These leave out what lies outside the area, and draw nothing in a colour without any alpha.
void draw_pixel(Point point, ScriptColor color);
void draw_line(Point from, Point to, ScriptColor color, bool skip_first);
void draw_box(Point corner, Point opposite, ScriptColor fill, ScriptColor outline);

// Replace each pixel inside a box, or of its border, by what the filter makes of its 0xRRGGBB. The
// filter is asked once for each colour.
using ColorFilter = std::function<u32(u32 rgb)>;
void draw_filtered_inside(Point corner, Point opposite, const ColorFilter& filter);
void draw_filtered_border(Point corner, Point opposite, const ColorFilter& filter);

// Long lines are broken, and each is moved so that it lies inside the area.
void draw_text_lines(Point origin, std::string_view text, ScriptColor color, ScriptColor outline);

// The picture that is shown, which the following go by in place of the drawing area.
Size draw_picture_size();

// 0xRRGGBB of the picture's pixel that is nearest to the point.
u32 draw_read_pixel(Point point);

// Images are in the truecolor form of libgd's "gd" format:
//
//     0   FF FE
//     2   the width and the height, in 16 bits each and big-endian
//     6   01, and FF FF FF FF for "no transparent colour"
//     11  the pixels by rows: alpha from 0 (opaque) to 127, red, green, blue
//
// One that is cut short is drawn as far as it goes. A strength of 255 draws it as it is.
void draw_gd_image(Point origin, ByteView image, s32 strength);
Bytes draw_gd_screenshot();

} // namespace kesh
