// Pixels are placed from the screen buffer's edge here, and texts from the picture's.
#include "base/text.h"
#include "platform/video/osd_text.h"
#include "platform/video/screen_canvas.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"
#include "tools/debugview/debugview.h"
#include "tools/debugview/views.h"

namespace kesh::debugview {
namespace {

constexpr int tile_side = 8;
// Bytes in a tile: 64 pixels of four bits.
constexpr int tile_size = 32;
constexpr int columns = 16;
constexpr int colors_per_line = 16;
constexpr int top = 10;

int selected_line() {
    return static_cast<int>(debugview_palette_select & 3);
}

// A CRAM entry, under the selected shadow and highlight.
template <typename Canvas>
auto cram_pixel(Canvas, int entry) {
    const u32 code = vdp_code_opaque | (debugview_palette_select >> 2 & 3) * vdp_code_shadow |
                     (vdp_cram[entry] & vdp_code_color);
    if constexpr (std::is_same_v<typename Canvas::Pixel, u32>)
        return vdp_color_table32[code];
    else
        return vdp_color_table16[code];
}

// Consecutive tiles stand `stacked` deep in a cell, and cells run from left to right.
void debugview_dump_tiles(ByteView words, int stacked) {
    constexpr int left = 30;
    const int cell_height = stacked * tile_side;

    video_paint_screen([&](auto canvas) {
        for (int pixel = 0; pixel < 2 * std::ssize(words); ++pixel) {
            // The bytes of each 16-bit word are stored swapped, so the index is flipped in its
            // lowest bit; the high half of a byte is the left pixel.
            const u8 pair = words[pixel / 2 ^ 1];
            const int value = pixel % 2 == 0 ? pair >> 4 : pair & 0xF;
            const int row = pixel / tile_side;
            const int cell = row / cell_height;
            canvas.put(
                left + cell % columns * tile_side + pixel % tile_side,
                top + cell / columns * cell_height + row % cell_height,
                cram_pixel(canvas, value == 0 ? 0 : selected_line() * colors_per_line + value));
        }
    });
}

void draw_patterns(std::string_view title, ByteView memory, u32 offset, int stacked) {
    Lines labels;
    // One label for each 512 bytes, which is a row of 16 tiles when they are not stacked.
    for (u32 row = 0; row < pattern_view_size; row += columns * tile_size)
        labels.push_back(text_format("%.4X", offset + row));
    osd_draw_text(title, 28, 0, osd_style_green);
    draw_lines(labels, 2, top + 1);
    // The offset must leave a whole view before the end of the memory; the scrolling keys clamp it
    // to that.
    debugview_dump_tiles(memory.subspan(offset, pattern_view_size), stacked);
}

} // namespace

void draw_vdp_patterns() {
    draw_patterns("******** VDP PATTERN ********", vdp_vram_bytes(), debugview_pattern_offset, 1);
}

// A stamp is stored column by column.
void draw_word_ram_patterns() {
    // Large stamps are four tiles high and small ones two, so each cell is one column of a stamp
    // and neighbouring cells complete it.
    draw_patterns("****** WORD RAM PATTERN ******", segacd_word_ram, debugview_wordram_offset,
                  gfx_registers.stamp_size & gfx_large_stamps ? 4 : 2);
}

void draw_palette() {
    constexpr int left = 180;
    constexpr int lines = 4;

    osd_draw_text("******** VDP PALETTE ********", left, 0, osd_style_red);
    video_paint_screen([]<typename Canvas>(Canvas canvas) {
        const int selected_top = top + selected_line() * tile_side;
        for (int x = 0; x < colors_per_line * tile_side; ++x) {
            for (int y = 0; y < lines * tile_side; ++y) {
                const int entry = y / tile_side * colors_per_line + x / tile_side;
                canvas.put(left + x, top + y, cram_pixel(canvas, entry));
            }
            canvas.put(left + x, selected_top - 1, Canvas::Format::all_bits);
            canvas.put(left + x, selected_top + tile_side, Canvas::Format::all_bits);
        }
    });
}

} // namespace kesh::debugview
