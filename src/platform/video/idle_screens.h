// What the window shows while no game runs.
#pragma once

namespace kesh {

// "Intro Style": 1 the logo, 2 noise, 3 the console's boot ROM, anything else a black screen.
inline int gui_intro_style = 0;
enum class IntroStyle { logo = 1, noise = 2, boot_rom = 3 };

// Moves that screen on a step and presents it.
void video_intro_step();

// A step of the logo, which turns like a coin.
void video_intro_logo();

} // namespace kesh
