/*
 * Turns the frame buffer on display into colour words, one line at a time, and mixes them with the
 * Genesis picture when the frame is converted. vdp_render_line_32x decodes into vdp32x_line_buffer
 * and marks each row that has 32X pixels; vdp_convert_frame later reads the marks to choose
 * between mixing and the plain Genesis conversion. The colour tables must have been built by then.
 * A debug view decodes a whole buffer straight to the screen instead.
 */
#include "32x/vdp32x_render.h"

#include <algorithm>

#include "32x/vdp32x.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"

namespace kesh {

namespace {

constexpr int full_width = 320;
// The column just left of the picture holds no pixel, so it carries the row's mark: nonzero if the
// row has 32X pixels.
constexpr int marker_column = vdp_screen_left - 1;
constexpr int color_divisor = 248;

// A line's data, which wraps around the end of its buffer.
class LineReader {
public:
    LineReader(const Vdp32xFrameBuffer& buffer, int line) : buffer_(buffer), index_(buffer[line]) {}

    u16 next() { return buffer_[index_++]; }

private:
    const Vdp32xFrameBuffer& buffer_;
    // Being 16 bits wide, it wraps from 0xFFFF to 0 exactly where the buffer of 0x10000 words
    // ends.
    u16 index_;
};

// Each word holds two palette indexes, the high byte first. A shifted line starts at the low byte
// of its first word and so ends on the high byte of one word more: four pixels take the low byte
// of word 0, both bytes of word 1 and the high byte of word 2. An odd count would put the last
// shifted pixel past the end of the span.
void decode_packed(LineReader data, std::span<u16> pixels, bool shifted) {
    std::size_t x = 0;
    if (shifted)
        pixels[x++] = vdp32x_palette[data.next() & 0xFF];
    for (; x + 1 < pixels.size(); x += 2) {
        const u16 pair = data.next();
        pixels[x] = vdp32x_palette[pair >> 8];
        pixels[x + 1] = vdp32x_palette[pair & 0xFF];
    }
    if (shifted)
        pixels[x] = vdp32x_palette[data.next() >> 8];
}

void decode_runs(LineReader data, std::span<u16> pixels) {
    while (!pixels.empty()) {
        const u16 run = data.next();
        // The high byte is the length less one and the low byte the palette index, so 0x0305 gives
        // four pixels of entry 5. A run is at least one pixel long, which ends the loop, and it is
        // cut at the edge of the line.
        const std::size_t length = std::min<std::size_t>((run >> 8) + 1, pixels.size());
        std::fill_n(pixels.begin(), length, vdp32x_palette[run & 0xFF]);
        pixels = pixels.subspan(length);
    }
}

// Gives an even number of pixels their colour words.
void decode_line(LineReader data, std::span<u16> pixels, bool shifted) {
    switch (vdp32x_regs.mode()) {
    case Vdp32xMode::blank: break;
    case Vdp32xMode::packed_pixel: decode_packed(data, pixels, shifted); break;
    case Vdp32xMode::direct_color:
        std::ranges::generate(pixels, [&] { return data.next(); });
        break;
    case Vdp32xMode::run_length: decode_runs(data, pixels); break;
    }
}

// The screen of one depth, with its two colour tables.
template <typename Pixel>
struct Canvas {
    VdpScreen<Pixel>& screen;
    const std::array<Pixel, vdp_code_count>& genesis_colors;
    const std::array<Pixel, 0x8000>& colors;

    // Without the priority bit, a word always falls inside the table of 0x8000 colours.
    Pixel color(u16 word) const { return colors[word & ~vdp32x_color_priority]; }
    Pixel& at(int x, int y) const { return screen[y * vdp_screen_pitch + vdp_screen_left + x]; }
};

template <typename Paint>
void paint_screen(Paint paint) {
    if (vdp_screen_32bit)
        paint(Canvas<u32>{vdp_screen32, vdp_color_table32, vdp32x_color_table32});
    else
        paint(Canvas<u16>{vdp_screen16, vdp_color_table16, vdp32x_color_table16});
}

// Whether the 32X's pixel is the one seen, by its priority and the opacity of the Genesis's.
using Visibility = std::array<std::array<bool, 2>, 2>;

// The first index is the 32X pixel's priority bit, the second whether the Genesis pixel is opaque.
// A shown 32X pixel always covers a transparent Genesis pixel; over an opaque one it needs high
// priority, or low priority if the layers are swapped.
Visibility visibility() {
    return {{{vdp_show_32x_low, vdp_show_32x_low && vdp_swap_32x_layers},
             {vdp_show_32x_high, vdp_show_32x_high && !vdp_swap_32x_layers}}};
}

template <typename Pixel>
void composite_row(Canvas<Pixel> canvas, int row, const Visibility& visible) {
    const int start = row * vdp_screen_pitch;
    for (int i = start + vdp_screen_left; i < start + vdp_screen_pitch; ++i) {
        const u16 code = vdp_line_buffer[i];
        const u16 word = vdp32x_line_buffer[i];
        // Both are looked up, as the choice is too irregular for a branch; picking one of two
        // values spares the host a store and a load of them.
        const Pixel genesis = canvas.genesis_colors[code];
        const Pixel sega32x = canvas.color(word);
        canvas.screen[i] = visible[word >> 15][(code & vdp_code_opaque) != 0] ? sega32x : genesis;
    }
}

template <typename Pixel>
void draw_debug_view(Canvas<Pixel> canvas, const Vdp32xFrameBuffer& buffer) {
    constexpr int picture_lines = 220;
    constexpr int swatches_per_row = 128;
    for (int y = 0; y < picture_lines; ++y) {
        std::array<u16, full_width> pixels{};
        decode_line({buffer, y}, pixels, false);
        for (int x = 0; x < full_width; ++x)
            canvas.at(x, y) = canvas.color(pixels[x]);
    }
    // Below the picture, the 256 palette entries appear as squares of two by two pixels, in two
    // rows of 128. At y 2 and x 5 the entry is 128 + 2 = 130.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2 * swatches_per_row; ++x) {
            const u16 word = vdp32x_palette[y / 2 * swatches_per_row + x / 2];
            canvas.at(x, picture_lines + y) = canvas.color(word);
        }
    }
}

} // namespace

void vdp32x_rebuild_color_tables() {
    for (std::size_t word = 0; word < vdp32x_color_table16.size(); ++word) {
        // Doubling turns the five bits of a component into a level from 0 to 62.
        const auto level = [&](int shift) { return static_cast<int>(word >> shift & 0x1F) * 2; };
        const VdpHostColor color = vdp_host_color(level(0), level(5), level(10), color_divisor);
        vdp32x_color_table16[word] = color.pixel16;
        vdp32x_color_table32[word] = color.pixel32;
    }
}

void vdp_render_line_32x() {
    vdp_render_line_progressive();

    const Vdp32xRegs& regs = vdp32x_regs;
    const int line = vdp_state.current_line;
    const auto row =
        std::span(vdp32x_line_buffer).subspan(line * vdp_screen_pitch, vdp_screen_pitch);
    // The mark is written even in blank mode, since the row may still hold pixels and a mark from
    // an earlier frame.
    row[marker_column] = regs.mode() != Vdp32xMode::blank;
    if (!row[marker_column])
        return;

    const std::span<u16> pixels = row.subspan(vdp_screen_left, vdp_state.line_width);
    decode_line({vdp32x_frame_buffers[regs.displayed_buffer()], line}, pixels,
                regs.screen_shift & 1);
    if (regs.bitmap_mode & vdp32x_mode_priority) {
        for (u16& pixel : pixels)
            pixel ^= vdp32x_color_priority;
    }
    // The filters read past the edge, where a wider frame would have left its pixels.
    std::ranges::fill(row.subspan(vdp_screen_left + pixels.size()), 0);
}

void vdp_convert_frame() {
    if (!vdp_show_32x) {
        vdp_convert_frame_md();
        return;
    }
    const Visibility visible = visibility();
    // The choice is made for each row, as a game can change the mode between lines.
    for (int row = 0; row < vdp_state.visible_lines; ++row) {
        if (vdp32x_line_buffer[row * vdp_screen_pitch + marker_column])
            paint_screen([&](auto canvas) { composite_row(canvas, row, visible); });
        else
            vdp_convert_row(row);
    }
}

void vdp32x_draw_frame(int buffer) {
    if (vdp32x_regs.mode() != Vdp32xMode::blank)
        paint_screen(
            [&](auto canvas) { draw_debug_view(canvas, vdp32x_frame_buffers[buffer & 1]); });
}

} // namespace kesh
