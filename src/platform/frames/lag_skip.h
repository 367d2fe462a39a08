// The frame advance that skips lag: after the advanced frame the game runs on with the same input,
// and stops before the next frame in which it reads a pad. That frame can only be known by running
// it, so the machine is saved before each frame, and goes back by two once it is found.
#pragma once

namespace kesh {

// "Frame Adv. - Skip Lag".
inline bool gui_skip_lag = false;

// Keeps the machine as it is before a frame is advanced.
void lag_skip_remember();

// Starts to look ahead from that frame, unpaused. False when nothing is remembered.
bool lag_skip_start();
bool lag_skip_active();

// Runs one frame ahead. The last step leaves the game paused.
void lag_skip_step();

// Forgets what is remembered. The second also pauses, if the look-ahead had begun.
void lag_skip_forget();
void lag_skip_abandon();

} // namespace kesh
