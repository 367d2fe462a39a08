/*
 * Checks how colour codes become 32-bit and 16-bit pixels and how a frame is converted for the
 * screen. The colour tables are global and follow the settings only when rebuilt, so host()
 * rebuilds them before it looks, and the destructor does so again once a test's overrides have
 * ended.
 */
#include <limits>

#include "machine/frame.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

using test::Override;

class VdpColors : public test::VdpFixture {
protected:
    using Pixels = std::pair<u32, u16>;

    ~VdpColors() override { vdp_rebuild_color_tables(); }

    static Pixels host(u16 code) {
        vdp_rebuild_color_tables();
        return {vdp_color_table32[code], vdp_color_table16[code]};
    }

    template <typename T>
    static Pixels host_with(T& setting, T value, u16 code) {
        const Override changed(setting, value);
        return host(code);
    }
};

TEST_F(VdpColors, LevelsShadowAndHighlight) {
    EXPECT_EQ(host(0x0EEE), Pixels(0xFFFCFCFC, 0xFFFF));
    // Each digit counts 18, so 2, 4 and 8 give 36, 72 and 144. Flag 0x1000 halves the digits,
    // 0x2000 halves them and adds 7, and both together cancel out.
    EXPECT_EQ(host(0x4842), Pixels(0xFF244890, 4 << 11 | 18 << 5 | 18));
    EXPECT_EQ(host(0x5E40), host(0x0720));
    EXPECT_EQ(host(0x6E40), host(0x0E97));
    EXPECT_EQ(host(0x7E40), host(0x0E40));
}

TEST_F(VdpColors, EachSettingActsOnBothDepths) {
    EXPECT_EQ(host_with(video_pixel_format, 3, 0x0842), Pixels(0xFF244890, 4 << 10 | 9 << 5 | 18));
    EXPECT_EQ(host_with(vdp_color_green_max, 112, 0x00E0), Pixels(0xFF007000, 28 << 5));
    EXPECT_EQ(host_with(vdp_color_brightness, 0, 0x0E02), Pixels(0xFF00007C, 15));
    EXPECT_EQ(host_with(vdp_color_contrast, 200, 0x0820), Pixels(0xFF0048FC, 18 << 5 | 31));
    EXPECT_EQ(host_with(vdp_color_invert, true, 0x000E), Pixels(0xFF03FFFF, 0x07FF));
    // Each depth rounds its grey by itself: 250 cut down to five bits would be 31, not 30.
    EXPECT_EQ(host_with(vdp_color_greyscale, true, 0x0EEE),
              Pixels(0xFFFAFAFA, 30 << 11 | 61 << 5 | 30));
    EXPECT_EQ(host_with(vdp_pink_background, true, 0x1222), Pixels(0x00FF00FF, 0xF81F));
    EXPECT_EQ(host_with(vdp_pink_background, true, 0x4222), host(0x0222));

    constexpr int wild = std::numeric_limits<int>::max();
    for (int* setting : {&vdp_color_red_max, &vdp_color_brightness, &vdp_color_contrast})
        EXPECT_EQ(host_with(*setting, wild, 0x0EE2), host(0x0EEE));
}

TEST_F(VdpColors, ConversionFillsOneScreenAndBlacksOutItsBorder) {
    const auto at = [](int x, int y) { return y * vdp_screen_pitch + vdp_screen_left + x; };
    const Override depth(vdp_screen_32bit, false);
    vdp_line_buffer.fill(0x0EEE);
    vdp_screen16.fill(1);

    // The frame began 256 pixels wide, and the register has changed since.
    system_frame_reg12 = 0;
    system_screen_stale = false;
    vdp_convert_frame_md();
    // The border is one pixel wide: column 256 is black, while 257 keeps its converted colour.
    EXPECT_THAT(std::span(&vdp_screen16[at(255, 223)], 3), testing::ElementsAre(0xFFFF, 0, 0xFFFF));
    EXPECT_EQ(vdp_screen16[at(-1, 0)], 1);
    EXPECT_EQ(vdp_screen16[at(327, 224)], 0);
    EXPECT_EQ(vdp_screen16[at(0, 225)], 1);
    EXPECT_EQ(vdp_screen32[at(0, 0)], 0u);

    system_screen_stale = true;
    vdp_state.visible_lines = 240;
    vdp_convert_frame_md();
    // With a stale screen the width comes from the register, so the border moves to column 320.
    EXPECT_THAT(std::span(&vdp_screen16[at(319, 239)], 2), testing::ElementsAre(0xFFFF, 0));
}

TEST_F(VdpColors, MarksBesideThePictureStayWithinTheTables) {
    make_solid_tiles();
    set_registers({{12, 0x08}});
    // Positions start at 128, so the sprite begins in the last of 256 columns and hangs over the
    // edge.
    poke(sprite_table, {128, 0, last_palette | 14, 128 + 255});
    run_line(0);
    EXPECT_LT(std::ranges::max(vdp_line_buffer), vdp_code_count);
}

} // namespace
} // namespace kesh
