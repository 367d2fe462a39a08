/*
 * Checks the way of a picture from the VDP's screen buffer through text, counters, filters and
 * pixel formats to what the host shows, and into an AVI file. Many cases clear the buffer, draw
 * just the on-screen display and read single pixels back; others present a frame and look at the
 * host's copy. The buffer has a border of 8 columns to the left of the picture, so its coordinates
 * and those of the shown picture differ.
 */
#include <gmock/gmock.h>

#include "base/byte_order.h"
#include "machine/system.h"
#include "media/capture/avi.h"
#include "media/game.h"
#include "platform/frames/main_pass.h"
#include "platform/metronome.h"
#include "platform/video/capture_commands.h"
#include "platform/video/effects.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "platform/video/osd_font.h"
#include "platform/video/osd_text.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"
#include "segacd/gate_array.h"
#include "support/picture.h"

namespace kesh {
namespace {

using test::Override;
using testing::ElementsAre;
using testing::ElementsAreArray;

// As the 32-bit format stores them, with the top byte set. They don't match pixels of the 16-bit
// formats.
constexpr u32 black = 0xFF000000;
constexpr u32 white = 0xFFFFFFFF;
constexpr u32 red = 0xFFFF0000;

class Video : public MetronomeTest {
protected:
    // The screen's format is chosen anew when video opens, so a changed desktop format has no
    // effect before that.
    void use_format(PixelFormat format) {
        host.display.desktop_format = format;
        video_open();
    }

    // Makes the picture 256 wide instead of 320. A second frame is run because the new width
    // counts from the start of a frame.
    static void narrow_the_picture() {
        run_to(1);
        vdp_set_register(vdp_reg_mode4, 0);
        run_to(2);
    }

    // From the screen buffer's edge.
    static u32 pixel(int x, int y) {
        const int index = y * vdp_screen_pitch + x;
        return vdp_screen_32bit ? vdp_screen32.at(index) : vdp_screen16.at(index);
    }

    // What has been painted on a cleared screen lies within this.
    static Rect painted_area() {
        // The low corner starts at the far end and the high one at 0, so the first painted pixel
        // sets both. The high corner lies one past the last pixel, and if it is still 0 nothing
        // was painted. A pixel painted with the value 0 can't be told from a cleared one.
        Point low{vdp_screen_pitch, vdp_screen_rows};
        Point high;
        for (int y = 0; y < vdp_screen_rows; ++y) {
            for (int x = 0; x < vdp_screen_pitch; ++x) {
                if (pixel(x, y) != 0) {
                    low = {std::min(low.x, x), std::min(low.y, y)};
                    high = {std::max(high.x, x + 1), std::max(high.y, y + 1)};
                }
            }
        }
        return high.x == 0 ? Rect{} : Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }

    // Leaves out the game's picture, so each pixel that isn't 0 comes from the display.
    static void draw_display_alone() {
        vdp_clear_screens();
        osd_draw();
    }

    // A row of the screen: white, red, black or something else.
    static std::string row(int left, int y, int width) {
        std::string text;
        for (int x = left; x < left + width; ++x) {
            const u32 color = pixel(x, y);
            text += color == white ? 'W' : color == red ? 'R' : color == black ? '.' : '?';
        }
        return text;
    }
};

TEST_F(Video, ThePictureIsFittedToTheWindow) {
    host.display.window = {1024, 768};
    narrow_the_picture();
    EXPECT_EQ(host.display.shown.size, (Size{256, 224}));
    // The 256 columns are shown as wide as 320 would be. The scale is 1024 / 320 = 3.2, the height
    // 224 * 3.2 = 716.8, cut to 716, and half of the 51.2 rows left over gives 25.
    EXPECT_EQ(host.display.destination, (Rect{0, 25, 1024, 716}));

    const Override as_it_is(video_proper_aspect, false);
    // With its own proportions the picture is 256 * 3.2 = 819 wide, and the sides share the rest:
    // 102 on the left.
    EXPECT_EQ(video_compute_rects().destination, (Rect{102, 25, 819, 716}));
    const Override stretch(video_stretch, true);
    EXPECT_EQ(video_compute_rects().destination, (Rect{0, 0, 1024, 768}));
}

TEST_F(Video, ThePictureHasTheSizeThatItsFrameBeganWith) {
    const Override europe(system_country, 2);
    restart();
    run_to(2);
    // Both registers are written between two frames. The picture of frame 2 keeps its 320 by 224
    // until frame 3 starts with the new values.
    vdp_set_register(vdp_reg_mode4, 0);
    vdp_set_register(vdp_reg_mode2, 0x6C);
    EXPECT_EQ(video_compute_rects().source, (Rect{8, 0, 320, 224}));
    run_to(3);
    EXPECT_EQ(video_compute_rects().source, (Rect{8, 0, 256, 240}));

    const Override filtered(video_render_window, static_cast<int>(RenderMode::scanline));
    run_to(4);
    EXPECT_EQ(host.display.shown.size, (Size{512, 480}));
    // The filter doubles both directions: column 511 comes from 255, which is 263 with the border,
    // and row 478 from 239. Row 479 is the dark line below it.
    EXPECT_EQ(host.display.shown.at(511, 478), pixel(263, 239));
    EXPECT_EQ(host.display.shown.at(511, 479) & 0xFFFFFF, 0);

    // The debug view has a fixed size and doesn't follow the game's registers.
    const Override debugging(debugview_mode, 1);
    EXPECT_EQ(video_compute_rects().source, (Rect{8, 0, 320, 224}));
}

// The 16-bit full scanlines leave the lines between alone, which are black since the mode changed.
TEST_F(Video, TheFullScanlinesAreBlackBetweenAfterAnyOtherMode) {
    use_format(PixelFormat::rgb565);
    run_to(1);
    // An empty message with no time takes the place of any that is still up, so no text covers the
    // rows that are compared.
    osd_show_message_for("", 0);
    vdp_screen16.fill(0xF81F);
    Override<int> mode(video_render_window, static_cast<int>(RenderMode::scanline50));
    video_present_frame();
    // The line between is at half brightness: red and blue fall from 31 to 15, which makes 0x780F.
    EXPECT_EQ(host.display.shown.at(100, 101), 0x780F);
    video_render_window = static_cast<int>(RenderMode::scanline);
    video_present_frame();
    EXPECT_EQ(host.display.shown.at(100, 100), 0xF81F);
    EXPECT_EQ(host.display.shown.at(100, 101), 0);
}

TEST_F(Video, FullScreenKeepsThePictureInItsOwnFormat) {
    // A width of 0 leaves the choice to the program, which takes 640 here.
    const Override resolution(video_full_screen_resolution, {0, 600});
    const Override vsync(video_full_screen_vsync, true);
    const Override full_screen(video_full_screen, true);
    // The buffer is filled before video opens, so opening has to convert it. 0xF8, 0x80 and 0x08
    // become 31, 32 and 1 in 5, 6 and 5 bits, or 0xFC01.
    vdp_screen32.fill(0xFFF88008);
    video_open();
    video_present_frame();
    EXPECT_EQ(host.display.mode.resolution, (Size{640, 600}));
    EXPECT_TRUE(host.display.mode.vsync);
    EXPECT_EQ(host.display.shown.format, PixelFormat::rgb565);
    EXPECT_EQ(backdrop(), 0xFC01);

    // The forced format holds against a 15-bit desktop, but a 32-bit one still brings the buffer
    // back to 32 bits, without the top byte.
    const Override forced(video_pixel_format, video_pixel_format_forced);
    video_full_screen = false;
    use_format(PixelFormat::rgb555);
    EXPECT_EQ(video_screen_format(), PixelFormat::rgb565);
    use_format(PixelFormat::rgb32);
    EXPECT_EQ(pixel(0, 0), 0xF88008);
}

TEST_F(Video, TextIsShadedForEachFormatAndStyle) {
    struct Case {
        PixelFormat format;
        int style;
        u32 top;    // of a 0, at level 3
        u32 bottom; // at level 7
    };
    // White at level 3 is 25 of 31, or 50 of 63 in the wider green field, and at level 7 it is 29
    // and 58. Transparent green over a cleared screen comes out at half of that, 25 and 29 of 63.
    for (const auto [format, style, top, bottom] : {
             Case{PixelFormat::rgb565, osd_style_white, 0xCE59, 0xEF5D},
             Case{PixelFormat::rgb565, osd_style_green | osd_style_transparent, 0x0320, 0x03A0},
             Case{PixelFormat::rgb555, osd_style_red, 0x6400, 0x7400},
             Case{PixelFormat::rgb32, osd_style_blue | osd_style_double, 0xFF0000B0, 0xFF0000D0},
         }) {
        use_format(format);
        vdp_clear_screens();
        osd_draw_text("0", 0, 0, style);
        const int size = style & osd_style_double ? 2 : 1;
        // Text at column 0 starts at the buffer's column 8. The glyph is 3 by 5 pixels, one row
        // down, and the double style doubles all of these.
        EXPECT_EQ(painted_area(), (Rect{8, size, 3 * size, 5 * size}));
        EXPECT_EQ(pixel(8 + size, size), top);
        EXPECT_EQ(pixel(8 + size, 5 * size), bottom);
    }
}

TEST_F(Video, TextIsCutAtTheEdgeAndNeverLeavesTheBuffer) {
    const auto drawn = [](std::string_view text, int x, int y, int style = 0) {
        vdp_clear_screens();
        osd_draw_text(text, x, y, style);
        return test::Picture(vdp_screen32.data(), 336, 240, 336);
    };
    const std::string line(90, 'M');
    // The end of a long line is kept and two dots are put behind it. Characters are 4 columns
    // apart, so 75 of them and the dots take 308 columns and end at 318 of 320. In the narrow
    // picture 61 and the dots take 252 of 256.
    EXPECT_TRUE(test::same_picture(drawn(line, 10, 0), drawn(line.substr(15) + "..", 10, 0)));
    EXPECT_TRUE(test::same_picture(drawn(line, 0, 0, osd_style_fit_narrow),
                                   drawn(line.substr(29) + "..", 0, 0)));
    // A character of several UTF-8 bytes becomes one question mark, and a line break becomes a
    // space.
    EXPECT_TRUE(
        test::same_picture(drawn("d\xC3\xA9j\xE2\x82\xAC\n!", 0, 0), drawn("d?j? !", 0, 0)));

    // At -9 the text starts one column before the buffer, which leaves 6 of its 7 columns. At 315
    // the letters don't fit and are replaced by dots, of which the first alone is inside. Far
    // outside nothing may be painted at all.
    for (const auto& [at, area] : std::initializer_list<std::pair<Point, Rect>>{
             {{-9, -3}, {0, 0, 6, 3}},
             {{0, 237}, {8, 238, 7, 2}},
             {{315, 0}, {324, 5, 1, 1}},
             {{317, 0}, {}},
             {{5000, 5000}, {}},
         }) {
        drawn("MM", at.x, at.y);
        EXPECT_EQ(painted_area(), area) << at.x;
    }
}

TEST(Font, NoTwoCharactersLookAlike) {
    for (std::size_t index = 0; index < osd_text_font.size(); ++index) {
        EXPECT_EQ(std::ranges::count(osd_text_font, osd_text_font[index]), 1) << index + ' ';
        // The last column of each glyph is empty, which keeps neighbouring letters apart.
        for (const auto& glyph_row : osd_text_font[index])
            EXPECT_EQ(glyph_row.back(), 0);
    }
}

TEST_F(Video, AMessageShowsAtOnceAndForFourSeconds) {
    run_to(1);
    const Override fps(osd_fps_enabled, true);
    // The strip covers the first letter of the bottom line, where the message and the frame rate
    // share one place.
    const auto line_is_shown = [&] {
        for (int x = 10; x < 14; ++x) {
            if (host.display.shown.at(x, 213) != backdrop())
                return true;
        }
        return false;
    };
    const int presented = host.display.presented;
    osd_show_message("First");
    host.clock.sleep(3000);
    osd_show_message("Second");
    EXPECT_EQ(host.display.presented, presented + 2);

    // The second message starts its own four seconds. At exactly 4000 ms it is still up, and one
    // millisecond later it is gone.
    host.clock.sleep(4000);
    video_redraw();
    EXPECT_TRUE(line_is_shown());
    host.clock.sleep(1);
    video_redraw();
    EXPECT_FALSE(line_is_shown());
    pass_for(300);
    EXPECT_TRUE(line_is_shown()) << "the frame rate";

    // During any of these states a message is stored but not presented, since drawing then would
    // come in the middle of other work.
    for (bool* const flag : {&script_fast_request, &video_mode_changing, &system_in_frame}) {
        const Override set(*flag, true);
        const int before = host.display.presented;
        osd_show_message("Later");
        EXPECT_EQ(host.display.presented, before);
    }
    const Override off(osd_messages_enabled, false);
    osd_show_message("Never");
    EXPECT_EQ(osd_message(), "Later");
}

TEST_F(Video, TheCountersTellFrameLengthAndLag) {
    test::require(movie_record({.path = "run.kmv"}));
    run_to(7);
    movie_close();
    test::require(movie_play({.path = "run.kmv"}));

    // The top rows of "2/7", and of the lag counter below.
    run_to(2);
    // Dots are the black outline and question marks the picture behind. The frame number turns red
    // on the lag frame 3, and the movie's length turns red once frame 7, its last, is reached.
    EXPECT_EQ(row(16, 17, 19), ".WWW......W.WWWWW.?");
    run_to(3);
    EXPECT_EQ(row(16, 17, 19), "RRRR......W.WWWWW.?");
    EXPECT_EQ(row(16, 25, 7), "..RR..?");
    run_to(7);
    EXPECT_EQ(row(16, 17, 19), "WWWWW.....R.RRRRR.?");
}

TEST_F(Video, TheCountersKeepToTheirCorner) {
    osd_show_message_for("", 0);
    narrow_the_picture();
    const Override as_time(osd_frame_counter_in_frames, false);
    // At 60 frames a second this is 60,000 seconds, or 1000 minutes: ten characters, 60 columns
    // wide.
    const Override frames(video_frame_count, 1000 * 3600); // "1000:00:00"

    // A position is row * 336 + column: 5650 is row 16, column 274, and the area starts 7 rows
    // higher. On the right it moves 64 columns in with the narrow picture's edge, and 12 more.
    // Near the buffer's edge it is cut, and a position outside the buffer falls back to row 16,
    // column 16.
    for (const auto& [position, area] : std::initializer_list<std::pair<int, Rect>>{
             {5650, {274 - 64 - 12, 9, 60, 21}},
             {67216, {16, 193, 60, 21}},
             {330, {330, 0, 6, 14}},
             {-1, {16, 9, 60, 21}},
             {1 << 30, {16, 9, 60, 21}},
         }) {
        const Override corner(osd_counter_position, position);
        draw_display_alone();
        EXPECT_EQ(painted_area(), area) << position;
    }
}

TEST_F(Video, ThePadsOfSeveralPlayersMixTheirColours) {
    const Override controllers(io_controllers, {});
    use_format(PixelFormat::rgb565);
    const auto arrows = [] {
        draw_display_alone();
        return std::array{pixel(17, 12), pixel(21, 12), pixel(25, 12)};
    };
    test::hold_buttons({PadButton::up}, 0);
    test::hold_buttons({PadButton::down}, 1);
    test::hold_buttons({PadButton::up}, 2);
    test::hold_buttons({PadButton::left}, 3);
    // Without the adapter pads 0 and 1 count, and what pads 2 and 3 hold isn't shown. With it pad
    // 1 drops out, pad 2 adds its colour to the up arrow and pad 3 lights the left one.
    EXPECT_THAT(arrows(), ElementsAre(0x03FF, 0xFC00, 0));
    io_pad(0).type = pad_type_teamplayer;
    EXPECT_THAT(arrows(), ElementsAre(0x07FF, 0, 0xF800));
}

// The arrows' edges are shaded by one mask for both 16-bit formats, with darker outer corners.
TEST_F(Video, TheArrowsAreShadedAtTheirEdgesInEachFormat) {
    const Override controllers(io_controllers, {});
    test::hold_buttons({PadButton::up}, 0);
    test::hold_buttons({PadButton::down}, 1);
    struct Case {
        PixelFormat format;
        // Up on pad 1: inside and at a corner; down on pad 2: at a corner and at an edge.
        std::array<u32, 4> shown;
    };
    // At the corner of Up the blue falls from 31 to 15 in both 16-bit formats while the green
    // stays: 0x03FF to 0x03EF, 0x021F to 0x020F. In 32 bits Down has the same value at corner and
    // edge.
    for (const auto& [format, shown] : {
             Case{PixelFormat::rgb565, {0x03FF, 0x03EF, 0x8800, 0x9800}},
             Case{PixelFormat::rgb555, {0x021F, 0x020F, 0x09E0, 0x19E0}},
             Case{PixelFormat::rgb32, {0xFF007FFF, 0xFF007F7F, 0xFF7F0000, 0xFF7F0000}},
         }) {
        use_format(format);
        draw_display_alone();
        EXPECT_THAT((std::array{pixel(17, 11), pixel(16, 11), pixel(20, 13), pixel(22, 13)}),
                    ElementsAreArray(shown))
            << static_cast<int>(format);
    }
}

// The text stops where the narrow picture does, and its outline where the wide one would.
TEST_F(Video, AMessageCutForANarrowPictureHasItsOutlineCutAtTheWideOne) {
    narrow_the_picture();
    const Override style(osd_message_style, osd_style_fit_narrow);
    osd_show_message_for(std::string(90, 'M'), 1000);
    draw_display_alone();
    bool outline_beyond = false;
    for (int y = 205; y < 222; ++y) {
        for (int x = vdp_screen_left + 256; x < vdp_screen_pitch; ++x) {
            const u32 color = pixel(x, y);
            // The mask leaves out blue and the top byte. The text has red or green in it and the
            // outline has neither, so what shows here can't be text.
            EXPECT_EQ(color & 0xFFFF00, 0) << "text at " << x << ", " << y;
            outline_beyond = outline_beyond || color != 0;
        }
    }
    EXPECT_TRUE(outline_beyond);
    EXPECT_NE(pixel(vdp_screen_left + 210, 211) & 0xFFFF00, 0) << "the text";
}

TEST_F(Video, TheRecordingDotBlinksAndTheDrivesLightsShine) {
    test::require(movie_record({.path = "run.kmv"}));
    osd_show_message_for("", 0);
    int lit = 0;
    for (int picture = 0; picture < 64; ++picture) {
        draw_display_alone();
        lit += pixel(313, 214) == 0xFFFE0000;
    }
    // The dot is on in half of the pictures drawn. It goes by pictures and not by time, as the
    // clock stands still here.
    EXPECT_EQ(lit, 32);

    const Override mode(system_mode, SystemMode::segacd);
    const Override lights(segacd_led, u8{1});
    draw_display_alone();
    EXPECT_EQ(row(12, 222, 13), "????????RRRR?");
}

TEST_F(Video, PixelsBlendByWeight) {
    // The weight is the second colour's share of 256. With 64 it gets a quarter: the lowest byte
    // is 0x40 * 3/4 + 0x80 / 4 = 0x50. The top byte is blended like the others.
    EXPECT_EQ(osd_blend_32(0xFF00FF40, 0x00FF0080, 64), 0xBF3FBF50);
    EXPECT_EQ(osd_blend_32(0x12345678, 0xFEDCBA98, 256), 0xFEDCBA98);
    EXPECT_EQ(osd_blend_565(0xF81F, 0x07E0, 64), 23 << 11 | 15 << 5 | 23);
    use_format(PixelFormat::rgb555);
    // The 16-bit blend follows the screen's current format: green now has 5 bits, and a quarter of
    // 31 is 7.
    EXPECT_EQ(osd_blend_565(0x7C1F, 0x03E0, 64), 23 << 10 | 7 << 5 | 23);
}

TEST_F(Video, ThePausedLookIsABluishGrey) {
    vdp_screen32.fill(0xFFC08040);
    video_pause();
    EXPECT_EQ(backdrop(), 0xFFC08040);

    const Override blue(video_disable_blue_screen, false);
    video_pause();
    // Red and green become the mean of the three parts, (192 + 128 + 64) / 3 = 128, and blue about
    // twice that. In 16 bits 31 / 3 gives 10, and blue 20.
    EXPECT_EQ(backdrop(), 0x8080FE);
    use_format(PixelFormat::rgb565);
    vdp_screen16.fill(0xF800);
    video_pause();
    EXPECT_EQ(backdrop(), 10 << 11 | 10 << 6 | 20);
}

TEST_F(Video, TheIdleScreensShowInBothDepths) {
    rom_free();
    const Override colors(video_noise_colors, 4);
    for (const auto& [format, reds] : {std::pair<PixelFormat, u32>{PixelFormat::rgb565, 0xF800},
                                       {PixelFormat::rgb32, 0xFF0000}}) {
        use_format(format);
        // Combines the bits of all pixels in the middle of the picture, so a single stray colour
        // shows in the result: style 2 may use nothing but red, and style 0 stays black.
        const auto all_bits = [&](int style) {
            const Override intro(gui_intro_style, style);
            pass_for(200);
            u32 bits = 0;
            for (int y = 40; y < 200; ++y) {
                for (int x = 100; x < 220; ++x)
                    bits |= host.display.shown.at(x, y) & 0xFFFFFF;
            }
            return bits;
        };
        EXPECT_NE(all_bits(1) & ~reds, 0);
        EXPECT_EQ(all_bits(2), reds);
        EXPECT_EQ(all_bits(0), 0);
    }
}

TEST_F(Video, AnAviDumpGetsEveryFrameThatItIsMeantTo) {
    // The main AVI header starts at byte 32, after the RIFF and list headers, and the total number
    // of frames is its fifth 32-bit field.
    constexpr std::size_t frame_count_offset = 48;
    const auto frames_dumped = [&](int passes) {
        host.dialogs.files = {path() / "take.avi"};
        host.dialogs.choices = {0};
        EXPECT_TRUE(video_start_avi_dump());
        drawn_frames.clear();
        for (int pass = 0; pass < passes; ++pass)
            video_run_paced_frames();
        avi_stop();
        return load_le<u32>(&test::contents(path() / "take.avi").at(frame_count_offset));
    };
    const Override skip(video_frame_skip, 2);
    // A skip of 2 would draw two of six frames. A clean dump has all six drawn, while a dump with
    // the display still gets six though two are drawn.
    EXPECT_EQ(frames_dumped(6), 6);
    EXPECT_EQ(drawn_frames.size(), 6);
    {
        const Override with_display(video_clean_avi, false);
        EXPECT_EQ(frames_dumped(6), 6);
        EXPECT_EQ(drawn_frames.size(), 2);
    }
    // No movie is running, so the dump stays empty and the usual skipping is back.
    const Override only_movies(avi_sync_with_movie, true);
    EXPECT_EQ(frames_dumped(6), 0);
    EXPECT_EQ(drawn_frames.size(), 2);
}

} // namespace
} // namespace kesh
