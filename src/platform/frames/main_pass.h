// A pass of the main loop, but for the window system. The front end's loop is:
//
//     while (running) {
//         handle the window system's events;
//         input_poll();
//         while (auto id = command_take()) carry it out;
//         platform_run_pass();
//     }
//
// Unless the user asks for all the speed there is, each pass sleeps or waits for a frame's time.
#pragma once

namespace kesh {

// Cleared by the front end while "Auto Pause" holds the game back.
inline bool video_emulation_active = true;

// Fast-forward without holding its key.
inline bool video_fast_forward_toggle = false;

// Shows the debug screen, or runs the game by its pace and the Frame Advance key, or plays a GYM
// file, or shows the idle screen.
void platform_run_pass();

// The same for a script that waits, which has only the game and no lag skipping. True when a frame
// ran, or would have but for `run_frames`, or when there is no game.
bool platform_wait_pass(bool run_frames, bool may_sleep);

// Pauses with the paused look, in silence. To resume, clear `video_paused`.
void video_pause();

} // namespace kesh
