// The 32X's picture, and how it is laid over the Genesis's.
#pragma once

#include "machine/vdp/render.h"

namespace kesh {

// The user's switches. High pixels are in front of the Genesis picture and low ones show over its
// backdrop only, or the other way round when the layers are swapped.
inline bool vdp_show_32x = true;
inline bool vdp_show_32x_high = true;    // "32X Plane High"
inline bool vdp_show_32x_low = true;     // "32X Plane Low"
inline bool vdp_swap_32x_layers = false; // "Swap 32X Plane Layers"

// The colour words of the frame, laid out like vdp_line_buffer. The entry before a row's picture is
// 1 when the row has 32X pixels, and else 0.
alignas(64) inline VdpScreen<u16> vdp32x_line_buffer;

// Host pixels, by a colour word without its priority bit.
inline std::array<u16, 0x8000> vdp32x_color_table16;
inline std::array<u32, 0x8000> vdp32x_color_table32;
void vdp32x_rebuild_color_tables();

// Draws the current line of both pictures.
void vdp_render_line_32x();

// Converts the visible lines into the screen in use, with the 32X's pixels unless they are hidden.
void vdp_convert_frame();

// For the debug screen: draws 220 lines of buffer 0 or 1 into the screen in use, and the palette
// below them.
void vdp32x_draw_frame(int buffer);

} // namespace kesh
