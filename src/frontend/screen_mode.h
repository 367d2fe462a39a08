// Window or full screen, the window's size, and the render mode that goes with each.
#pragma once

#include "host/display.h"
#include "platform/filters/filters.h"

namespace kesh {

inline Point gui_window_position; // "Window X" and "Window Y"
// "Screen Scale Factor". At 1 the picture has 320 by 240 pixels, or twice that each way in any
// render mode but the normal one.
inline float gui_scale_factor = 1;
// "Software Blit". Only kept: the picture is drawn one way.
inline bool gui_software_blit = false;

constexpr float gui_smallest_scale = 0.1F;
constexpr float gui_largest_scale = 20;
// The factor, or 1 for one that no window could have.
float gui_checked_scale(float factor);
void gui_size_window_for_scale();

// Goes to that screen mode, or applies the present one's settings anew.
void gui_set_video_mode(bool full_screen);
// Of the present screen mode. It is announced.
void gui_select_render_mode(RenderMode mode);

// Silences the sound and, for the sake of a dialog, leaves full screen for a while.
void gui_leave_full_screen();
// Returns to it, if no dialog or tool window is open any more.
void gui_resume_full_screen();

} // namespace kesh
