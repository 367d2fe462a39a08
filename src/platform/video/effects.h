// Effects that work on the screen buffer as a whole.
#pragma once

namespace kesh {

inline bool video_disable_blue_screen = true; // "Disable Blue Screen"
inline int video_noise_colors = 7;            // "Free Mode Color": 4 red, 2 green, 1 blue

// Turns the picture a bluish grey, unless that is disabled. The caller presents it.
void video_grey_paused_screen();

// Smears the picture to the right and down, and lets it flicker and brighten.
void video_add_noise();

} // namespace kesh
