/*
 * Drives the main loop on the rig's simulated clock and audio ring, and measures how many frames
 * run, which are drawn, and how much time is slept. A pass may be paced by the sound's play cursor
 * or by the clock, and settings for skipping, slow motion, fast forward and seeking change what it
 * does with the frames that are due. The frame driver cases then check the order of the hooks and
 * the look-ahead that shows later frames early.
 */
#include <gmock/gmock.h>

#include "media/game.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/pacing.h"
#include "platform/input/input.h"
#include "platform/input/virtual_keys.h"
#include "platform/metronome.h"
#include "platform/video/osd.h"
#include "sound/mixer.h"

namespace kesh {
namespace {

using test::Override;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::Ge;
using testing::Le;

class Pacing : public MetronomeTest {
protected:
    // Lets the main loop run by itself for that much simulated time, so the result is the rate
    // that the pacing reaches.
    u32 frames_in(int milliseconds) {
        const u32 before = video_frame_count;
        pass_for(milliseconds);
        return video_frame_count - before;
    }

    // The clock jumps first and then a single pass runs, so the result is how many overdue frames
    // one pass makes up for.
    u32 frames_after_stall(int milliseconds) {
        const u32 before = video_frame_count;
        host.clock.sleep(milliseconds);
        video_run_paced_frames();
        return video_frame_count - before;
    }

    // Counts whole ring segments back from the end of what was written: 0 is the newest, 1 the one
    // before. At least back + 1 segments must have been written, or the range would begin before
    // the data.
    std::vector<s16> last_written(int back) const {
        const auto size = std::ssize(host.audio.ring[0]);
        const auto end = host.audio.written.end() - back * size;
        return {end - size, end};
    }
};

TEST_F(Pacing, KeepsTheConsolesRateWithAndWithoutSound) {
    struct Case {
        bool sound;
        int country;
        int idle_sleep;
        bool slow;
        u32 frames; // in two seconds
    };
    // A slow speed of 3 shows each frame for four frame times: 120 / 4 is 30 at country 1 and 100
    // / 4 is 25 at country 2. One frame fewer is accepted, since the two seconds may end just
    // before a frame falls due.
    for (const auto [sound, country, idle_sleep, slow, frames] : {
             Case{true, 1, 5, false, 120},
             Case{true, 2, 5, false, 100},
             Case{true, 1, 5, true, 30},
             Case{false, 1, 5, false, 121},
             Case{false, 1, 1, false, 121},
             Case{false, 2, 5, false, 100},
             Case{false, 2, 5, true, 25},
         }) {
        const Override enabled(sound_enabled, sound);
        const Override region(system_country, country);
        const Override sleep(video_idle_sleep, idle_sleep);
        const Override slow_mode(video_slow_mode, slow);
        const Override slow_speed(video_slow_speed, 3);
        restart();
        EXPECT_THAT(frames_in(2000), AllOf(Ge(frames - 1), Le(frames)))
            << "sound " << sound << ", country " << country << ", slow " << slow;
        // Holds for slow motion too: a frame that stays up longer is still counted as one frame
        // and drawn once.
        EXPECT_EQ(drawn_frames.size(), video_frame_count);
    }
}

TEST_F(Pacing, CatchesUpUndrawnOnlyWhereItMay) {
    // By default frames may not be skipped, so one pass runs one frame however late it is.
    EXPECT_EQ(frames_after_stall(70), 1);

    const Override may_skip(video_never_skip, false);
    restart();
    // 70 ms hold four whole frames of about 16.7 ms. All four are run but just the last is drawn.
    EXPECT_EQ(frames_after_stall(70), 4);
    EXPECT_THAT(drawn_frames, ElementsAre(4));

    // With the memory tools open the three frames that fall due in 50 ms are each drawn, so that
    // the tools see every one.
    platform_hooks.ram_tools_open = [] { return true; };
    EXPECT_EQ(frames_after_stall(50), 3);
    EXPECT_THAT(drawn_frames, ElementsAre(4, 5, 6, 7));

    const Override silent(sound_enabled, false);
    restart();
    // A whole second would be some 60 frames, but one pass makes up for no more than 8.
    EXPECT_EQ(frames_after_stall(1000), 8);
    EXPECT_THAT(drawn_frames, ElementsAre(8));
    // A forced render holds the next pass to one frame. The request is used up by it, as the pass
    // after that runs 8 again.
    video_force_render = 1;
    EXPECT_EQ(frames_after_stall(1000), 1);
    EXPECT_EQ(frames_after_stall(1000), 8);
}

TEST_F(Pacing, FixedSkipAndFastForwardDrawSomeFramesAndNeverWait) {
    // A skip of 2 leaves two frames undrawn before each drawn one, and each pass runs one frame.
    const Override skip(video_frame_skip, 2);
    const s64 start = host.clock.now;
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_TRUE(video_run_paced_frames());
    EXPECT_THAT(drawn_frames, ElementsAre(3, 6, 9));

    // Fast forward replaces the fixed skip and draws each ninth frame: after 9 come 18 and 27. The
    // clock has not moved in all 27 passes, so none of them waited.
    set_key(vkey_tab, true);
    for (int frame = 0; frame < 18; ++frame)
        pass();
    EXPECT_THAT(drawn_frames, ElementsAre(3, 6, 9, 18, 27));
    EXPECT_EQ(host.clock.now, start);

    // The key is still down, but it doesn't count while the window is inactive.
    host.display.is_active = false;
    pass();
    EXPECT_FALSE(video_fast_forward);
}

// While a script runs frames the main loop doesn't, so a script's pass reads the key itself.
TEST_F(Pacing, AScriptsPassFollowsTheFastForwardKey) {
    for (const bool held : {true, false}) {
        set_key(vkey_tab, held);
        input_poll();
        platform_wait_pass(true, true);
        EXPECT_EQ(video_fast_forward, held);
    }
}

TEST_F(Pacing, GoesByTheClockWhileThePlayCursorIsStuck) {
    pass_for(100);
    // A stuck cursor would stop a game that is paced by sound alone. The 300 ms give the pacing
    // time to notice and go over to the clock before the rate is measured.
    host.audio.stalled = true;
    pass_for(300);
    EXPECT_THAT(frames_in(1000), AllOf(Ge(60), Le(61)));

    host.audio.stalled = false;
    // Cleared so that the size below counts just the sound made since the cursor moves again: 60
    // frames of 735 stereo pairs.
    host.audio.written.clear();
    EXPECT_THAT(frames_in(1000), AllOf(Ge(60), Le(61)));
    EXPECT_GE(host.audio.written.size(), 60 * 735 * 2);
}

TEST_F(Pacing, SeekStopsOnItsFrameWhateverPacesIt) {
    // The three low bits switch sound, skipping and slow mode, so 0 to 7 covers each combination.
    for (const int setting : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const Override enabled(sound_enabled, (setting & 1) != 0);
        const Override never_skip(video_never_skip, (setting & 2) != 0);
        const Override slow_mode(video_slow_mode, (setting & 4) != 0);
        restart();
        // With 90 ms due at once a pass could run past 111, so the seek has to cut a batch short.
        // The loop ends after 1000 passes, which makes a seek that never stops fail instead of
        // hang.
        video_seek_target = 111;
        // Some passes have several frames due, and some none.
        for (int pass = 0; pass < 1000 && !video_paused; ++pass)
            frames_after_stall(pass % 3 == 0 ? 90 : 0);

        EXPECT_EQ(video_frame_count, 111) << setting;
        EXPECT_EQ(drawn_frames.back(), 111);
        EXPECT_EQ(video_seek_target, 0);
        EXPECT_EQ(osd_message(), "Seek complete. Paused");
    }
}

TEST_F(Pacing, SeekSlowsDownAsItNears) {
    const Override fast(video_fast_forward, true);
    run_to(5);
    // The distance from frame 5 decides: 5001 frames away skips 10, 5000 and 101 away skip none,
    // and from 100 down, or with the target already passed, the result is -1. A target of 0 means
    // no seek, which leaves the 8 of fast forward.
    for (const auto& [target, skip] :
         {std::pair{5006, 10}, {5005, 0}, {106, 0}, {105, -1}, {5, -1}, {1, -1}, {0, 8}}) {
        video_seek_target = target;
        EXPECT_EQ(video_effective_frame_skip(), skip) << target;
    }
}

TEST_F(Pacing, SlowModeRepeatsTheSoundAndAPauseSilencesIt) {
    const Override slow_mode(video_slow_mode, true);
    while (video_frame_count < 4)
        pass();
    // The newest two segments hold the same frame's sound repeated, and the one before them
    // belongs to the frame before.
    EXPECT_EQ(last_written(0), last_written(1));
    EXPECT_NE(last_written(1), last_written(2));

    video_paused = true;
    pass_for(120);
    // The ring is left as it is for the first 120 ms of a pause and is silent by 130 ms, so a
    // short pause doesn't cut the sound at once.
    EXPECT_THAT(host.audio.ring, testing::Not(Each(Each(0))));
    pass_for(10);
    EXPECT_THAT(host.audio.ring, Each(Each(0)));
}

// Unpaced, one frame a pass, it still gives up the processor for 1 ms in every second pass.
TEST_F(Pacing, ASeekRestsAsARunningGameDoesUnlessFastForwarded) {
    // Both rounds together run 200 frames, far short of the target, so the seek lasts throughout.
    // 100 passes with 1 ms in every second one make 50,000 microseconds.
    video_seek_target = 20'000;
    for (const auto& [fast_forward, slept_us] : {std::pair{false, 50'000}, {true, 0}}) {
        const Override fast(video_fast_forward_toggle, fast_forward);
        const u32 first_frame = video_frame_count;
        const s64 start = host.clock.now;
        for (int count = 0; count < 100; ++count)
            pass();
        EXPECT_EQ(video_frame_count - first_frame, 100U) << fast_forward;
        EXPECT_EQ(host.clock.now - start, slept_us) << fast_forward;
    }
}

TEST_F(Pacing, NoStateOfTheMainLoopSpins) {
    const auto passes_in_a_second = [&] {
        const s64 end = host.clock.now + 1'000'000;
        // The limit of 2000 passes ends the loop even if a state never moves the clock. Such a
        // state then fails its bound rather than hanging.
        int passes = 0;
        for (; passes < 2000 && host.clock.now < end; ++passes)
            pass();
        return passes;
    };
    EXPECT_LT(passes_in_a_second(), 400);
    {
        const Override paused(video_paused, true);
        EXPECT_LE(passes_in_a_second(), 1000);
    }
    {
        const Override inactive(video_emulation_active, false);
        // Fast forward is on here to show that it doesn't take away the rest while emulation is
        // inactive.
        const Override fast(video_fast_forward_toggle, true);
        EXPECT_LE(passes_in_a_second(), 1000);
    }
    {
        const Override debugging(debugview_mode, 1);
        EXPECT_LE(passes_in_a_second(), 100);
    }
    rom_free();
    EXPECT_LE(passes_in_a_second(), 50);

    // A script that advances frames without a game gets its answer at once, but not at full speed.
    const s64 start = host.clock.now;
    for (int count = 0; count < 10; ++count)
        EXPECT_TRUE(platform_wait_pass(true, true));
    EXPECT_EQ(host.clock.now - start, 10'000);
}

using FrameDriver = MetronomeTest;

TEST_F(FrameDriver, TellsScriptsAndToolsInOrder) {
    // Static, because the hooks' lambdas capture nothing and can reach it just that way.
    static std::string calls;
    calls.clear();
    platform_hooks.before_emulation = [] { calls += "before" + std::to_string(video_frame_count); };
    platform_hooks.memory_changed = [] { calls += " memory"; };
    platform_hooks.after_emulation = [] { calls += " after"; };
    platform_hooks.after_emulation_gui = [] { calls += " gui, "; };

    video_run_single_frame();
    {
        // Looking two frames ahead runs extra frames, yet the hooks are called once for the frame
        // that counts.
        const Override latency(video_latency_frames, 2);
        video_run_single_frame();
    }
    // This frame is skipped, so it gets no call for drawing, and the memory call comes after the
    // one that ends emulation.
    const Override skip(video_frame_skip, 1);
    video_run_paced_frames();
    EXPECT_EQ(calls, "before0 memory after gui, before1 memory after gui, before2 after memory");
    EXPECT_EQ(video_lag_count, 1);
    EXPECT_EQ(video_lag_count_total, 1);
}

TEST_F(FrameDriver, SurvivesAScriptThatClosesTheGame) {
    const Override may_skip(video_never_skip, false);
    const Override latency(video_latency_frames, 1);
    // The game goes away before the first of several due frames, with looking ahead switched on as
    // well. The single frame after that starts with no game at all.
    platform_hooks.before_emulation = [] { rom_free(); };
    host.clock.sleep(70);
    video_run_paced_frames();
    video_run_single_frame();
    EXPECT_FALSE(system_frame_routine);
}

TEST_F(FrameDriver, LatencyCompensationShowsAndPlaysTheFrameAhead) {
    run_to(8);
    const u32 picture_of_8 = backdrop();
    const SoundAccumulator sound_of_8 = sound_left_acc;

    restart();
    run_to(6);
    const u32 picture_of_6 = backdrop();
    const Bytes state_of_6 = test::genesis_state();

    const Override latency(video_latency_frames, 2);
    restart();
    test::require(movie_record({.path = "run.kmv"}));
    run_to(6);
    // Two frames ahead of 6 is 8, in picture and in sound, while the machine's state and the
    // movie's length stay at 6. The frames run ahead are thus undone and not recorded.
    EXPECT_EQ(backdrop(), picture_of_8);
    EXPECT_EQ(sound_left_acc, sound_of_8);
    EXPECT_TRUE(test::genesis_state() == state_of_6);
    EXPECT_EQ(movie_main.length, 6);
    run_to(10);

    // Not for a movie that is only watched, nor while it is held off.
    movie_close();
    test::require(movie_play({.path = "run.kmv"}));
    run_to(6);
    EXPECT_EQ(backdrop(), picture_of_6);

    restart();
    run_to(5);
    video_latency_hold = 2;
    run_to(6);
    EXPECT_EQ(backdrop(), picture_of_6);
}

} // namespace
} // namespace kesh
