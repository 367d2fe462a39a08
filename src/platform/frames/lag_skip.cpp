#include "platform/frames/lag_skip.h"

#include "machine/frame.h"
#include "machine/system.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "platform/video/video_output.h"

namespace kesh {
namespace {

// The machine before the last frame that ran, and before the one ahead of that.
Bytes newer_state;
Bytes older_state;
bool remembered = false;
bool active = false;

// That can't be taken back: the frame that is run again would be recorded over the movie.
bool next_frame_ends_movie() {
    return movie_main.status == MovieStatus::playing && video_frame_count + 1 >= movie_main.length;
}

} // namespace

void lag_skip_remember() {
    newer_state.swap(older_state);
    state_to_buffer(newer_state);
    remembered = true;
}

bool lag_skip_start() {
    active = remembered;
    if (active)
        video_paused = false;
    return active;
}

bool lag_skip_active() {
    return active;
}

void lag_skip_step() {
    if (next_frame_ends_movie()) {
        video_redraw();
        lag_skip_abandon();
        return;
    }
    const InputWord input = input_get_pads_word();
    lag_skip_remember();

    // After a frame that read the pads the next most likely does too, and is taken back unheard.
    const bool lagging = io_lag_flag;
    if (lagging && video_lag_frame_will_show())
        system_redraw_screen();
    video_run_forced_frame(input, !lagging);

    if (io_lag_flag) {
        video_finish_lag_frame();
        return;
    }
    // The frame before it runs again, so that it is drawn.
    if (remembered && state_from_buffer(older_state)) {
        video_force_input(input);
        video_run_single_frame();
    }
    lag_skip_abandon();
}

void lag_skip_forget() {
    active = false;
    remembered = false;
}

void lag_skip_abandon() {
    if (active)
        video_paused = true;
    lag_skip_forget();
}

} // namespace kesh
