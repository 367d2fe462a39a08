// The on-screen display: what is laid over the picture just before it is shown.
#pragma once

#include <array>
#include <string_view>

namespace kesh {

// The styles are those of osd_text.h.
inline bool osd_messages_enabled = true; // "Message"
inline int osd_message_style = 0;        // "Message Style"
inline bool osd_fps_enabled = false;     // "FPS": shown while there is no message
inline int osd_fps_style = 0;            // "FPS Style"
inline bool osd_leds_enabled = true;     // "LED"

inline bool osd_frame_counter_enabled = true;   // "FrameCounterEnabled"
inline bool osd_frame_counter_in_frames = true; // "FrameCounterFrames": otherwise as a time
inline bool osd_lag_counter_enabled = true;     // "LagCounterEnabled"
inline bool osd_lag_counter_in_frames = true;   // "LagCounterFrames"
inline bool osd_input_enabled = true;           // "ShowInputEnabled"

// "FrameCounterPosition" is an index into the screen buffer. These are the corners: top left, top
// right, bottom left, bottom right.
constexpr std::array<int, 4> osd_counter_corners{5392, 5650, 67216, 67470};
inline int osd_counter_position = osd_counter_corners[0];

// False for one that lies outside the screen buffer, in which case the first corner is used.
bool osd_counter_position_valid(int position);

// Replaces the status line for four seconds, and shows it at once, also while paused.
void osd_show_message(std::string_view text);

// Replaces the status line, which shows with the next picture.
void osd_show_message_for(std::string_view text, int milliseconds);

// The status line; empty once a picture has been shown without it.
std::string_view osd_message();

void osd_draw();

} // namespace kesh
