/*
 * Converts colour codes from the line buffer into host pixels by table lookup, a frame or a row at
 * a time, with vdp_screen_32bit choosing screen and table on each call.
 */
#include "machine/vdp/screen.h"

#include <algorithm>

#include "machine/frame.h"
#include "machine/vdp/colors.h"

namespace kesh {

namespace {

// Runs to the end of the row: 336 - 8 = 328, the widest picture and 8 entries beyond it.
constexpr int converted_width = vdp_screen_pitch - vdp_screen_left;

int start_of(int row) {
    return row * vdp_screen_pitch + vdp_screen_left;
}

template <typename Pixel>
void convert_row(VdpScreen<Pixel>& screen, const std::array<Pixel, vdp_code_count>& table,
                 int row) {
    const u16* const codes = &vdp_line_buffer[start_of(row)];
    Pixel* const pixels = &screen[start_of(row)];
#pragma GCC unroll 8
    // Entries beside the picture are looked up too, which stays within the table as they are below
    // vdp_code_count.
    for (int x = 0; x < converted_width; ++x)
        pixels[x] = table[codes[x]];
}

template <typename Pixel>
void convert_frame(VdpScreen<Pixel>& screen, const std::array<Pixel, vdp_code_count>& table) {
    // A frame is shown as wide as it began. A redrawn one had no beginning.
    const u32 mode4 = system_screen_stale ? vdp_state.registers[vdp_reg_mode4] : system_frame_reg12;
    const int width = mode4 & vdp_mode4_h40 ? 320 : 256;
    const int rows = vdp_state.visible_lines;
    for (int row = 0; row < rows; ++row) {
        convert_row(screen, table, row);
        // Must follow convert_row(), which writes this column as well: entry 264 of the row at
        // width 256, 328 at 320.
        screen[start_of(row) + width] = 0;
    }
    // At 240 lines the row below would lie past the end of the array.
    if (rows < vdp_screen_rows)
        std::fill_n(&screen[start_of(rows)], converted_width, 0);
}

} // namespace

void vdp_clear_screens() {
    vdp_screen16.fill(0);
    vdp_screen32.fill(0);
}

void vdp_convert_frame_md() {
    if (vdp_screen_32bit)
        convert_frame(vdp_screen32, vdp_color_table32);
    else
        convert_frame(vdp_screen16, vdp_color_table16);
}

void vdp_convert_row(int row) {
    if (vdp_screen_32bit)
        convert_row(vdp_screen32, vdp_color_table32, row);
    else
        convert_row(vdp_screen16, vdp_color_table16, row);
}

} // namespace kesh
