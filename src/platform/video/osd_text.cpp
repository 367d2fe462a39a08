/*
 * Cuts a text to the room it has and stamps its glyphs onto the screen buffer. osd_draw_text fits
 * the line once, then lets draw_glyph place the characters from left to right, with shade turning
 * each glyph level into a pixel of the canvas's format. Only the dots are painted, so the picture
 * shows between them.
 */
#include "platform/video/osd_text.h"

#include <algorithm>
#include <string>

#include "platform/video/osd_font.h"
#include "platform/video/screen_canvas.h"

namespace kesh {
namespace {

int pixel_size(int style) {
    return style & osd_style_double ? 2 : 1;
}

// One byte for each character that is drawn.
std::string fitted(std::string_view text, int x, int style) {
    std::string line(text);
    // The first byte of such a sequence stays and is drawn as one question mark.
    std::erase_if(line, [](char byte) { return (byte & 0xC0) == 0x80; }); // UTF-8's further bytes

    const bool narrow =
        (style & osd_style_fit_narrow) && !(vdp_state.registers[vdp_reg_mode4] & vdp_mode4_h40);
    const int limit = narrow ? 256 : 320;
    // From x = 10 under a limit of 320, 309 / 4 gives 77 characters; a line of 80 then keeps 75
    // and gains two dots.
    const int room = std::max(limit - 1 - x, 0) / (osd_glyph_width * pixel_size(style));
    if (std::ssize(line) > room) {
        line.resize(std::max(room - 2, 0));
        line.resize(room, '.');
    }
    return line;
}

template <typename Format>
typename Format::Pixel shade(int style, int level) {
    constexpr std::array<u32, 4> channels{0x010101, 0x000001, 0x000100, 0x010000};
    // Levels 2 to 9 give 168 to 224 at 32 bits and 192 to 248 at 16. Staying below 256 keeps the
    // product from carrying into the next channel.
    const int step = level + (std::is_same_v<Format, Rgb32> ? 3 : 6);
    const u32 color = channels[(style & osd_style_color) >> 1] * (0x80 + 8 * step);
    return Format::from_32(0xFF000000 | color);
}

template <typename Canvas>
void draw_glyph(Canvas canvas, const OsdGlyph& glyph, int left, int top, int style) {
    using Format = typename Canvas::Format;
    // Without the lowest bits, halving cannot push a bit into the neighbouring field, and the sum
    // of two halves cannot overflow its own.
    constexpr auto upper_bits = Format::all_bits & ~Format::low_bits;

    const int size = pixel_size(style);
    for (int y = 0; y < osd_glyph_height * size; ++y) {
        for (int x = 0; x < osd_glyph_width * size; ++x) {
            const int level = glyph[y / size][x / size];
            auto* const pixel = level != 0 ? canvas.at(left + x, top + y) : nullptr;
            if (!pixel)
                continue;
            const auto color = shade<Format>(style, level);
            *pixel = style & osd_style_transparent
                         ? ((*pixel & upper_bits) >> 1) + ((color & upper_bits) >> 1)
                         : color;
        }
    }
}

} // namespace

void osd_draw_text(std::string_view text, int x, int y, int style) {
    const std::string line = fitted(text, x, style);
    video_paint_screen([&](auto canvas) {
        int left = vdp_screen_left + x;
        for (const char character : line) {
            draw_glyph(canvas, osd_glyph(character), left, y, style);
            left += osd_glyph_width * pixel_size(style);
        }
    });
}

} // namespace kesh
