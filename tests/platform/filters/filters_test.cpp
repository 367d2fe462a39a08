// The expected pixels are worked out one colour field at a time, in plain integers.
#include <array>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/cpu_features.h"
#include "platform/filters/filters.h"
#include "support/machine.h"

namespace kesh {
namespace {

using enum RenderMode;
using test::Override;

// Top left, top right, bottom left, bottom right.
using Block = std::array<u32, 4>;

// A pixel, or a field of it, by its offset from the one being filtered.
using Near = std::function<u32(int, int)>;

// The mask applies after the shift, so a field's value starts at bit 0.
struct Field {
    int shift;
    u32 mask;
};

std::vector<Field> fields_of(PixelFormat format) {
    if (format == PixelFormat::rgb565)
        return {{0, 31}, {5, 63}, {11, 31}};
    if (format == PixelFormat::rgb555)
        return {{0, 31}, {5, 31}, {10, 31}};
    // The top byte counts as a colour too: the 32-bit filters average it along with the others.
    return {{0, 255}, {8, 255}, {16, 255}, {24, 255}};
}

// Memory of exactly its size, so that the sanitizer sees any step outside.
struct Surface {
    // The row length is in pixels, not bytes. The fill makes a pixel that no filter wrote read as
    // 0xA5A5, or 0xA5A5A5A5 at 32 bits.
    Surface(PixelFormat format, int row, int rows)
        : size(bytes_per_pixel(format)), pitch(row), bytes(size * row * rows, 0xA5) {}

    // Nothing is checked against the row's length, so an x beyond it runs on into the next rows.
    // The blur test walks the whole buffer that way with y at 0.
    u32 get(int x, int y) const {
        const u8* at = bytes.data() + (y * pitch + x) * size;
        return size == 4 ? *reinterpret_cast<const u32*>(at) : *reinterpret_cast<const u16*>(at);
    }

    // Copies the value's first bytes in memory, which are its low ones on a little-endian machine.
    void set(int x, int y, u32 value) {
        std::copy_n(reinterpret_cast<u8*>(&value), size, &bytes[(y * pitch + x) * size]);
    }

    // Must stay declared before the bytes, whose length is computed from it: members are
    // initialised in the order of declaration.
    int size;
    int pitch;
    Bytes bytes;
};

// Adds before halving, so two odd values keep their last bit: 1 and 1 give 1, where 1 / 2 + 1 / 2
// gives 0. The formulas below use both kinds, and the two aren't interchangeable.
u32 avg(u32 a, u32 b) {
    return (a + b) / 2;
}

// The 16-bit forms differ by whether they are written for packed integer instructions.
enum class Form { deep, packed, plain };

// Works on one colour field at a time: the callback returns a field's value, not a pixel, and the
// block holds four such values. The caller puts the fields together again.
Block line_formula(RenderMode mode, Form form, const Near& at) {
    const u32 p = at(0, 0), r = at(1, 0), d = at(0, 1), dr = at(1, 1);
    const bool exact = form != Form::packed;
    // Along the line every 16-bit form takes the mask average.
    const u32 right = form == Form::deep ? avg(p, r) : p / 2 + r / 2;
    // The rounding happens at every step, so this isn't the mean of the four. With dr = 1, d = 0,
    // p = 3 and r = 0 the halves are 0 and 1 and the result is 0, while the mean would be 1.
    const u32 middle = avg(avg(dr, d), avg(p, r));
    // The two differ in rounding: for p = 3 the exact form gives 9 / 4 = 2, the packed one 0 + 1 =
    // 1.
    const u32 dim = exact ? 3 * p / 4 : p / 4 + p / 2;
    // Half a pixel to the left.
    const u32 shifted = p / 2 + r / 2;
    switch (mode) {
    case scanline: return {p, p, 0, 0};
    case scanline50: return {p, p, p / 2, p / 2};
    case scanline25: return {p, p, dim, dim};
    case interpolated:
        // The plain form puts the blend on the left and the right neighbour itself on the right,
        // while the others begin with the pixel unchanged.
        if (form == Form::plain)
            return {shifted, r, shifted / 2 + (d / 2 + dr / 2) / 2, r / 2 + dr / 2};
        return form == Form::deep
                   ? Block{p, right, avg(p, d), middle}
                   : Block{p, right, p / 2 + d / 2, right / 2 + (d / 2 + dr / 2) / 2};
    // The packed form dims the line above and doesn't look at the line below. For p = 31 and r = 0
    // its lower pixels are 15 and 7, whatever d and dr are.
    case interpolated_scanline50:
        return exact ? Block{p, right, (p + d) / 4, middle / 2}
                     : Block{p, right, p / 2, p / 4 + r / 4};
    // For p = r = 31 the packed form gives 7 + 15 = 22 on the left and 11 + 3 + 7 = 21 on the
    // right, so even a flat area comes out slightly uneven.
    case interpolated_scanline25:
        return exact ? Block{p, right, 3 * avg(p, d) / 4, 3 * middle / 4}
                     : Block{p, right, dim, dim / 2 + r / 8 + r / 4};
    // Reached by the interpolated scanline mode. Its lower pair of zeros counts at 32 bits; at 16
    // bits the comparison expects the output's old contents there instead.
    default: return form == Form::plain ? Block{shifted, r, 0, 0} : Block{p, right, 0, 0};
    }
}

// Where a filter sees other than the screen buffer, which is black above and below.
struct Seen {
    bool line_end_cleared = false; // the pixel after a wide line is black
    bool nothing_below = false;    // and so is the line below the picture
    bool odd_lines_kept = false;   // the odd output lines are not written
};

// Each format, with and without the packed forms.
class Filters : public testing::TestWithParam<std::tuple<PixelFormat, bool>> {
protected:
    // The fields are ready here, though declared further down, since member initialisers run
    // before the constructor's body. For rgb555 the top bit stays out of the result, so the
    // pictures don't set it.
    Filters() {
        for (const Field& field : fields)
            all_bits |= field.mask << field.shift;
    }

    // The border too is filled: the filters take it for the picture's neighbours.
    void fill(unsigned colours) {
        std::vector<u32> palette(colours);
        for (u32& colour : palette)
            colour = random() & all_bits;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 336; ++x)
                screen.set(x, y, palette[random() % colours]);
        }
    }

    // Averages field by field, rounding down, so that no bit slips into the field below. In
    // rgb565, 0x0020 and 0 give 0 here, while averaging the whole words would give 0x0010, a blue.
    u32 mean(std::initializer_list<u32> pixels) const {
        u32 result = 0;
        for (const auto [shift, mask] : fields) {
            u32 sum = 0;
            for (const u32 pixel : pixels)
                sum += pixel >> shift & mask;
            result |= sum / pixels.size() << shift;
        }
        return result;
    }

    void expect_filter(RenderMode mode, int width, int lines, int line_step,
                       const std::function<Block(const Near&)>& formula, Seen seen) {
        // One column more than the filter may write; the check after each compared line looks for
        // a write into it.
        Surface out(format, 2 * width + 1, 2 * lines);
        const u32 untouched = out.get(0, 0);
        // The filter gets the start of the buffer, not of the picture, which begins 8 pixels in,
        // and the output's pitch in bytes.
        blit_filter(mode, format)(screen.bytes.data(), width, lines, out.bytes.data(),
                                  out.pitch * out.size);
        for (int y = 0; y < lines; y += line_step) {
            for (int x = 0; x < width; ++x) {
                // Columns need no range check: the formulas reach at most two pixels sideways, and
                // the buffer has 8 beyond a 320-pixel line. Past the end of a 256-pixel line they
                // see the buffer's own pixels.
                Block expected = formula([&](int dx, int dy) {
                    const int column = 8 + x + dx, row = y + dy;
                    const bool black = row < 0 || row >= 240 ||
                                       (seen.nothing_below && row >= lines) ||
                                       (seen.line_end_cleared && column == 8 + 320);
                    return black ? 0 : screen.get(column, row);
                });
                if (seen.odd_lines_kept)
                    expected[2] = expected[3] = untouched;
                const Block got{out.get(2 * x, 2 * y), out.get(2 * x + 1, 2 * y),
                                out.get(2 * x, 2 * y + 1), out.get(2 * x + 1, 2 * y + 1)};
                // Stops at the first wrong pixel, as later ones would mostly repeat the message.
                ASSERT_EQ(got, expected) << "mode " << int(mode) << " at " << x << ", " << y;
            }
            ASSERT_EQ(out.get(2 * width, 2 * y), untouched);
        }
    }

    // The first and last lines of both sizes, and a strip for the variety.
    void expect_filter(RenderMode mode, const std::function<Block(const Near&)>& formula,
                       Seen seen = {}) {
        expect_filter(mode, 320, 240, 239, formula, seen);
        expect_filter(mode, 256, 224, 223, formula, seen);
        expect_filter(mode, 320, 24, 1, formula, seen);
    }

    const PixelFormat format = std::get<0>(GetParam());
    // Must be declared before the form below, which reads the flag this sets. The flag gets its
    // old value back when the test ends.
    const Override<bool> packed_forms{blit_mmx, std::get<1>(GetParam())};
    // At 32 bits the form is the same whether or not packed instructions are on.
    const Form form = format == PixelFormat::rgb32 ? Form::deep
                      : blit_mmx                   ? Form::packed
                                                   : Form::plain;
    const std::vector<Field> fields = fields_of(format);
    u32 all_bits = 0;
    // 320 pixels with 8 on either side, by 240 lines.
    Surface screen{format, 336, 240};
    std::mt19937 random;
};

TEST_P(Filters, ScanlinesAndInterpolation) {
    fill(5000);
    for (const RenderMode mode :
         {interpolated, scanline, scanline50, scanline25, interpolated_scanline,
          interpolated_scanline50, interpolated_scanline25}) {
        const bool at_16_bits = form != Form::deep;
        Seen seen;
        // Set for the 16-bit forms, packed and plain alike; the 32-bit filter reads the buffer
        // unaltered.
        if (mode == interpolated)
            seen = {.line_end_cleared = at_16_bits, .nothing_below = at_16_bits};
        if (mode == scanline || mode == interpolated_scanline)
            seen = {.odd_lines_kept = at_16_bits};
        expect_filter(
            mode,
            [&](const Near& at) {
                // Splits the neighbours into fields, runs the formula once per field and joins the
                // results. The fields don't overlap, so OR is enough.
                Block block{};
                for (const Field& field : fields) {
                    const Block part = line_formula(mode, form, [&](int x, int y) {
                        return at(x, y) >> field.shift & field.mask;
                    });
                    for (int corner = 0; corner < 4; ++corner)
                        block[corner] |= part[corner] << field.shift;
                }
                return block;
            },
            seen);
    }
}

TEST_P(Filters, Epx) {
    // With three colours, matching neighbours turn up all over the picture.
    fill(3);
    expect_filter(epx, [](const Near& at) {
        const u32 p = at(0, 0), l = at(-1, 0), r = at(1, 0), u = at(0, -1), d = at(0, 1);
        // Where opposite neighbours match there is no corner to round. Otherwise a corner takes
        // the colour its two sides share: with l = u = A, r = d = B and p = C the block is A, C,
        // C, B.
        if (l == r || u == d)
            return Block{p, p, p, p};
        return Block{l == u ? u : p, r == u ? r : p, l == d ? l : p, r == d ? d : p};
    });
}

TEST_P(Filters, EpxPlus) {
    fill(3);
    expect_filter(epx_plus, [&](const Near& at) {
        // The rule is written for the top left corner and mirrored by the signs: for the top
        // right, x = 1 makes l the right neighbour and r the left one.
        const auto corner = [&](int x, int y) {
            const u32 p = at(0, 0), l = at(x, 0), r = at(-x, 0), u = at(0, y), d = at(0, -y);
            const u32 ur = at(-x, y), dl = at(x, -y);
            if (l == r || u == d)
                return l == u && l == d && p == ur && l != p ? mean({l, p}) : p;
            // No edge crosses this corner when its sides differ. The second part also keeps p
            // where the two far sides run on for another pixel while the diagonals beside them
            // break off.
            if (u != l || (ur != r && dl != d && r == at(-2 * x, 0) && d == at(0, -2 * y)))
                return p;
            // An edge that continues beyond the corner is softened to a mix; a shorter one takes
            // the neighbour's colour outright.
            return ur == dl && (l == at(2 * x, 0) || u == at(0, 2 * y)) ? mean({u, p}) : u;
        };
        return Block{corner(-1, -1), corner(1, -1), corner(-1, 1), corner(1, 1)};
    });
}

TEST_P(Filters, Sai) {
    // SAI has just the packed 16-bit form, so elsewhere the test checks which mode is put in its
    // place.
    if (form != Form::packed) {
        EXPECT_EQ(blit_usable_mode(int(sai), format),
                  form == Form::deep ? epx_plus : interpolated_scanline);
        return;
    }
    // i e f j
    // g a b k
    // h c d l
    // m n o
    const auto formula = [&](const Near& at) {
        const u32 i = at(-1, -1), e = at(0, -1), f = at(1, -1), j = at(2, -1);
        const u32 g = at(-1, 0), a = at(0, 0), b = at(1, 0), k = at(2, 0);
        const u32 h = at(-1, 1), c = at(0, 1), d = at(1, 1), l = at(2, 1);
        const u32 m = at(-1, 2), n = at(0, 2), o = at(1, 2);
        // The rules for one output pixel can't both hold: the first needs b != e and the second b
        // == e. The pair for the pixel below excludes itself likewise through g and c.
        const bool a_right = a == c && a == f && b != e && b == j;
        const bool b_right = b == e && b == d && a != f && a == i;
        const bool a_below = a == b && a == h && g != c && c == m;
        const bool c_below = c == g && c == d && a != h && a == i;
        const u32 ab = mean({a, b}), ac = mean({a, c}), abcd = mean({a, b, c, d});

        // One colour runs down the diagonal from a to d, so the lower right pixel takes it
        // unmixed. The next case mirrors this for b and c.
        if (a == d && b != c) {
            return Block{a, a_right || (a == e && b == l) ? a : ab,
                         a_below || (a == g && c == o) ? a : ac, a};
        }
        if (b == c && a != d) {
            return Block{a, b_right || (b == f && a == h) ? b : ab,
                         c_below || (c == h && a == f) ? c : ac, b};
        }
        // Neither diagonal matches here, as the cases above have returned, so the lower right
        // pixel is the mean of the four.
        if (a != d)
            return Block{a, a_right ? a : b_right ? b : ab, a_below ? a : c_below ? c : ac, abcd};
        // Both diagonals match, and the surroundings decide. Counts how many of the four outer
        // corners have a colour on both sides, from 0 to 4. The colour with the lower count wins,
        // as a thin line on a background would; a tie gives the mean.
        const auto pairs_of = [&](u32 colour) {
            return (g == colour && e == colour) + (f == colour && k == colour) +
                   (h == colour && n == colour) + (l == colour && o == colour);
        };
        return Block{a, ab, ac,
                     pairs_of(a) < pairs_of(b)   ? a
                     : pairs_of(a) > pairs_of(b) ? b
                                                 : abcd};
    };
    // Two colours often produce the case of two matching diagonals, and 5000 nearly always the
    // plain means.
    for (const unsigned colours : {2, 3, 5000}) {
        fill(colours);
        expect_filter(sai, formula, {.line_end_cleared = true});
    }
}

// The packed form blends with the old right neighbour, the plain one with the old left one.
TEST_P(Filters, Blur) {
    fill(5000);
    // The blur works in place, so the expected pixels need the old ones.
    const Surface before = screen;
    blit_blur_screen(screen.bytes.data(), format);
    if (!blit_mmx) {
        // The buffer is one long row here: a line's first pixel blends with the last of the line
        // before, and the very first with black.
        for (int at = 0; at < 336 * 240; ++at) {
            const u32 p = before.get(at, 0), q = at > 0 ? before.get(at - 1, 0) : 0;
            u32 expected = 0;
            for (const auto [shift, mask] : fields)
                expected |= ((p >> shift & mask) / 2 + (q >> shift & mask) / 2) << shift;
            ASSERT_EQ(screen.get(at, 0), expected) << at;
        }
        return;
    }

    const u32 red_blue = format == PixelFormat::rgb565 ? 0xF81F : 0x7C1F;
    // At rgb565 the mask leaves out green's lowest bit, so that bit is lost from the result.
    const u32 green = format == PixelFormat::rgb565 ? 0x07C0 : 0x03E0;
    for (int at = 0; at < 336 * 240; ++at) {
        const u32 p = before.get(at, 0), q = at + 1 < 336 * 240 ? before.get(at + 1, 0) : 0;
        // The mask after the sum drops halves that fell below a field, but two of them carry back
        // up first. For two pixels of 0x0801 the red bits give 0x0400 + 0x0400 = 0x0800 and
        // survive, while the blue ones halve to 0.
        const auto part = [&](u32 mask) { return ((p & mask) / 2 + (q & mask) / 2) & mask; };
        ASSERT_EQ(screen.get(at, 0),
                  format == PixelFormat::rgb32 ? mean({p, q}) : part(red_blue) + part(green))
            << at;
    }
}

// Six runs of each test: three formats, with the packed forms on and off.
INSTANTIATE_TEST_SUITE_P(EachForm, Filters,
                         testing::Combine(testing::Values(PixelFormat::rgb565, PixelFormat::rgb555,
                                                          PixelFormat::rgb32),
                                          testing::Bool()));

// The last pixel of a line of one colour, with another in the buffer after it, on black, into a
// surface that held 0xA5A5A5A5.
TEST(RenderModes, TheLastPixelOfALineReadsTheBufferAfterIt) {
    struct Case {
        PixelFormat format;
        bool packed;
        RenderMode mode;
        int width;
        u32 last;
        u32 after;
        Block block;
    };
    // What a 16-bit surface holds where nothing was written.
    constexpr u32 kept = 0xA5A5;
    // Full red beside full blue halves to 15 in each field: 0x7800 + 0x000F = 0x780F, on the right
    // in the packed form and on the left in the plain one. In the last cases green is 1 beside 63;
    // the mask average gives 0 + 31, the exact one 32, and a quarter of the pair's sum is 8 in the
    // plain form.
    for (const auto& [format, packed, mode, width, last, after, block] : {
             Case{PixelFormat::rgb565,
                  true,
                  interpolated_scanline,
                  256,
                  0xF800,
                  0x001F,
                  {0xF800, 0x780F, kept, kept}},
             Case{PixelFormat::rgb565,
                  false,
                  interpolated_scanline,
                  256,
                  0xF800,
                  0x001F,
                  {0x780F, 0x001F, kept, kept}},
             Case{PixelFormat::rgb555,
                  true,
                  interpolated_scanline,
                  320,
                  0x7C00,
                  0x001F,
                  {0x7C00, 0x3C0F, kept, kept}},
             Case{PixelFormat::rgb32,
                  true,
                  interpolated_scanline,
                  320,
                  0xFFFF0000,
                  0xFF0000FF,
                  {0xFFFF0000, 0xFF7F007F, 0, 0}},
             Case{PixelFormat::rgb565,
                  true,
                  scanline,
                  256,
                  0xF800,
                  0x001F,
                  {0xF800, 0xF800, kept, kept}},
             Case{PixelFormat::rgb32,
                  true,
                  scanline,
                  256,
                  0xFFFF0000,
                  0xFF0000FF,
                  {0xFFFF0000, 0xFFFF0000, 0, 0}},
             // The 16-bit interpolation clears the pixel after a wide line, not a narrow one.
             Case{PixelFormat::rgb565,
                  true,
                  interpolated,
                  256,
                  0xF800,
                  0x001F,
                  {0xF800, 0x780F, 0x7800, 0x3807}},
             Case{PixelFormat::rgb565,
                  true,
                  interpolated,
                  320,
                  0xF800,
                  0x001F,
                  {0xF800, 0x7800, 0x7800, 0x3800}},
             Case{PixelFormat::rgb565,
                  false,
                  interpolated,
                  320,
                  0xF800,
                  0x001F,
                  {0x7800, 0, 0x3800, 0}},
             Case{PixelFormat::rgb32,
                  true,
                  interpolated,
                  320,
                  0xFFFF0000,
                  0xFF0000FF,
                  {0xFFFF0000, 0xFF7F007F, 0x7F7F0000, 0x7F3F003F}},
             // Along the line the mask average, below it the exact one.
             Case{PixelFormat::rgb565,
                  false,
                  interpolated_scanline50,
                  256,
                  0x0821,
                  0xFFFF,
                  {0x0821, 0x7BEF, 0, 0x2104}},
             Case{PixelFormat::rgb565,
                  false,
                  interpolated_scanline25,
                  256,
                  0x0821,
                  0xFFFF,
                  {0x0821, 0x7BEF, 0, 0x3186}},
             Case{PixelFormat::rgb565,
                  true,
                  interpolated_scanline50,
                  256,
                  0x0821,
                  0xFFFF,
                  {0x0821, 0x7BEF, 0, 0x39E7}},
         }) {
        // Set before the filter is looked up, and restored before the next case.
        const Override<bool> forms{blit_mmx, packed};
        Surface screen(format, 336, 240);
        // The surface starts out as 0xA5, which would show up in the blends as a neighbour.
        std::ranges::fill(screen.bytes, 0);
        screen.set(8 + width - 1, 0, last);
        screen.set(8 + width, 0, after);
        Surface out(format, 2 * width, 2 * 224);
        blit_filter(mode, format)(screen.bytes.data(), width, 224, out.bytes.data(),
                                  out.pitch * out.size);
        const int x = 2 * width - 2;
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_EQ((Block{out.get(x, 0), out.get(x + 1, 0), out.get(x, 1), out.get(x + 1, 1)}),
                  block)
            << "mode " << static_cast<int>(mode) << ", " << width << " wide, packed " << packed;
    }
}

TEST(RenderModes, StoredNumbersComeToAUsableMode) {
    EXPECT_EQ(blit_usable_mode(-1, PixelFormat::rgb32), doubled);
    EXPECT_EQ(blit_usable_mode(12, PixelFormat::rgb32), doubled);
    EXPECT_EQ(blit_usable_mode(10, PixelFormat::rgb565), sai);
    EXPECT_EQ(blit_usable_mode(11, PixelFormat::rgb565), epx_plus);
    // Doubling has no filter function, so a caller must test for null before calling.
    EXPECT_EQ(blit_filter(doubled, PixelFormat::rgb32), nullptr);

    // The same stored number 10 now leads elsewhere at 16 bits, as SAI needs the packed forms.
    const Override<bool> plain{blit_mmx, false};
    EXPECT_EQ(blit_usable_mode(10, PixelFormat::rgb565), interpolated_scanline);
    EXPECT_EQ(blit_usable_mode(10, PixelFormat::rgb32), epx_plus);
}

TEST(RenderModes, TheProbeFindsThePackedInstructionsOnX86) {
    // Starts from the opposite of the current value, so a probe that wrote nothing couldn't pass
    // by luck when that value was already right.
    const Override<bool> unknown{blit_mmx, !blit_mmx};
    blit_detect_cpu_features();
#if defined(__x86_64__)
    EXPECT_TRUE(blit_mmx);
#else
    EXPECT_FALSE(blit_mmx);
#endif
}

} // namespace
} // namespace kesh
