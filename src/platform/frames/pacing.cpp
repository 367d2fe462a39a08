/*
 * Decides how many frames a pass runs and which of them are drawn. video_run_paced_frames first
 * asks for the effective skip: zero or more runs one frame without waiting, while a negative one
 * runs as many as the sound has free segments for, or as the clock has made due when the sound
 * gives no number. Both ways go through run_frame, whose false result ends the pass early. The
 * last tick and its remainder carry time from call to call, so without video_restart_pacing a long
 * gap would count as frames due.
 */
#include "platform/frames/pacing.h"

#include <algorithm>
#include <utility>

#include "host/host.h"
#include "machine/country.h"
#include "machine/frame.h"
#include "media/capture/avi.h"
#include "media/media_hooks.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/platform_hooks.h"
#include "platform/video/capture_commands.h"
#include "platform/video/osd.h"

namespace kesh {
namespace {

constexpr s64 pal_period_us = 20'000;
constexpr s64 ntsc_period_us = 16'500;
constexpr int max_frames_per_pass = 8;

// A seek slows down in two steps as it nears its target.
constexpr s64 seek_far_frames = 5000;
constexpr s64 seek_near_frames = 100;
constexpr int seek_far_skip = 10;

int video_skip_counter = 0; // undrawn frames since the last drawn one
int slow_repeats_left = 0;
s64 video_last_tick = 0;
s64 video_tick_remainder = 0;

int user_frame_skip() {
    return video_fast_forward ? video_max_frame_skip : video_frame_skip;
}

// A fixed skip of 8 becomes 0, which draws each frame. The automatic -1 passes unchanged, so
// pacing still applies during a dump.
int unless_dumping(int skip) {
    return video_clean_avi && video_avi_takes_frames() ? std::min(skip, 0) : skip;
}

// With a skip of 2 the counter goes 0, 1, 2: two frames stay undrawn, the third is drawn and the
// counter returns to 0. A skip of 0 or less draws every time.
bool count_towards_drawing(int skip) {
    const bool draw = video_skip_counter >= skip;
    video_skip_counter = draw ? 0 : video_skip_counter + 1;
    return draw;
}

bool seek_is_complete() {
    return video_seek_target != 0 && video_frame_count == video_seek_target;
}

void end_seek() {
    video_paused = true;
    video_seek_target = 0;
    osd_show_message("Seek complete. Paused");
    sound_clear_buffer();
}

// False when the pass must end with it: a seek, a movie or a script has paused, or closed the game.
bool run_frame(bool draw) {
    if (!video_clean_avi)
        video_capture_avi_frame();
    input_update_pads_or_movie();
    video_count_frame();

    // The frame has been counted by now, so a seek's target frame is recognised before it runs and
    // is drawn whatever the skip says. The same goes for a frame whose input step has just paused
    // the game, as the picture will stay on the screen.
    if (draw || video_paused || seek_is_complete()) {
        video_run_frame_rendered();
        video_finish_frame();
    } else {
        video_run_frame_fast();
        video_count_skipped_lag();
    }

    if (seek_is_complete())
        end_seek();
    return !video_paused && system_frame_routine;
}

bool catches_up() {
    return !video_never_skip && video_force_render <= 0;
}

// In slow mode the segments between two frames repeat the sound.
bool slow_mode_waits() {
    if (!video_slow_mode)
        return false;
    // With a slow speed of 2, one segment runs a frame and sets the counter to 2, the next two
    // only wait, and the fourth runs a frame again.
    const bool waits = slow_repeats_left > 0;
    slow_repeats_left = waits ? slow_repeats_left - 1 : video_slow_speed;
    return waits;
}

// These two return false when nothing was due.
bool run_by_sound(int free_segments) {
    for (int left = catches_up() ? free_segments : std::min(free_segments, 1); left > 0; --left) {
        sound_write_segment(video_slow_mode);
        if (slow_mode_waits())
            continue;
        if (!run_frame(left == 1 || avi_dumping || platform_hooks.ram_tools_open()))
            break;
    }
    sound_skip_free_segments();
    return free_segments > 0;
}

bool run_by_clock() {
    // A slow speed of 1 makes each frame last two periods, which is half speed. A negative setting
    // counts as 0, full speed.
    const int periods = video_slow_mode ? std::max(video_slow_speed, 0) + 1 : 1;
    const int due = video_frames_due(catches_up() ? max_frames_per_pass : 1, periods);
    for (int left = due; left > 0; --left) {
        if (!run_frame(left == 1 || avi_dumping))
            break;
    }
    return due > 0;
}

} // namespace

bool video_run_paced_frames() {
    const u32 frame_before = video_frame_count;

    if (const int skip = video_effective_frame_skip(); skip >= 0) {
        sound_write_unpaced();
        run_frame(count_towards_drawing(skip));
    } else {
        const std::optional<int> free_segments = sound_free_segments();
        const bool idle = free_segments ? !run_by_sound(*free_segments) : !run_by_clock();
        // Only once, so that the main loop reads the keys anew just before the frame.
        if (idle)
            host().clock.sleep(video_idle_sleep);
    }

    // Counted by passes, not frames, so a pass that found nothing due uses one up too.
    if (video_force_render > 0)
        --video_force_render;
    return video_frame_count != frame_before;
}

int video_effective_frame_skip() {
    if (video_seek_target == 0)
        return unless_dumping(user_frame_skip());
    // Signed and wider than the counters, so that a target already passed gives a negative number
    // and not a huge one. With 6000 frames left one in 11 is drawn, from 5000 down to 101 each one
    // is, and the last 100 run at the automatic pace.
    const s64 remaining = s64{video_seek_target} - video_frame_count;
    if (remaining > seek_far_frames)
        return unless_dumping(seek_far_skip);
    return remaining > seek_near_frames ? 0 : video_frame_skip_automatic;
}

int video_frames_due(int limit, int periods) {
    const s64 period = (system_pal ? pal_period_us : ntsc_period_us) * periods;
    const s64 now = host().clock.microseconds();
    const s64 elapsed = video_tick_remainder + now - std::exchange(video_last_tick, now);
    // 50,000 us at 16,500 a frame make 3 frames and leave 500 us for the next call. With a limit
    // of 1 the other two frames are lost, because the remainder keeps only what is less than a
    // period.
    video_tick_remainder = elapsed % period;
    return static_cast<int>(std::min<s64>(elapsed / period, limit));
}

void video_restart_pacing() {
    video_last_tick = host().clock.microseconds();
    video_tick_remainder = 0;
    video_skip_counter = 0;
}

void video_finish_lag_frame() {
    if (count_towards_drawing(unless_dumping(user_frame_skip())))
        video_finish_frame();
    else
        video_count_skipped_lag();
}

// Only looks at the counter, so it foretells what video_finish_lag_frame will do as long as no
// other frame is counted and the skip stays the same in between.
bool video_lag_frame_will_show() {
    return video_skip_counter >= unless_dumping(user_frame_skip());
}

} // namespace kesh
