// Where a frame's sound is collected: the output rate, each line's share of the samples, and the
// accumulators that every source adds to.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// Timers count samples of this rate, whatever the output's, so that games cannot tell.
constexpr int sound_reference_rate = 44100;
constexpr int sound_max_frame_samples = 882;
constexpr int sound_max_lines = 312;

// Volumes are 0 to 511.
constexpr u16 sound_unity_volume = 256;

constexpr std::array<int, 3> sound_rates{11025, 22050, sound_reference_rate};
// One of those. A change takes effect with sound_reconfigure.
inline int sound_rate = sound_reference_rate;

// Returns `sound_rate`, having set it to 44100 if it was none of the three.
int sound_checked_rate();

// Set for frames whose sound is thrown away. The chips run as ever, but into a scratch pair, and
// the accumulators keep the last frame that counts.
inline bool video_sound_discard = false;

struct SoundLineSlice {
    s32 first = 0;
    s32 count = 0;
    s32 reference_count = 0; // what `count` is at the reference rate
};

// The slices tile the frame. Those past its last line are empty.
inline int sound_frame_samples = 735;
inline std::array<SoundLineSlice, sound_max_lines> sound_line_slices;

// Sets both for the region and `sound_rate`.
void sound_build_slices(bool pal);

// They hold a frame's sound from its end until the next frame that is not discarded begins, which
// clears them. Whoever plays or records them does so in between, and need not clear them.
using SoundAccumulator = std::array<s32, sound_max_frame_samples>;
inline SoundAccumulator sound_left_acc;
inline SoundAccumulator sound_right_acc;

// A position in a pair of accumulators.
struct SoundBuffers {
    s32* left = nullptr;
    s32* right = nullptr;

    SoundBuffers operator+(int samples) const { return {left + samples, right + samples}; }
};

// The start of the accumulators, or of the scratch pair while sound is discarded.
SoundBuffers sound_buffers();

// Silences the pair that sound_buffers gives.
void sound_clear_buffers();

} // namespace kesh
