// How fast the game runs: pause, frame skip, slow mode, latency compensation and frame search.
#include <algorithm>
#include <utility>

#include "base/language.h"
#include "base/text.h"
#include "frontend/commands/command_table.h"
#include "frontend/commands/slow_speeds.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/frame_search.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/pacing.h"
#include "platform/platform_hooks.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

// The key also leads out of a debug screen.
void pause_or_resume() {
    // The exchange must stand before the test for a pause: the other way round, a paused game
    // would skip it and the debug screen would stay. Either state leads back to the running game,
    // and only without both does the key pause.
    if (std::exchange(debugview_mode, 0) != 0 || video_paused)
        video_paused = false;
    else
        video_pause();
}

void gui_set_frame_skip(int skip) {
    video_frame_skip = skip;
    if (skip == video_frame_skip_automatic)
        gui_announce("Frame skip set to Auto");
    else
        osd_show_message(gui_translate_format("Frame skip set to %d", skip));
    // Each change of the frame skip, stepping included, gives up a seek under way. The old target
    // tells whether there was one to announce.
    if (std::exchange(video_seek_target, 0) != 0)
        gui_announce("Seek Cancelled");
}

// The values form a ring, in which the automatic one stands between the highest and 0.
void step_frame_skip(int step) {
    // Places count from the automatic value, which has place 0. Adding `count` keeps the left side
    // of % from going negative: a step of -1 from place 0 gives count - 1, the highest skip, and a
    // step of 1 from there gives 0 again.
    constexpr int count = video_max_frame_skip - video_frame_skip_automatic + 1;
    const int place = video_frame_skip - video_frame_skip_automatic;
    gui_set_frame_skip((place + count + step) % count + video_frame_skip_automatic);
}

void gui_set_latency_compensation(int frames) {
    // Choosing the present value again changes nothing: the hold isn't cleared and no message
    // appears.
    if (std::exchange(video_latency_frames, frames) == frames)
        return;
    video_latency_hold = 0;
    osd_show_message(gui_translate_format("Set to adjust for %d frame%s of video lag", frames,
                                          frames == 1 ? "" : "s"));
}

void announce_speed() {
    osd_show_message(
        text_format("%d%%", slow_speed_percent(video_slow_mode ? video_slow_speed : 0)));
}

void go_faster() {
    // Both searches need slow_speeds in ascending order, where a greater value is slower. This one
    // leads to the nearest entry below the present value. At the first entry there is none, so
    // slow mode ends and the game returns to full speed.
    const auto current = std::ranges::lower_bound(slow_speeds, video_slow_speed);
    if (video_slow_mode && current != slow_speeds.begin())
        video_slow_speed = current[-1];
    else
        video_slow_mode = false;
    announce_speed();
}

void go_slower() {
    const auto slower = std::ranges::upper_bound(slow_speeds, video_slow_speed);
    // With slow mode off, the first press only turns it on at the stored speed, and the next one
    // steps further. At the last entry the speed stays as it is.
    if (video_slow_mode && slower != slow_speeds.end())
        video_slow_speed = *slower;
    video_slow_mode = true;
    announce_speed();
}

void gui_set_cpu_usage() {
    constexpr int balanced_sleep_ms = 5;
    // A sleep of any length other than 0 goes to 0, and 0 goes to 5.
    video_idle_sleep = video_idle_sleep != 0 ? 0 : balanced_sleep_ms;
    gui_announce(video_idle_sleep == 0 ? "Maximum CPU usage" : "Balanced CPU usage");
}

} // namespace

Commands pace_commands() {
    using enum CommandId;
    // The frame search functions need kesh:: because `using enum` brings in ids of the same names,
    // which hide them. Picking a slow speed from its run stores it but doesn't turn slow mode on.
    return {
        {pause, pause_or_resume},
        {toggle_fast_forward, command_flip(video_fast_forward_toggle)},
        {frame_skip_auto, [] { gui_set_frame_skip(video_frame_skip_automatic); }},
        {{frame_skip_first, frame_skip_last}, gui_set_frame_skip},
        {frame_skip_up, [] { step_frame_skip(1); }},
        {frame_skip_down, [] { step_frame_skip(-1); }},
        {toggle_never_skip, command_flip(video_never_skip)},
        {{latency_first, latency_last}, gui_set_latency_compensation},
        {toggle_slow_mode, command_flip(video_slow_mode)},
        {{slow_speed_first, slow_speed_last},
         [](int index) { video_slow_speed = slow_speeds[index]; }},
        {speed_up, go_faster},
        {slow_down, go_slower},
        {toggle_cpu_usage, gui_set_cpu_usage},
        {frame_search_next, kesh::frame_search_next},
        {frame_search_previous, kesh::frame_search_previous},
        {frame_search_result, kesh::frame_search_result},
    };
}

} // namespace kesh
