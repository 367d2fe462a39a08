// What the test cartridge's pictures don't show.
#include "32x/idle_32x.h"
#include "32x/vdp32x_render.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"

namespace kesh {
namespace {

using test::Override;

constexpr u16 red = 0x001F;
constexpr u32 red32 = 0xFFFC0000;

// Gives palette entry i the colour 0x100 + i, so a rendered pixel tells which index it came from,
// and selects the 320-pixel width.
class Render32x : public test::Idle32x {
protected:
    Render32x() {
        for (u16 i = 0; i < 256; ++i)
            vdp32x_palette[i] = 0x100 + i;
        vdp_set_register(vdp_reg_mode4, 0x81);
    }

    // Line 0, whose data starts at that word and wraps around the buffer.
    static std::span<const u16> render(u16 mode, u16 start, std::initializer_list<u16> words) {
        vdp32x_frame_buffers[0][0] = start;
        for (const u16 word : words)
            vdp32x_frame_buffers[0][start++] = word;
        vdp32x_regs.bitmap_mode = mode;
        vdp_state.current_line = 0;
        vdp_render_line_32x();
        // The span looks into the shared line buffer, so the next render changes what an earlier
        // result shows.
        return std::span(vdp32x_line_buffer).subspan(vdp_screen_left, 328);
    }
};

TEST_F(Render32x, TheShiftMovesPackedPixelsOnly) {
    vdp32x_regs.screen_shift = 1;
    vdp32x_frame_buffers[0][0x100 + 160] = 0x9A00;
    // The bytes 12 34 56 78 are four pixels, and the shift skips the first. The line therefore
    // ends one byte later, with the 0x9A of word 160 as pixel 319. In mode 2 a word is a whole
    // pixel, and the shift does nothing.
    const auto pixels = render(1, 0x100, {0x1234, 0x5678});
    EXPECT_EQ(std::vector(&pixels[0], &pixels[3]), (std::vector<u16>{0x134, 0x156, 0x178}));
    EXPECT_EQ(pixels[319], 0x19A);
    EXPECT_EQ(render(2, 0x100, {0x1234})[0], 0x1234);
}

TEST_F(Render32x, ALineEndsWithTheGenesissWidthAndWrapsInItsBuffer) {
    // The high byte is the run's length less one: 0x0305 gives 4 pixels of index 5 and 0xFF07
    // gives 256 of index 7, which leaves 60 of the 320 for the last run. At 256 pixels wide, the
    // second run is cut to 252.
    auto pixels = render(3, 0x100, {0x0305, 0xFF07, 0xFF09});
    EXPECT_EQ(std::ranges::count(pixels, 0x105), 4);
    EXPECT_EQ(std::ranges::count(pixels, 0x107), 256);
    EXPECT_EQ(std::ranges::count(pixels, 0x109), 60);

    vdp_set_register(vdp_reg_mode4, 0);
    pixels = render(3, 0x100, {});
    EXPECT_EQ(std::ranges::count(pixels, 0x107), 252);
    EXPECT_EQ(std::ranges::count(pixels, 0x109), 0);

    pixels = render(2, 0xFFFF, {7});
    EXPECT_EQ(pixels[0], 7);
    EXPECT_EQ(pixels[1], 0xFFFF) << "the line table";
}

TEST_F(Render32x, TheSwitchesChooseWhichPixelsAreSeen) {
    struct Case {
        bool swap, high, low;
        std::string_view seen; // high over a plane, over the backdrop, then low over each
    };
    // Makes the Genesis pixels 0 and 2 opaque, converts the frame and writes X where the 32X's red
    // is seen and G elsewhere. Pixels 0 and 1 have the high bit set and 2 and 3 don't, so "XXGX"
    // means that only the low pixel over the plane is hidden.
    const auto seen = [] {
        for (const int x : {0, 2})
            vdp_line_buffer[vdp_screen_left + x] = vdp_code_opaque;
        vdp_convert_frame();
        std::string letters;
        for (int x = 0; x < 4; ++x)
            letters += vdp_screen32[vdp_screen_left + x] == red32 ? 'X' : 'G';
        return letters;
    };
    render(2, 0x100, {0x8000 | red, 0x8000 | red, red, red});
    for (const Case& c : std::initializer_list<Case>{
             {false, true, true, "XXGX"},
             {false, true, false, "XXGG"},
             {false, false, true, "GGGX"},
             {false, false, false, "GGGG"},
             {true, true, true, "GXXX"},
             {true, true, false, "GXGG"},
             {true, false, true, "GGXX"},
             {true, false, false, "GGGG"},
         }) {
        const Override swap(vdp_swap_32x_layers, c.swap);
        const Override high(vdp_show_32x_high, c.high);
        const Override low(vdp_show_32x_low, c.low);
        EXPECT_EQ(seen(), c.seen) << c.swap << c.high << c.low;
    }
    {
        const Override hidden(vdp_show_32x, false);
        EXPECT_EQ(seen(), "GGGG");
    }
    render(0, 0x100, {});
    EXPECT_EQ(seen(), "GGGG");
}

TEST_F(Render32x, ColoursFollowTheSettingsAndTheDepth) {
    render(2, 0x100, {red});
    {
        const Override depth(vdp_screen_32bit, false);
        const Override invert(vdp_color_invert, true);
        vdp_rebuild_color_tables();
        vdp_convert_frame();
        EXPECT_EQ(vdp_screen16[vdp_screen_left], 0x07FF);
    }
    // The tables keep the inverted colours until they are built again, so this must come after the
    // overrides have ended.
    vdp_rebuild_color_tables();
}

TEST_F(Render32x, TheDebugViewShowsEitherBufferAndThePalette) {
    const auto pixel = [](int x, int y) {
        return vdp_screen32[y * vdp_screen_pitch + vdp_screen_left + x];
    };
    vdp32x_palette[129] = red;
    vdp32x_frame_buffers[1][219] = 0x100;
    // The word's low byte is pixel 319, and it stays there although the shift is 1.
    vdp32x_frame_buffers[1][0x100 + 159] = 129;
    vdp32x_regs.screen_shift = 1;
    vdp32x_draw_frame(1);
    EXPECT_EQ(std::ranges::count(vdp_screen32, red32), 0);

    vdp32x_regs.bitmap_mode = 1;
    vdp32x_draw_frame(1);
    // One pixel of the picture and a block of two by two for the palette entry, with corners at
    // (2, 222) and (3, 223).
    EXPECT_EQ(std::ranges::count(vdp_screen32, red32), 5);
    EXPECT_EQ(pixel(319, 219), red32);
    EXPECT_EQ(pixel(2, 222), red32);
    EXPECT_EQ(pixel(3, 223), red32);
}

} // namespace
} // namespace kesh
