/*
 * Tests how sprites are drawn, which pixels win, and which status bits a line sets. place() writes
 * a linked sprite table, then pixels() or status_bits() runs single lines against it. Tile n is
 * filled with colour n, so the text that pixels() returns also tells which tile was drawn.
 * Collision and overflow are checked on both the drawing and the skipping routine, since they must
 * not depend on whether a line is shown.
 */
#include <random>

#include "machine/vdp/layer_toggles.h"
#include "machine/vdp/screen.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

class VdpSprites : public test::VdpFixture {
protected:
    // Positions are those of the screen; place() adds the 128 that the table expects. The pattern
    // is the whole table word, with its flip, palette and priority bits.
    struct Sprite {
        int x;
        int pattern;
        int width = 1;
        int height = 1;
        int y = 0;
    };

    // Becomes an x of 0 in the table.
    static constexpr int masking = -128;
    // In shadow mode these two are operators: they change the brightness of what lies beneath and
    // are not drawn themselves.
    static constexpr u16 highlighter = last_palette | 14;
    static constexpr u16 shader = last_palette | 15;

    VdpSprites() { make_solid_tiles(); }

    static void place(const std::vector<Sprite>& sprites, u16 table = sprite_table) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const Sprite& s = sprites[i];
            // The last sprite links to 0, which ends the list.
            const u16 link = (i + 1) % sprites.size();
            poke(table + i * 8, {static_cast<u16>(s.y + 128),
                                 static_cast<u16>((s.width - 1) << 10 | (s.height - 1) << 8 | link),
                                 static_cast<u16>(s.pattern), static_cast<u16>(s.x + 128)});
        }
    }

    static u16 status_bits(int line = 0) {
        // run_line() clears both bits before it calls the routine, so neither run sees the other's
        // result.
        const u16 undrawn = run_line(line, vdp_skip_line);
        EXPECT_EQ(run_line(line), undrawn);
        return undrawn;
    }
};

TEST_F(VdpSprites, TilesRunDownTheColumnsAndFlipAsAWhole) {
    poke(32, {0xF111}); // marks the first pixel of the first tile
    const struct {
        int flips;
        const char *top, *bottom;
    } cases[] = {
        {0, ".. 0F 01 03 05 ..", ".. 02 02 04 06 .."},
        {hflip, ".. 05 05 03 0F ..", ".. 06 06 04 02 .."},
        {vflip, ".. 02 02 04 06 ..", ".. 0F 01 03 05 .."},
        {hflip | vflip, ".. 06 06 04 02 ..", ".. 05 05 03 0F .."},
    };
    for (const auto& c : cases) {
        place({{.x = 21, .pattern = 1 | c.flips, .width = 3, .height = 2, .y = 10}});
        EXPECT_EQ(pixels(9, {21}) + pixels(26, {21}), "....");
        EXPECT_EQ(pixels(10, {20, 21, 22, 29, 44, 45}), c.top);
        EXPECT_EQ(pixels(25, {20, 21, 22, 29, 44, 45}), c.bottom);
    }
}

TEST_F(VdpSprites, EdgesOfTheScreenCutThem) {
    // Only pixel 31 of the first sprite reaches the screen, on its row 15: column 3, second tile,
    // so 1 + 3 * 2 + 1 = 8. The second shows its flipped fourth tile, 4 in palette 1.
    place({{.x = -31, .pattern = 1, .width = 4, .height = 2, .y = -15},
           {.x = 319, .pattern = hflip | 0x2001, .width = 4}});
    EXPECT_EQ(pixels(0, {0, 1, 318, 319}), "08 .. .. 14");
}

TEST_F(VdpSprites, TheFirstWinsEvenFromBehindAHighPlane) {
    poke(plane_a, {1, high | 1, high | 1, high | 1});
    // At pixel 24 the low sprite comes first and claims the spot, then loses to the high plane, so
    // the high sprite behind it in the list stays hidden. With low sprites switched off it appears
    // as 03.
    place({{0, 2}, {0, high | 3}, {8, 2}, {16, high | 2}, {24, 2}, {24, high | 3}});
    const auto shown = [] { return pixels(0, {0, 8, 16, 24}); };
    EXPECT_EQ(shown(), "02 01 02 01");

    const std::pair<bool*, const char*> cases[] = {
        {&vdp_show_sprites, "01 01 01 01"},          {&vdp_show_sprites_low, "03 01 02 03"},
        {&vdp_show_sprites_high, "02 01 01 01"},     {&vdp_swap_sprite_layers, "02 02 01 02"},
        {&vdp_sprites_always_on_top, "02 02 02 02"},
    };
    for (const auto& [toggle, expected] : cases) {
        const test::Override flipped(*toggle, !*toggle);
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(VdpSprites, XOfZeroMasksTheRestUnlessItComesFirst) {
    place({{masking, 1}, {0, 2}, {masking, 1}, {8, 3}});
    EXPECT_EQ(pixels(0, {0, 8}), "02 ..");
    place({{-100, 1}, {masking, 1}, {.x = 8, .pattern = 3, .height = 2}});
    EXPECT_EQ(pixels(7, {8}) + pixels(8, {8}), "..04");
}

TEST_F(VdpSprites, ALineHasRoomForItsWidthInCells) {
    for (const auto& [mode4, room] : {std::pair{0x81, 10}, {0x00, 8}}) {
        set_registers({{12, mode4}});
        // Sprites off the screen use up room too. In the wide mode nine of them take 36 cells and
        // the next one 1; the following four pass the limit of 40, but overflow is flagged only
        // when yet another sprite is due.
        std::vector<Sprite> sprites(room - 1, {.x = -100, .pattern = 1, .width = 4});
        sprites.push_back({0, 1});
        sprites.push_back({.x = 8, .pattern = 2, .width = 4});
        place(sprites);
        EXPECT_EQ(status_bits(), 0);

        sprites.push_back({100, 9});
        place(sprites);
        EXPECT_EQ(status_bits(), vdp_status_overflow);
        EXPECT_EQ(pixels(0, {39, 100}), "05 ..") << "the one that fills the line is drawn whole";

        const test::Override unlimited(vdp_sprite_limit, false);
        EXPECT_EQ(status_bits(), 0);
        EXPECT_EQ(pixels(0, {100}), "09");
    }
}

TEST_F(VdpSprites, OnlyOpaquePixelsCollide) {
    // Puts a high tile at pixels 80 to 87, for the cases that place sprites there.
    poke(plane_a + 20, {high | 1});
    const struct {
        const char* name;
        std::vector<Sprite> sprites;
        bool collide;
        bool shadow_mode = false;
    } cases[] = {
        {"side by side", {{3, 1}, {11, 1}}, false},
        {"one pixel", {{3, 1}, {10, 1}}, true},
        {"transparent", {{3, 1}, {3, 0}}, false},
        {"alone on the left edge", {{-4, 1}}, false},
        {"alone on the right edge", {{319, 1}}, false},
        {"just off the screen", {{-8, 1, 2}, {-15, 1, 2}}, true},
        {"wholly off the screen", {{-8, 1}, {-8, 1}}, false},
        {"behind a plane", {{80, 1}, {80, 1}}, true},
        {"over an operator", {{0, shader}, {0, 1}}, false, true},
        {"under an operator", {{0, 1}, {0, shader}}, true, true},
        {"over a hidden operator", {{80, shader}, {80, 1}}, true, true},
    };
    for (const auto& c : cases) {
        set_registers({{12, c.shadow_mode ? 0x89 : 0x81}});
        place(c.sprites);
        run_line(0); // leaves its marks beside the picture
        EXPECT_EQ(status_bits(), c.collide ? vdp_status_collision : 0) << c.name;
    }
}

TEST_F(VdpSprites, OperatorsShadeAndLightWhatLiesBeneathAndWhatFollows) {
    const struct {
        u16 plane;
        std::vector<Sprite> sprites;
        const char* expected;
    } cases[] = {
        {1, {{0, 2}}, "02-"},
        {1, {{0, high | 2}}, "02"},
        {1, {{0, highlighter}}, "01"},
        {high | 1, {{0, shader}}, "01"},
        {high | 1, {{0, high | shader}}, "01-"},
        {high | 1, {{0, high | highlighter}}, "01+"},
        {high, {{0, shader}, {0, highlighter}}, ".."},
        {high, {{0, shader}, {0, 2}}, "02-"},
        {high, {{0, shader}, {0, high | 2}}, "02"},
        {1, {{0, highlighter}, {0, high | 2}}, "02+"},
        {high, {{0, 0x4000 | 15}}, "2F"},
    };
    set_registers({{12, 0x89}});
    // The suffix is "-" for shaded and "+" for lit. A low plane starts out shaded, so the
    // highlighter only brings it back to normal; a high plane starts out normal and becomes lit.
    for (const auto& c : cases) {
        poke(plane_b, {c.plane});
        place(c.sprites);
        EXPECT_EQ(pixels(0, {0}), c.expected) << "case " << &c - cases;
    }
    set_registers({{12, 0x81}});
    place({{0, shader}});
    EXPECT_EQ(pixels(0, {0}), "3F");
}

TEST_F(VdpSprites, InterlaceHalvesYAndDoublesTilesExceptOnThe32X) {
    set_registers({{12, 0x87}});
    place({{.x = 0, .pattern = 1, .width = 2, .y = 0x114 - 128}});
    EXPECT_EQ(pixels(9, {0, 8}) + pixels(18, {0}), ".. ....");
    EXPECT_EQ(pixels(13, {0, 8}), "02 04");
    EXPECT_EQ(pixels(14, {0, 8}), "03 05");

    place({{0, 1}, {0, 1}});
    EXPECT_EQ(run_line(0, vdp_skip_line_progressive), vdp_status_collision);
    run_line(0, vdp_render_line_progressive);
    EXPECT_EQ(vdp_line_buffer[vdp_screen_left], vdp_code_opaque | vdp_cram[1]);
}

TEST_F(VdpSprites, AMovedTableGivesOnlyXAndPatternUntilVramChanges) {
    constexpr u16 other_table = 0x8000;
    place({{0, 1}});
    place({{.x = 40, .pattern = 2, .y = 100}}, other_table);
    EXPECT_EQ(pixels(0, {0, 40}), "01 ..");
    set_registers({{5, other_table >> 9}});
    EXPECT_EQ(pixels(0, {0, 40}), ".. 02");

    const VdpState before = vdp_state;
    vdp_redraw(vdp_render_line, vdp_convert_frame_md);
    EXPECT_EQ(vdp_state, before);
    EXPECT_EQ(pixels(0, {0, 40}), ".. 02") << "a redraw leaves the list alone";

    // The address lies outside both tables; any write to VRAM makes the list be read afresh.
    poke(0x4000, {0});
    EXPECT_EQ(pixels(0, {40}) + pixels(100, {40}), "..02");
}

TEST_F(VdpSprites, LinksMayLoopAndWrapRoundVram) {
    set_registers({{12, 0}, {5, 0x7F}});
    // Sprite 0 links to 127, whose entry would be at 0xFE00 + 0x3F8 and so wraps to 0x01F8. That
    // one links to itself, and must neither hang the line nor escape colliding with itself.
    poke(0xFE00, {0, 127, 0, 0});
    poke(0x01F8, {128, 0x0100 | 127, 0x7FF, 128}); // its second tile is tile 0
    poke(0, {0x7777});
    const test::Override unlimited(vdp_sprite_limit, false);
    EXPECT_EQ(status_bits(8), vdp_status_collision);
}

TEST_F(VdpSprites, StatusBitsDoNotDependOnWhatIsShown) {
    const auto bits_of_frame = [](void (*routine)()) {
        std::vector<u16> bits;
        bits.reserve(224);
        for (int line = 0; line < 224; ++line)
            bits.push_back(run_line(line, routine));
        return bits;
    };
    std::minstd_rand random(7);
    const auto below = [&](int limit) { return static_cast<int>(random() / 8 % limit); };
    set_registers({{12, 0x89}});
    fill_with_noise(3);
    // Operators, whose collisions depend on the planes, mixed with plain pixels.
    for (u16& word : std::span(vdp_vram).first(0x400))
        word = word & 0x100 ? 0xFEEF : 0x0010;
    std::vector<Sprite> sprites;
    sprites.reserve(80);
    // The first 40 sprites start within 30 lines of the top, which crowds those lines into
    // overflow. Patterns reach tile 39 + 15 = 54, inside the 64 tiles rewritten above.
    for (int i = 0; i < 80; ++i)
        sprites.push_back(
            {below(360) - 30, last_palette | below(40), 4, 4, below(i < 40 ? 30 : 220)});
    place(sprites);

    const std::vector<u16> expected = bits_of_frame(vdp_render_line);
    // Makes sure the scene has quiet lines, collisions alone and collisions with overflow; without
    // that mix the comparisons below would prove little.
    EXPECT_THAT(expected, testing::IsSupersetOf({0x00, 0x20, 0x60}));
    for (bool* toggle : {&vdp_show_scroll_a, &vdp_show_scroll_b_high, &vdp_swap_scroll_a_layers,
                         &vdp_show_sprites, &vdp_swap_sprite_layers, &vdp_sprites_always_on_top}) {
        const test::Override flipped(*toggle, !*toggle);
        EXPECT_EQ(bits_of_frame(vdp_render_line), expected);
        EXPECT_EQ(bits_of_frame(vdp_skip_line), expected);
    }
}

} // namespace
} // namespace kesh
