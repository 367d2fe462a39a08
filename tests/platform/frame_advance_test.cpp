/*
 * Drives the frame advance key, the look-ahead that skips lag frames after it, and the frame
 * search, then checks the frame count, the pause flag, the logged pads and the movie file. Presses
 * come whole from advance_frame(), or step by step from set_key() and pass() where it matters how
 * long the key is held. The expected stops rest on the rig's game, in which frames 3, 4, 8 and 9
 * do not read the pad.
 */
#include <gmock/gmock.h>

#include "media/state.h"
#include "platform/frames/frame_search.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/main_pass.h"
#include "platform/input/hotkeys.h"
#include "platform/input/input.h"
#include "platform/input/virtual_keys.h"
#include "platform/metronome.h"
#include "platform/video/osd.h"

namespace kesh {
namespace {

using test::Override;
using testing::ElementsAre;

class FrameAdvance : public MetronomeTest {
protected:
    // The first press on a running game only pauses it, so its entry is the frame the game stood
    // at. On a paused game the first entry already counts a frame that was run.
    std::vector<u32> stops(int presses) {
        std::vector<u32> frames;
        for (int press = 0; press < presses; ++press) {
            advance_frame();
            EXPECT_TRUE(video_paused);
            frames.push_back(video_frame_count);
        }
        return frames;
    }
};

TEST_F(FrameAdvance, FirstPausesAndThenRunsAFrameForEachPress) {
    EXPECT_THAT(stops(5), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(drawn_frames, ElementsAre(1, 2, 3, 4));

    // With the display inactive the press does nothing and the count stays at 4, until background
    // input lets the key through.
    host.display.is_active = false;
    EXPECT_THAT(stops(1), ElementsAre(4));
    const Override background(gui_background_input, true);
    EXPECT_THAT(stops(1), ElementsAre(5));
}

// A tick is 5 ms, so the 65th comes 64 * 5 = 320 ms after the press, and every fifth one after it
// adds 25 ms.
TEST_F(FrameAdvance, RepeatsOnceForEveryFewTicksOfAHeldKey) {
    video_paused = true;
    set_key(vkey_backslash, true);
    std::vector<s64> times;
    for (const s64 start = host.clock.milliseconds(); times.size() < 4;) {
        const u32 before = video_frame_count;
        pass();
        if (video_frame_count != before)
            times.push_back(host.clock.milliseconds() - start);
    }
    // The press is the first tick, and the ticks 65, 70 and 75 follow.
    EXPECT_THAT(times, ElementsAre(0, 320, 345, 370));

    // With a factor of 0 each tick advances: 51 ms hold 10 ticks, which take the count from 4 to
    // 14.
    const Override no_factor(input_frame_advance_delay, 0);
    pass_for(51);
    EXPECT_EQ(video_frame_count, 14);
}

TEST_F(FrameAdvance, SkipsLagUpToTheNextFrameThatReadsThePad) {
    // The look-ahead has to run frame 5 to see it read the pad, and then takes it back. This
    // picture from a plain run proves that the screen goes back to frame 4 as well.
    run_to(4);
    const u32 picture_of_4 = backdrop();

    const Override skip(gui_skip_lag, true);
    restart();
    EXPECT_THAT(stops(3), ElementsAre(0, 1, 4));
    EXPECT_EQ(backdrop(), picture_of_4);
    EXPECT_EQ(video_lag_count, 2);
    EXPECT_THAT(stops(3), ElementsAre(5, 6, 9));

    // A running script turns the skipping off. Otherwise the third advance would go on past 12, as
    // earlier ones went from 2 to 4 and from 7 to 9.
    const Override script(script_any_running, true);
    EXPECT_THAT(stops(3), ElementsAre(10, 11, 12));
}

// Repeated advances end in a look-ahead when the key is let go, but only in the window.
TEST_F(FrameAdvance, AKeyLetGoOutsideTheWindowStartsNoLookAhead) {
    const Override skip(gui_skip_lag, true);
    stops(1);
    set_key(vkey_backslash, true);
    // 400 ms is past the 320 ms that a held key waits, so the repeats have begun.
    pass_for(400);
    ASSERT_TRUE(video_paused);
    host.display.is_active = false;
    pass();
    set_key(vkey_backslash, false);
    pass();
    host.display.is_active = true;
    pass();
    EXPECT_FALSE(lag_skip_active());
    EXPECT_TRUE(video_paused);
}

TEST_F(FrameAdvance, SkippedLagIsRecordedWithTheAdvancedFramesInput) {
    const Override skip(gui_skip_lag, true);
    test::require(movie_record({.path = "run.kmv"}));
    video_paused = true;
    advance_frame();

    // The button is let go before the look-ahead begins.
    hold_pad_keys({PadButton::a});
    // This pass runs frame 2 with A down. The look-ahead adds frames 3 and 4, which must repeat A
    // although the pad is free by then.
    set_key(vkey_backslash, true);
    pass();
    hold_pad_keys({});
    do {
        pass();
    } while (lag_skip_active());

    EXPECT_EQ(logged_pad(2), logged_a);
    EXPECT_EQ(logged_pad(5), 0) << "the frame that was taken back left its mark";
    EXPECT_EQ(movie_main.length, 4);
    movie_close();
    // Each frame takes three bytes from offset 64 on, and a cleared bit is a pressed button: 0xFF
    // is frame 1 with nothing held, and 0xEF, with 0x10 cleared, is A in frames 2 to 4.
    const Bytes movie = test::contents(path() / "run.kmv");
    EXPECT_THAT((std::array{movie.at(64), movie.at(67), movie.at(70), movie.at(73)}),
                ElementsAre(0xFF, 0xEF, 0xEF, 0xEF));
}

TEST_F(FrameAdvance, SkippingLagLeavesTheEndOfAWritableMovieAlone) {
    test::require(movie_record({.path = "run.kmv"}));
    hold_pad_keys({PadButton::right});
    run_to(6);
    movie_close();
    const Bytes recorded = test::contents(path() / "run.kmv");

    const Override skip(gui_skip_lag, true);
    // With the pad free from here on, the Right logged for frame 5 can only come from the movie.
    hold_pad_keys({});
    run_to(7);
    test::require(movie_play({.path = "run.kmv", .read_only = false}));
    video_paused = true;
    // The look-ahead from 5 reaches into frame 6, the last one recorded. Even so the movie must go
    // on playing, and its file must not change.
    EXPECT_THAT(stops(3), ElementsAre(1, 4, 5));
    EXPECT_EQ(logged_pad(5), logged_right);
    EXPECT_EQ(movie_main.status, MovieStatus::playing);
    movie_close();
    EXPECT_EQ(test::contents(path() / "run.kmv"), recorded);
}

TEST_F(FrameAdvance, LoadingAStateEndsTheLookAhead) {
    const Override skip(gui_skip_lag, true);
    run_to(1);
    test::require(state_save_slot());
    video_paused = true;
    set_key(vkey_backslash, true);
    pass();
    pass();
    ASSERT_TRUE(lag_skip_active());

    // The key is still down during the load and is let go after it. Neither may carry the game on
    // from the loaded frame 1.
    test::require(state_load_slot());
    set_key(vkey_backslash, false);
    pass_for(50);
    EXPECT_TRUE(video_paused);
    EXPECT_EQ(video_frame_count, 1);
}

// It belongs to a frame advance, so it stops where it is rather than letting the game run on.
TEST_F(FrameAdvance, ALookAheadCutShortLeavesTheGamePaused) {
    // Each round sets both flags afresh and flips one during the look-ahead: first a script
    // starts, then the skipping is switched off.
    for (bool* const stopper : {&script_any_running, &gui_skip_lag}) {
        const Override skip(gui_skip_lag, true);
        const Override script(script_any_running, false);
        video_paused = true;
        set_key(vkey_backslash, true);
        pass();
        set_key(vkey_backslash, false);
        pass();
        ASSERT_TRUE(lag_skip_active());

        *stopper = !*stopper;
        const u32 frame = video_frame_count;
        pass_for(100);
        EXPECT_FALSE(lag_skip_active());
        EXPECT_TRUE(video_paused);
        EXPECT_EQ(video_frame_count, frame);
    }
}

TEST_F(FrameAdvance, AScriptsPassReportsTheFramesThatAreDue) {
    // A pass that may not run frames still uses up the one it reports, so the next pass finds none
    // due.
    EXPECT_TRUE(platform_wait_pass(false, false));
    EXPECT_FALSE(platform_wait_pass(true, false)) << "no time has passed";

    const auto pass_with_key = [&](bool down, bool run_frames) {
        set_key(vkey_backslash, down);
        input_poll();
        return platform_wait_pass(run_frames, true);
    };
    EXPECT_FALSE(pass_with_key(true, true));
    EXPECT_TRUE(video_paused);
    EXPECT_FALSE(pass_with_key(false, true));
    // The second press makes a frame due. With run_frames false it is reported but not run, so the
    // count stays at 0.
    EXPECT_TRUE(pass_with_key(true, false));
    EXPECT_EQ(video_frame_count, 0);
    EXPECT_FALSE(pass_with_key(false, true));
    EXPECT_TRUE(pass_with_key(true, true));
    EXPECT_EQ(video_frame_count, 1);
}

using FrameSearch = MetronomeTest;

TEST_F(FrameSearch, MovesTheFrameAtWhichTheKeysTakeOver) {
    test::require(movie_record({.path = "run.kmv"}));
    hold_pad_keys({PadButton::right});
    run_to(4);

    // The search starts at frame 4. The first try has A from frame 5 on, and each further try
    // repeats Right for one frame more, so the third has Right in 5 and 6 and A from 7.
    hold_pad_keys({PadButton::a});
    for (int tries = 0; tries < 3; ++tries) {
        frame_search_next();
        run_to(12);
    }
    EXPECT_EQ(osd_message(), "2 frame search");
    EXPECT_THAT((std::array{logged_pad(5), logged_pad(6), logged_pad(7)}),
                ElementsAre(logged_right, logged_right, logged_a));

    // One step back leaves a single repeated Right, with A taking over at frame 6. Freeing the pad
    // after this call does not take that A away.
    frame_search_previous();
    EXPECT_FALSE(video_paused);
    hold_pad_keys({});
    run_to(12);
    // The result is the frame where the keys took over, 4 + 1 + 1 = 6. The frames tried after it
    // are cut from the movie too.
    frame_search_result();

    EXPECT_TRUE(video_paused);
    EXPECT_EQ(video_frame_count, 6);
    EXPECT_THAT((std::array{logged_pad(5), logged_pad(6)}), ElementsAre(logged_right, logged_a));
    EXPECT_EQ(movie_main.length, 6);
    EXPECT_EQ(movie_main.rerecord_count, 2);
}

TEST_F(FrameSearch, HasNoResultOnceAStateIsLoaded) {
    run_to(2);
    test::require(state_save_slot());
    run_to(6);
    // The search starts at 6, so if either call after the load still acted on it, the count would
    // leave 2.
    frame_search_next();
    frame_search_next();
    test::require(state_load_slot());

    frame_search_previous();
    frame_search_result();
    EXPECT_EQ(video_frame_count, 2);
}

} // namespace
} // namespace kesh
