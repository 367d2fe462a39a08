// Running frames, and the clocks and counters that go with them.
#pragma once

#include "base/types.h"

namespace kesh {

// One frame of the running machine, drawn and undrawn. Null while no game runs.
inline void (*system_frame_routine)() = nullptr;
inline void (*system_frame_routine_fast)() = nullptr;

void system_emulate_genesis_frame(bool skip_drawing);

inline bool system_in_frame = false;

// The screen doesn't show the last frame, which was undrawn, or no frame has run yet.
inline bool system_screen_stale = true;

// VDP registers 1 and 12 as they were when the last frame began.
inline u8 system_frame_reg1 = 0;
inline u8 system_frame_reg12 = 0;

// Cycles in a line, and the count at which the current line ends. Counts restart with each frame.
inline u32 system_m68k_line_cycles = 488;
inline u32 system_m68k_target = 0;
inline u32 system_z80_line_cycles = 228;
inline u32 system_z80_target = 0;
inline u32 system_sub_line_cycles = 0; // the Sega CD's frame routines keep these two
inline u32 system_sub_target = 0;

// Counted by whoever drives the frames, and kept in states.
inline u32 video_frame_count = 0;
inline u32 video_lag_count = 0; // the one on the screen, which the user can clear
inline u32 video_lag_count_total = 0;

} // namespace kesh
