/*
 * Checks screenshots as files and on the clipboard. Screens of noise go through the saving,
 * copying and converting functions, and the results are compared pixel by pixel, with ffmpeg
 * decoding the files. The rest covers how file names are numbered, how 16-bit and narrow pictures
 * are converted, and what the user is told when a shot cannot be saved.
 */
#include "base/text.h"
#include "capture_test.h"
#include "machine/system.h"
#include "machine/vdp/screen.h"

namespace kesh {
namespace {

using test::NoiseScreen;
using testing::HasSubstr;
using Screenshot = test::CaptureTest;

// Comes after the signature (8), the length and name of the first chunk (8), the width and height
// (8) and the bit depth (1). A 2 there means true colour and a 3 a palette.
constexpr std::size_t png_colour_type_at = 25;

TEST_F(Screenshot, FilesHoldThePictureAndAreOpaque) {
    video_proper_aspect = false;
    // The second mask leaves 2 + 3 + 3 bits, at most 256 colours, so that picture fits a palette
    // and the first does not.
    NoiseScreen many(1), few(2, 0x00C0E0E0);
    ASSERT_TRUE(shot_save_file(many.frame()));
    ASSERT_TRUE(shot_save_file(few.frame(false, true)));
    shot_use_png = false;
    ASSERT_TRUE(shot_save_file(many.frame(false)));

    const Path rgb = directory / "game_000.png", indexed = directory / "game_001.png";
    EXPECT_TRUE(test::decoded_pixels(rgb) == many.expected());
    EXPECT_EQ(test::contents(rgb)[png_colour_type_at], 2);
    EXPECT_TRUE(test::decoded_pixels(indexed) == few.expected(256, 240, 240));
    EXPECT_EQ(test::contents(indexed)[png_colour_type_at], 3);
    EXPECT_TRUE(test::decoded_pixels(directory / "game_000.bmp") == many.expected(256));
    // 54 bytes of headers and three bytes a pixel. A row of 768 bytes is a multiple of four and
    // needs no padding.
    EXPECT_EQ(test::contents(directory / "game_000.bmp").size(), 54 + 256 * 224 * 3);
}

TEST_F(Screenshot, ACleanShotLacksWhatWasDrawnOverThePicture) {
    machine_init();
    rom_insert(Bytes(0x400));
    system_start_genesis();
    constexpr u32 text = 0xFF123456;
    for (const bool clean : {false, true}) {
        video_clean_avi = clean;
        // Index 20 is column 12 of the first line, behind the margin of 8. It is written straight
        // to the screen, as text drawn over the picture would be.
        vdp_screen32[20] = text;
        ASSERT_TRUE(shot_copy_to_clipboard({vdp_screen32.data(), PixelFormat::rgb32, true, false}));
        EXPECT_EQ(host.display.clipboard.at(12, 0) == text, !clean);
    }
}

TEST_F(Screenshot, SixteenBitColoursAreShiftedNotFilled) {
    std::vector<u16> screen(336 * 240);
    std::ranges::copy(std::array<u16, 3>{0xFFFF, 0x0821, 0x0421}, &screen[8]);
    std::vector<u32> out(320 * 224);
    shot_convert_frame({screen.data(), PixelFormat::rgb565, true, false}, out);
    // Five bits are shifted by 3 and six by 2, so full white stops at F8 FC F8. 0x0821 has the
    // lowest bit of each colour set and gives 08 04 08.
    EXPECT_THAT(std::span(out).first(2), testing::ElementsAre(0xFFF8FCF8, 0xFF080408));
    shot_convert_frame({screen.data(), PixelFormat::rgb555, true, false}, out);
    EXPECT_EQ(out[0], 0xFFF8F8F8);
    EXPECT_EQ(out[2], 0xFF080808);
}

TEST_F(Screenshot, ANarrowPictureIsStretchedInStepsFromTheRight) {
    NoiseScreen screen(1);
    std::vector<u32> out(320 * 224);
    shot_convert_frame(screen.frame(false), out);

    // Works out each column from the right, where 256 pixels become 320. Column 319 mixes pixels
    // 254 and 255 with a weight of 255 for the right one. Column 318 still uses that pair with 255
    // - 204 = 51, and column 317 moves on to 253 and 254 with 102.
    int left = 254, fraction = 0;
    for (int x = 319; x > 0; --x) {
        const u32 weight = 255 - fraction * 256 / 320;
        u32 expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const u32 l = screen.at(left, 5) >> shift & 0xFF;
            const u32 r = screen.at(left + 1, 5) >> shift & 0xFF;
            expected |= (l * (256 - weight) + r * weight) / 256 << shift;
        }
        ASSERT_EQ(out[5 * 320 + x], expected) << x;
        fraction += 256;
        left -= fraction / 320;
        fraction %= 320;
    }
    // The first column is not mixed. By then `left` has reached -1, so it is a copy of the last
    // margin pixel.
    EXPECT_EQ(out[5 * 320], screen.at(-1, 5));
}

TEST_F(Screenshot, TheFirstFreeNumberIsTaken) {
    for (int n = 0; n < 1000; ++n) {
        // Leaves 7 as the one gap below 1000. The second shot then needs a fourth digit, which
        // "%03d" allows.
        if (n != 7)
            directory.write(text_format("game_%03d.png", n), "old");
    }
    const NoiseScreen screen(1, 1);
    ASSERT_TRUE(shot_save_file(screen.frame()));
    EXPECT_EQ(message, "Screen shot 7 saved (" + (directory / "game_007.png").string() + ")");
    ASSERT_TRUE(shot_save_file(screen.frame()));
    EXPECT_THAT(message, HasSubstr("game_1000.png"));
    EXPECT_EQ(test::text_contents(directory / "game_006.png"), "old");
}

TEST_F(Screenshot, AFailureIsReportedAndLeavesNoFile) {
    const NoiseScreen screen(1);
    const bool saved = [&] {
        const test::FullDisk full(100);
        return shot_save_file(screen.frame());
    }();
    EXPECT_FALSE(saved);
    EXPECT_THAT(message, HasSubstr("not saved: Cannot write"));
    // The part that was written before the disk was full must be gone too.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));

    shot_directory = directory / "missing";
    EXPECT_FALSE(shot_save_file(screen.frame()));
    EXPECT_THAT(message, HasSubstr("missing/game_000.png"));
}

TEST_F(Screenshot, OnTheClipboardOnlyThePinkBackdropIsTransparent) {
    // The first mask gives four colours and the second a great many, so both few and many colours
    // are covered. Neither lets red reach FF, so the noise has no pink of its own.
    for (const u32 colours : {0x00000003U, 0x007FFFFFU}) {
        NoiseScreen screen(1, colours);
        screen.at(1, 0) = 0x00FF00FF;
        // The same pink with its top byte set stands for something drawn, and must stay opaque.
        screen.at(2, 0) = 0xFFFF00FF;
        std::vector<u32> expected = screen.expected();

        vdp_pink_background = false;
        ASSERT_TRUE(shot_copy_to_clipboard(screen.frame()));
        EXPECT_TRUE(host.display.clipboard.pixels == expected);
        EXPECT_TRUE(host.display.clipboard_png.empty());

        vdp_pink_background = true;
        ASSERT_TRUE(shot_copy_to_clipboard(screen.frame()));
        const std::vector<u32> pasted =
            test::decoded_pixels(directory.write("pasted.png", host.display.clipboard_png));
        ASSERT_EQ(pasted.size(), expected.size());
        EXPECT_EQ(pasted[1] >> 24, 0);
        // The colour of the transparent pixel does not matter, so it is taken over before the rest
        // is compared.
        expected[1] = pasted[1];
        EXPECT_TRUE(pasted == expected);
    }
}

} // namespace
} // namespace kesh
