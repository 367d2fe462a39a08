// The steps of a frame. Whoever runs frames does it through these, in this order:
//
//     the last frame's sound goes out     sound_write_unpaced
//     the pads are set                    input_update_pads_or_movie
//     the frame is recorded and counted   video_count_frame
//     the machine runs                    video_run_frame_rendered, or video_run_frame_fast
//     lag is counted, the picture shown   video_finish_frame, or video_count_skipped_lag
#pragma once

#include "platform/input/pads.h"

namespace kesh {

// "Video Latency Compensation": the picture and sound are those of so many frames ahead.
inline int video_latency_frames = 0;

// Counts down with each drawn frame, and holds off the compensation until it reaches 0.
inline int video_latency_hold = 0;

// Set during frames that the RAM tools aren't to see.
inline bool video_lookahead_frame = false;

// One drawn frame, with every step.
void video_run_single_frame();

// The first three steps. Without "Clean Avi" it also captures the last frame's picture, with what
// was drawn over it.
void video_begin_frame();

// Either way the scripts are told.
void input_update_pads_or_movie();
void video_count_frame();

// The machine's frame, and the calls to scripts and tools that follow it.
void video_run_frame_rendered();
void video_run_frame_fast();

// Counts the frame that has just run if the game read no pad in it.
void video_count_skipped_lag();

// Does that, captures the picture under "Clean Avi", and presents it.
void video_finish_frame();

// The next frame gets this input in place of the keys'. A movie that plays still has its way.
void video_force_input(InputWord word);

// Runs an undrawn frame with forced input, of which scripts and tools learn only that it begins.
void video_run_forced_frame(InputWord word, bool discard_sound);

void video_update_ram_tools();

} // namespace kesh
