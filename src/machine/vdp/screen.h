// The screens of host pixels, and the conversion of the line buffer into them.
#pragma once

#include "machine/vdp/render.h"

namespace kesh {

alignas(64) inline VdpScreen<u16> vdp_screen16;
alignas(64) inline VdpScreen<u32> vdp_screen32;

// Which of the two is in use.
inline bool vdp_screen_32bit = true;

void vdp_clear_screens();

// Converts the visible lines into the screen in use, and blacks out the row below the picture and
// the column to its right, which the filters read.
void vdp_convert_frame_md();

// Converts one row and nothing else, for an add-on that lays its own pixels over the picture.
void vdp_convert_row(int row);

} // namespace kesh
