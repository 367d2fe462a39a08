// The sound output: a ring of segments, each a frame long, that the host plays in a loop.
#pragma once

#include <optional>

#include "platform/audio/sound_convert.h"

namespace kesh {

constexpr int sound_segment_count = 8;

inline bool sound_enabled = true; // "State"

// Brings the chips and the output in line with the region, the rate, "Stereo" and `sound_enabled`.
// When the output can't be opened it clears `sound_enabled` and returns false.
bool sound_reopen();
void sound_close();
bool sound_playing();

// Silences the ring, which would otherwise repeat itself while no frames run.
void sound_clear_buffer();

// For a pass of the main loop that runs no frame: does that once, 125 ms after the last one.
void sound_clear_when_idle();

// The accumulators hold a frame that hasn't been played. The routines below write it; without one
// they write silence, or the last frame again when they are to `repeat`.
void sound_note_new_frame();

// For frames that run at their own pace: moves on a segment, unless that one is being played.
void sound_write_unpaced();

// For frames that the play cursor paces. The first counts the segments that have been played, and
// gives nothing while the output is closed or its cursor is stuck. The second fills the first of
// them, and the third gives up those that are left.
std::optional<int> sound_free_segments();
void sound_write_segment(bool repeat = false);
void sound_skip_free_segments();

} // namespace kesh
