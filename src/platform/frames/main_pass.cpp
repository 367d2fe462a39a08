#include "platform/frames/main_pass.h"

#include <algorithm>
#include <utility>

#include "host/host.h"
#include "machine/cartridge.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/pacing.h"
#include "platform/input/autofire.h"
#include "platform/input/hotkeys.h"
#include "platform/input/input.h"
#include "platform/platform_hooks.h"
#include "platform/video/effects.h"
#include "platform/video/idle_screens.h"
#include "platform/video/video_output.h"

namespace kesh {
namespace {

constexpr int idle_screen_ms = 20;
constexpr int debug_screen_ms = 10;

bool gui_paused_by_frame_advance = false;
bool advance_key_was_held = false;
bool advance_key_went_down = false; // in the pass before
unsigned gui_idle_pass_counter = 0;

bool keys_count() {
    return host().display.active() || gui_background_input;
}

void read_fast_forward() {
    video_fast_forward = video_fast_forward_toggle || (input_held_fast_forward && keys_count());
}

// Lag is skipped in the pass after a fresh press, and when the key is let go after it has repeated.
// What the key does outside the window is followed but never taken as a press or a release.
bool advance_key_asks_to_skip() {
    if (!keys_count()) {
        advance_key_was_held = input_held_frame_advance;
        advance_key_went_down = false;
        return false;
    }
    const bool held = input_held_frame_advance;
    const bool was_held = std::exchange(advance_key_was_held, held);
    const bool went_down = std::exchange(advance_key_went_down, held && !was_held);
    return (went_down || (was_held && !held)) && !gui_paused_by_frame_advance;
}

// The key first pauses a game that runs. True when it is to advance a frame.
bool take_advance_press() {
    gui_paused_by_frame_advance = !video_paused;
    if (gui_paused_by_frame_advance) {
        video_paused = true;
        sound_clear_buffer();
    }
    return !gui_paused_by_frame_advance;
}

// Lets other programs have the processor, now and then, while nothing else waits. A seek rests as
// any running game does; "Maximum CPU usage" lets it run on without.
void yield(bool running) {
    const unsigned interval = std::max(video_frame_skip, 0) + 2;
    if (video_idle_sleep > 0 &&
        (!running || (!video_fast_forward && ++gui_idle_pass_counter % interval == 0)))
        host().clock.sleep(1);
}

bool run_or_rest(bool run_frames, bool may_sleep) {
    const bool running = video_emulation_active && !video_paused;
    bool ran = running;
    if (!running)
        sound_clear_when_idle();
    else if (run_frames)
        ran = video_run_paced_frames();
    if (may_sleep)
        yield(running);
    return ran;
}

void run_game_pass() {
    input_poll_pad_edges();
    read_fast_forward();
    const bool skips_lag = gui_skip_lag && !script_any_running;
    const bool asks_to_skip = advance_key_asks_to_skip();
    // Asked in every pass, or a release during the look-ahead would go unseen.
    const bool advance = input_frame_advance_pressed() && keys_count();

    if (lag_skip_active()) {
        if (skips_lag && !video_paused) {
            lag_skip_step();
            return;
        }
        lag_skip_abandon();
    }
    if (skips_lag && asks_to_skip && lag_skip_start())
        return;

    if (!advance) {
        if (!video_paused)
            lag_skip_forget();
        run_or_rest(true, true);
    } else if (take_advance_press()) {
        skips_lag ? lag_skip_remember() : lag_skip_forget();
        video_run_single_frame();
    }
}

} // namespace

void platform_run_pass() {
    if (debugview_mode != 0) {
        platform_hooks.draw_debug_screen();
        video_present_frame();
        host().clock.sleep(debug_screen_ms);
    } else if (rom_loaded) {
        run_game_pass();
    } else if (gym_playing) {
        if (gym_play_pump() > 0)
            video_intro_logo();
        else
            host().clock.sleep(video_idle_sleep);
    } else {
        video_intro_step();
        host().clock.sleep(idle_screen_ms);
    }
}

bool platform_wait_pass(bool run_frames, bool may_sleep) {
    input_poll_pad_edges();
    if (!rom_loaded) {
        if (may_sleep)
            yield(false);
        return true;
    }
    read_fast_forward();
    lag_skip_abandon();

    if (!input_frame_advance_pressed() || !(video_emulation_active || gui_background_input))
        return run_or_rest(run_frames, may_sleep);
    if (!take_advance_press())
        return false;
    if (run_frames)
        video_run_single_frame();
    return true;
}

void video_pause() {
    video_paused = true;
    video_grey_paused_screen();
    sound_clear_buffer();
    video_present_frame();
}

} // namespace kesh
