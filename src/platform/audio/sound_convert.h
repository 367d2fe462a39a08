// From the accumulators to 16-bit samples. The accumulators themselves never change.
#pragma once

#include "media/capture/frame.h"

namespace kesh {

inline bool sound_stereo = true;         // "Stereo"
inline bool sound_soften_filter = false; // "SoundSoftenFilter": a low-pass filter of five taps
inline u16 sound_master_volume = 128;    // "Master Volume": 0 to 511, of 256

inline int sound_channels() {
    return sound_stereo ? 2 : 1;
}

// The last frame as it is heard, and as it is dumped: without the master volume and the filter.
// The samples of each last until its next call.
std::span<const s16> sound_output_frame();
SoundFrame sound_plain_frame();

} // namespace kesh
