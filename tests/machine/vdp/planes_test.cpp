/*
 * Compares the drawn planes and window with a slow model that works out one pixel at a time. For
 * each Layout the registers are set, the memories filled with noise and the whole frame redrawn,
 * then expected_index() picks the winner among plane B, plane A and the window. The other two
 * tests use tiles of a single colour and read a few pixels as text, to pin down shadow and the
 * layer toggles.
 */
#include "machine/vdp/colors.h"
#include "machine/vdp/layer_toggles.h"
#include "machine/vdp/screen.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

// One set of register values with the plane size it should give. The columns and rows are what the
// model uses and are not derived from size_code, so the two must be changed together.
struct Layout {
    const char* name;
    int mode3 = 0;
    int mode4 = 0x81;
    int size_code = 0x01;
    int columns = 64; // of a plane, in cells
    int rows = 32;
    int window_h = 0;
    int window_v = 0;
};

class VdpPlanes : public test::VdpFixture {
protected:
    struct Dot {
        int index = 0; // 0 where it is transparent
        bool high = false;
    };

    static int word(u16 address) { return vdp_vram[address / 2]; }

    static Dot dot(const Layout& layout, int table, int columns, int x, int y) {
        const int name = word(table + (y / 8 * columns + x / 8) * 2);
        const int across = name & hflip ? 7 - x % 8 : x % 8;
        const int down = name & vflip ? 7 - y % 8 : y % 8;
        // Interlaced tiles are twice as tall and every other row is shown. Row 3 of tile 2 starts
        // at (2 * 8 + 3) * 4 = 76 normally and at 19 * 8 = 152 when interlaced, two rows per step.
        const int row_size = layout.mode4 & 4 ? 8 : 4;
        const int pair = vram_byte(((name & 0x7FF) * 8 + down) * row_size + across / 2);
        const int color = across % 2 ? pair & 15 : pair >> 4;
        // Colour 0 is transparent in every palette, so priority is dropped with it. The priority
        // flag is the top bit of the word, which is why a plain comparison finds it.
        return color ? Dot{(name >> 13 & 3) * 16 + color, name >= high} : Dot{};
    }

    static Dot plane_dot(const Layout& layout, int plane, int x, int y) {
        // Picks the scroll entry by mode: one for the screen, one for each of eight repeating
        // lines, one per cell row, or one per line. Each entry is a word for plane A followed by
        // one for plane B.
        const int entry = std::array{0, y % 8, y / 8 * 8, y}[layout.mode3 & 3];
        const int right = word(hscroll_table + entry * 4 + plane * 2);
        // The first pair of VSRAM serves up to the end of the first whole pair of columns.
        const int pair = layout.mode3 & 4 ? std::max(x - right % 16, 0) / 16 : 0;
        const int up = vdp_vsram[pair * 2 + plane] / (layout.mode4 & 4 ? 2 : 1);
        // With a single row the plane repeats the same eight lines all the way down.
        const int plane_y = layout.rows == 1 ? (y + up) % 8 : (y + up) % (layout.rows * 8);
        // The mask keeps the position in range even when x - right is negative: -1 becomes 511 in
        // a plane of 64 columns. It needs a power of two.
        return dot(layout, plane ? plane_b : plane_a, layout.columns,
                   (x - right) & (layout.columns * 8 - 1), plane_y);
    }

    static int expected_index(const Layout& layout, int x, int y) {
        // The low five bits give the edge and bit 7 the side: 0x94 puts the window from cell row
        // 20 down, 4 puts it on rows 0 to 3.
        const bool window_row = (y / 8 < layout.window_v % 32) != (layout.window_v >= 0x80);
        const int split = layout.window_h % 32 * 16;
        const bool in_window = window_row || (x < split) != (layout.window_h >= 0x80);
        // Plane A goes on for up to a cell under a window on the left: with a scroll of 3 and the
        // split at 48, pixels 43 to 47 have both. The first scroll entry is enough because the
        // only layout with such a window scrolls the screen as a whole.
        const int overhang = 8 - word(hscroll_table) % 8;
        const bool under_window = !window_row && x < split && x >= split - overhang;

        const Dot layers[] = {
            plane_dot(layout, 1, x, y),
            !in_window || under_window ? plane_dot(layout, 0, x, y) : Dot{},
            in_window ? dot(layout, window, layout.mode4 & 1 ? 64 : 32, x, y) : Dot{},
        };
        // The layers run from back to front, and on equal priority the later one wins. The
        // backdrop counts as low, so any opaque pixel covers it.
        Dot shown{backdrop};
        for (const Dot& layer : layers) {
            if (layer.index != 0 && layer.high >= shown.high)
                shown = layer;
        }
        return shown.index;
    }

    static constexpr int backdrop = 0x20;
};

TEST_F(VdpPlanes, EveryPixelComesFromWhereScrollingSizeAndWindowPutIt) {
    const Layout layouts[] = {
        {.name = "whole screen"},
        {.name = "eight lines",
         .mode3 = 1,
         .mode4 = 0,
         .size_code = 0x30,
         .columns = 32,
         .rows = 128},
        {.name = "by cell row", .mode3 = 2, .size_code = 0x33, .columns = 128},
        {.name = "by line and column", .mode3 = 7, .size_code = 0x31, .rows = 64},
        {.name = "invalid width", .mode4 = 0, .size_code = 0x12, .rows = 1},
        {.name = "interlaced", .mode3 = 7, .mode4 = 0x87},
        {.name = "window right and below", .mode3 = 3, .window_h = 0x85, .window_v = 0x94},
        {.name = "window left and above", .mode3 = 4, .mode4 = 0, .window_h = 3, .window_v = 4},
    };
    for (u32 seed = 1; const Layout& layout : layouts) {
        set_registers({{7, backdrop},
                       {11, layout.mode3},
                       {12, layout.mode4},
                       {16, layout.size_code},
                       {17, layout.window_h},
                       {18, layout.window_v}});
        fill_with_noise(seed++);
        // Follows the noise, which would overwrite it. One sprite above the screen with link 0
        // ends the list, so no sprites disturb the picture.
        poke(sprite_table, {0, 0, 0, 0});
        vdp_redraw(vdp_render_line, vdp_convert_frame_md);

        test::Picture expected(layout.mode4 & 1 ? 320 : 256, 224);
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x)
                expected.at(x, y) =
                    vdp_color_table32[vdp_cram[expected_index(layout, x, y)] & 0xEEE];
        }
        const test::Picture actual(&vdp_screen32[vdp_screen_left], expected.width, expected.height,
                                   vdp_screen_pitch);
        ASSERT_TRUE(test::same_picture(actual, expected)) << layout.name;
    }
}

TEST_F(VdpPlanes, OnlyAHighTileLiftsTheShadowEvenWhereItIsEmpty) {
    make_solid_tiles();
    set_registers({{12, 0x89}});
    poke(plane_b, {0, 1, 1, 1, high | 1, high, high});
    poke(plane_a, {0, 2, high, high | 2, 2, 2, 0});
    EXPECT_EQ(pixels(0, {0, 8, 16, 24, 32, 40, 48}), "..- 02- 01 02 01 02 ..");
    set_registers({{1, 0}});
    EXPECT_EQ(pixels(0, {8, 24, 319}), "..- ..- ..-") << "the display is off";
}

TEST_F(VdpPlanes, TogglesHideAndSwapLayers) {
    make_solid_tiles();
    // The window begins at pixel 32, which is cell 4, and its entry lies at window + 8. Hiding
    // plane A hides the window too, while swapping the priorities of plane A leaves the window's
    // alone: pixel 32 stays 01.
    set_registers({{17, 0x82}});
    poke(plane_b, {1, high | 1, 1, high | 1, high | 1});
    poke(plane_a, {2, 2, high | 2, high | 2});
    poke(window + 8, {3});
    const auto shown = [] { return pixels(0, {0, 8, 16, 24, 32}); };
    EXPECT_EQ(shown(), "02 01 02 02 01");

    const std::pair<bool*, const char*> cases[] = {
        {&vdp_show_scroll_a, "01 01 01 01 01"},
        {&vdp_show_scroll_a_low, "01 01 02 02 01"},
        {&vdp_show_scroll_a_high, "02 01 01 01 01"},
        {&vdp_show_scroll_b, "02 02 02 02 03"},
        {&vdp_show_scroll_b_high, "02 02 02 02 03"},
        {&vdp_swap_scroll_a_layers, "02 02 02 01 01"},
        {&vdp_swap_scroll_b_layers, "01 02 02 02 03"},
    };
    for (const auto& [toggle, expected] : cases) {
        const test::Override flipped(*toggle, !*toggle);
        EXPECT_EQ(shown(), expected);
    }

    const test::Override locked(vdp_palette_locked, true);
    // The copy has to be taken before the swap, or there would be no old colour left to show.
    vdp_locked_cram = vdp_cram;
    std::swap(vdp_cram[1], vdp_cram[5]);
    EXPECT_EQ(shown(), "02 05 02 02 05") << "colour 1 is still what colour 5 is now";
}

} // namespace
} // namespace kesh
