/*
 * Switches the picture between window and full screen and applies the scale and the render mode. A
 * switch of screen mode, or of render mode to or from the normal one, reopens the video before it
 * fits the window. Leaving full screen for a dialog sets a flag that lets it return later, and a
 * switch through gui_set_video_mode clears that flag.
 */
#include "frontend/screen_mode.h"

#include <array>

#include <QMenuBar>

#include "base/language.h"
#include "frontend/main_window.h"
#include "host/dialogs.h"
#include "platform/audio/sound_output.h"
#include "platform/video/osd.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

// By RenderMode.
constexpr std::array<std::string_view, render_mode_count> render_mode_names{
    "NORMAL",
    "DOUBLE",
    "EPX 2X SCALE",
    "INTERPOLATED",
    "FULL SCANLINE",
    "50% SCANLINE",
    "25% SCANLINE",
    "INTERPOLATED SCANLINE",
    "INTERPOLATED 50% SCANLINE",
    "INTERPOLATED 25% SCANLINE",
    "2XSAI BRENN'S ENGINE",
    "EPX+",
};

bool gui_fullscreen_suspended = false;

} // namespace

float gui_checked_scale(float factor) {
    // A NaN fails both comparisons and so gives 1 too; the two limits themselves are kept.
    return factor >= gui_smallest_scale && factor <= gui_largest_scale ? factor : 1;
}

void gui_size_window_for_scale() {
    main_window().fit_to_scale();
}

void gui_set_video_mode(bool full_screen) {
    sound_clear_buffer();
    gui_fullscreen_suspended = false;
    video_full_screen = full_screen;
    main_window().menuBar()->setVisible(!full_screen);
    video_open();
    gui_size_window_for_scale();
    video_present_frame();
}

void gui_select_render_mode(RenderMode mode) {
    const bool was_normal = video_render_mode() == RenderMode::normal;
    // The mode may not suit the screen's format, so the one that blit_usable_mode returns is
    // stored, compared and announced.
    mode = blit_usable_mode(static_cast<int>(mode), video_screen_format());
    video_render_setting() = static_cast<int>(mode);
    // The normal mode has an area of half the size.
    if (was_normal != (mode == RenderMode::normal)) {
        video_open();
        gui_size_window_for_scale();
    }
    const std::string name(render_mode_names[video_render_setting()]);
    osd_show_message(gui_translate("Render selected : " + name));
    video_redraw();
}

void gui_leave_full_screen() {
    sound_clear_buffer();
    if (video_full_screen) {
        gui_set_video_mode(false);
        // Set last, as gui_set_video_mode clears it.
        gui_fullscreen_suspended = true;
    }
}

void gui_resume_full_screen() {
    if (gui_fullscreen_suspended && gui_dialog_depth == 0)
        gui_set_video_mode(true);
}

} // namespace kesh
