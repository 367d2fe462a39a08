#include "platform/frames/frame_driver.h"

#include <utility>

#include "machine/frame.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/audio/sound_output.h"
#include "platform/input/autofire.h"
#include "platform/platform_hooks.h"
#include "platform/video/capture_commands.h"
#include "platform/video/video_output.h"
#include "sound/mixer.h"
#include "sound/sound_hooks.h"

namespace kesh {
namespace {

// A script may have closed the game since the frame began.
void run(void (*routine)()) {
    if (routine)
        routine();
    movie_give_back_pads();
}

// A movie that is only watched has no player whose keys could be answered sooner.
bool looks_ahead() {
    const bool watching = movie_main.status == MovieStatus::playing && !movie_main.has_recorded;
    return video_latency_frames > 0 && video_latency_hold <= 0 && !watching && system_frame_routine;
}

// The real frame is neither seen nor heard. The machine runs on with the same input, shows where
// that leads, and is put back.
void run_looking_ahead() {
    static Bytes real_state;

    const bool discard = std::exchange(video_sound_discard, true);
    run(system_frame_routine_fast);
    video_update_ram_tools();
    state_to_buffer(real_state);

    // A GYM dump logs the real frames only, as it would without looking ahead.
    const bool logging = std::exchange(sound_hooks.logging, false);
    const bool lookahead = std::exchange(video_lookahead_frame, true);
    for (int frame = 1; frame < video_latency_frames; ++frame)
        run(system_frame_routine_fast);
    video_sound_discard = discard;
    run(system_frame_routine);
    video_lookahead_frame = lookahead;

    // The picture from ahead is the one to keep.
    if (state_from_buffer(real_state))
        system_screen_stale = false;
    sound_hooks.logging = logging;
}

void video_run_frame_compensated() {
    if (video_latency_hold > 0)
        --video_latency_hold;
    if (looks_ahead())
        run_looking_ahead();
    else
        run(system_frame_routine);
}

} // namespace

void video_run_single_frame() {
    video_begin_frame();
    video_run_frame_rendered();
    video_finish_frame();
}

void video_begin_frame() {
    sound_write_unpaced();
    input_update_pads_or_movie();
    if (!video_clean_avi)
        video_capture_avi_frame();
    video_count_frame();
}

void input_update_pads_or_movie() {
    if (movie_main.status != MovieStatus::playing) {
        input_update_pads();
        return;
    }
    input_poll_pad_edges();
    movie_play_frame();
    platform_hooks.before_emulation();
}

void video_count_frame() {
    if (movie_main.status == MovieStatus::recording)
        movie_record_frame();
    // After every source of the frame's input: the keys, scripts, netplay and the movie.
    movie_hold_layout();
    ++video_frame_count;
    io_lag_flag = true;
}

void video_run_frame_rendered() {
    video_run_frame_compensated();
    platform_hooks.after_emulation();
    platform_hooks.after_emulation_gui();
}

void video_run_frame_fast() {
    run(system_frame_routine_fast);
    platform_hooks.after_emulation();
    video_update_ram_tools();
}

void video_count_skipped_lag() {
    if (io_lag_flag) {
        ++video_lag_count;
        ++video_lag_count_total;
    }
}

void video_finish_frame() {
    video_count_skipped_lag();
    if (video_clean_avi)
        video_capture_avi_frame();
    video_present_frame();
}

void video_force_input(InputWord word) {
    // Playback would leave the override waiting for some later frame.
    if (movie_main.status != MovieStatus::playing)
        input_set_override(word, input_all_bits);
}

void video_run_forced_frame(InputWord word, bool discard_sound) {
    video_force_input(word);
    video_begin_frame();
    const bool discard = std::exchange(video_sound_discard, discard_sound);
    run(system_frame_routine_fast);
    video_sound_discard = discard;
}

void video_update_ram_tools() {
    if (!video_lookahead_frame)
        platform_hooks.memory_changed();
}

} // namespace kesh
