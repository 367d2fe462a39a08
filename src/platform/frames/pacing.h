// How many frames run in a pass of the main loop, and which of them are drawn.
//
// With a fixed frame skip nothing waits. The automatic one follows the sound's play cursor, or the
// clock while there is no sound or its cursor is stuck.
#pragma once

#include "base/types.h"

namespace kesh {

constexpr int video_frame_skip_automatic = -1;
constexpr int video_max_frame_skip = 8;

inline int video_frame_skip = video_frame_skip_automatic; // "Frame skip"
inline bool video_never_skip = true; // "Never Skip Frame": automatic pacing never catches up
inline int video_idle_sleep = 5;     // "Allow Idle": milliseconds slept at a time; 0 for none
inline int video_slow_speed = 1;     // "Slow Down Speed": idle periods after each slow frame

inline bool video_paused = false;
inline bool video_slow_mode = false;

// In effect now. The main loop sets it from the toggle and the held key.
inline bool video_fast_forward = false;

// The frame to hurry to and pause at; 0 for none.
inline u32 video_seek_target = 0;

// So many of the coming passes draw every frame. Scripts set it after frames of their own.
inline int video_force_render = 0;

// One pass, while a game runs unpaused. True when it ran a frame.
bool video_run_paced_frames();

// The skip that the next pass will use.
int video_effective_frame_skip();

// The frames that have fallen due by the clock since the last call, each lasting `periods` of the
// console's. Time beyond `limit` frames is dropped.
int video_frames_due(int limit, int periods = 1);

void video_restart_pacing();

// Ends an undrawn frame that frame advance or frame search has run. The screen is presented as
// often as the frame skip has it, which the second routine tells beforehand.
void video_finish_lag_frame();
bool video_lag_frame_will_show();

} // namespace kesh
