// The window, the render modes, screenshots, and what is written over the picture.
#include <algorithm>

#include "frontend/commands/command_table.h"
#include "frontend/commands/render_modes.h"
#include "frontend/screen_mode.h"
#include "machine/frame.h"
#include "media/capture/frame.h"
#include "platform/video/capture_commands.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

void switch_screen_mode() {
    gui_set_video_mode(!video_full_screen);
    // The flag is read anew after the switch, so the render mode is selected only if the screen is
    // now full.
    if (video_full_screen)
        gui_select_render_mode(video_render_mode());
}

void gui_toggle_vsync() {
    // A window and the full screen each have their own setting, and the reference picks the one in
    // use. The flip comes before video_open, so that the output is opened with the new value.
    bool& vsync = video_full_screen ? video_full_screen_vsync : video_window_vsync;
    vsync = !vsync;
    video_open();
    gui_announce(vsync ? "Vertical Sync Enabled" : "Vertical Sync Disabled");
}

void gui_toggle_software_blit() {
    // The command does nothing in a window or with a render mode beyond `doubled`. The comparison
    // relies on the order of the RenderMode values.
    if (!video_full_screen || video_render_mode() > RenderMode::doubled)
        return;
    gui_software_blit = !gui_software_blit;
    gui_announce(gui_software_blit ? "Force software blit for Full-Screen"
                                   : "Enable hardware blit for Full-Screen");
}

void toggle_keep_resolution() {
    video_keep_resolution = !video_keep_resolution;
    // Full screen is set again to apply the change at once. In a window the setting is only
    // stored.
    if (video_full_screen)
        gui_set_video_mode(true);
}

void set_scale(int index) {
    // Index 0 means a scale of 1, index 2 a scale of 3. The factor must be stored before the
    // window is sized by it.
    gui_scale_factor = static_cast<float>(index + 1);
    gui_size_window_for_scale();
}

// Nothing lies beyond either end.
void step_render_mode(int step) {
    const auto current =
        std::ranges::find(render_choices, video_render_mode(), &RenderChoice::mode);
    // The index is signed, so that a step back from the first entry gives -1 and ends the loop
    // before anything is read. A mode that isn't in the table is found at the end: stepping back
    // from there starts at the last entry, and stepping on does nothing.
    auto index = current - std::begin(render_choices) + step;
    for (; index >= 0 && index < std::ssize(render_choices); index += step) {
        // Unusable modes are passed over in the direction of the step: from EPX at 2, a step of 1
        // tries 3, then 4. If none is usable, the mode stays.
        if (render_choices[index].usable()) {
            gui_select_render_mode(render_choices[index].mode);
            return;
        }
    }
}

// The change shows at once, also while the game is paused. `follower` is given the same state.
CommandHandler flip_and_redraw(bool& setting, bool* follower = nullptr) {
    return [&setting, follower] {
        setting = !setting;
        // The follower is set and not flipped, so two switches that differ come together: with the
        // frame counter on and the lag counter off, toggle_counters turns both off, and the next
        // time both on.
        if (follower)
            *follower = setting;
        video_redraw();
    };
}

void clear_lag_counter() {
    video_lag_count = 0;
    // Drawn anew so that a lag counter on the picture doesn't go on showing the old count.
    video_redraw();
}

} // namespace

Commands screen_commands() {
    using enum CommandId;
    Commands commands{
        {toggle_full_screen, switch_screen_mode},
        {toggle_vsync, gui_toggle_vsync},
        {toggle_stretch, command_flip(video_stretch, "Stretched mode", "Correct ratio mode")},
        {toggle_software_blit, gui_toggle_software_blit},
        {toggle_windowed_full_screen, toggle_keep_resolution},
        {toggle_proper_aspect, flip_and_redraw(video_proper_aspect)},
        {toggle_fast_blur,
         command_flip(video_fast_blur, "Fast Blur Enabled", "Fast Blur Disabled")},
        {{window_scale_first, window_scale_last}, set_scale},
        {previous_render_mode, [] { step_render_mode(-1); }},
        {next_render_mode, [] { step_render_mode(1); }},
        {screenshot_to_file, shot_to_file_command},
        {screenshot_to_clipboard, shot_to_clipboard_command},

        {toggle_counters, flip_and_redraw(osd_frame_counter_enabled, &osd_lag_counter_enabled)},
        {toggle_frame_counter, flip_and_redraw(osd_frame_counter_enabled)},
        {toggle_lag_counter, flip_and_redraw(osd_lag_counter_enabled)},
        {toggle_counter_unit,
         flip_and_redraw(osd_frame_counter_in_frames, &osd_lag_counter_in_frames)},
        {toggle_input_display, flip_and_redraw(osd_input_enabled)},
        {toggle_fps, command_flip(osd_fps_enabled)},
        {toggle_fps_option, command_flip(osd_fps_enabled)},
        {toggle_segacd_leds, flip_and_redraw(osd_leds_enabled)},
        {reset_lag_counter, clear_lag_counter},
    };
    // The loop variable must stay a reference: the handlers run long after the loop, and one that
    // captured a copy of it would refer to an object that is gone. The entries of render_choices
    // themselves last as long as the program. Each choice gets a row, usable or not.
    for (const RenderChoice& choice : render_choices)
        commands.push_back({choice.command, [&choice] { gui_select_render_mode(choice.mode); }});
    return commands;
}

} // namespace kesh
