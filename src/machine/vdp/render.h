// Draws the picture line by line, and finds the sprite status bits whether it is drawn or not.
#pragma once

#include <array>

#include "machine/vdp/vdp.h"

namespace kesh {

// The line buffer and the screens share one geometry. The picture is 256 or 320 pixels wide.
constexpr int vdp_screen_pitch = 336;
constexpr int vdp_screen_rows = 240;
constexpr int vdp_screen_left = 8; // where the picture begins in a row

template <typename Pixel>
using VdpScreen = std::array<Pixel, vdp_screen_pitch * vdp_screen_rows>;

// A colour code, the index of the colour tables. Shadow and highlight together cancel out.
constexpr u16 vdp_code_color = 0x0EEE; // as in CRAM
constexpr u16 vdp_code_shadow = 0x1000;
constexpr u16 vdp_code_highlight = 0x2000;
constexpr u16 vdp_code_opaque = 0x4000; // a plane, window or sprite pixel, not the backdrop
constexpr u32 vdp_code_count = 0x8000;

// Colour codes. Entries beside the picture mean nothing, but are below vdp_code_count too.
alignas(64) inline VdpScreen<u16> vdp_line_buffer;

// Draws row `current_line` of the line buffer, and updates the collision and overflow bits.
void vdp_render_line();

// For a line that is not drawn: changes the VDP's state exactly as vdp_render_line() does.
void vdp_skip_line();

// The same pair for the 32X, which draws interlaced displays like any other.
void vdp_render_line_progressive();
void vdp_skip_line_progressive();

// Makes the picture again, and leaves the VDP as it was. Calls `draw_line`, unless
// it is null, with each visible line as the current one, and then `convert`.
void vdp_redraw(void (*draw_line)(), void (*convert)());

} // namespace kesh
