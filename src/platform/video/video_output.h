// The way of the picture from the screen buffer to the display.
#pragma once

#include "host/display.h"
#include "platform/filters/filters.h"

namespace kesh {

// A change to one of these takes effect with video_open.
inline bool video_full_screen = false;          // "Full Screen"
inline bool video_full_screen_vsync = false;    // "Full Screen VSync"
inline bool video_window_vsync = false;         // "Windows VSync"
inline bool video_keep_resolution = false;      // "Full Screen No Res Change"
inline Size video_full_screen_resolution{0, 0}; // "Full Screen X Resolution", and Y

// A change to one of these shows with the next picture.
inline int video_render_window = 0;      // "Render Windowed": a RenderMode
inline int video_render_full_screen = 1; // "Render Fullscreen"
inline bool video_stretch = false;       // "Stretch": the picture fills the area
inline bool video_fast_blur = false;     // "Fast Blur"

// Set by the front end while it rearranges the window: messages aren't presented at once.
inline bool video_mode_changing = false;

// Puts the display in the mode of the settings, and the screen buffers, with their picture, in the
// format that suits it. Raises the resolution to what the render mode needs.
void video_open();

// Nothing is presented until the next video_open.
void video_close();

// The setting for the current screen mode, and the mode that it comes to in the current format.
int& video_render_setting();
RenderMode video_render_mode();

// Draws the on-screen display into the screen buffer, blurs and filters it, and shows it.
void video_present_frame();

// The same after making the picture anew, which removes what was drawn over it.
void video_redraw();

// 256 or 320.
int video_picture_width();
bool video_picture_is_240();

struct VideoRects {
    Rect source;      // the picture within the screen buffer
    Rect destination; // where it goes within the display's area
};

VideoRects video_compute_rects();

} // namespace kesh
