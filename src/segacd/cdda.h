// CD audio on its way from the drive, which delivers 75 sectors a second, to the frames' sound.
// Games can't observe any of it.
#pragma once

#include <array>

#include "segacd/disc/toc.h"
#include "sound/mixer.h"

namespace kesh {

inline bool cdda_enabled = true;             // the setting "CDDA State"
inline u16 cdda_volume = sound_unity_volume; // "CDDA Volume"

constexpr u32 cdda_ring_size = 4096;
constexpr u32 cdda_ring_lead = 2000; // how far ahead of the reader the writer starts

// Samples at the output rate. The mix leaves them at the volume it played them at, so that what is
// played again after the reader jumps back is scaled again.
struct CddaRing {
    std::array<s32, cdda_ring_size> left{};
    std::array<s32, cdda_ring_size> right{};
    u32 write_position = cdda_ring_lead;
    u32 read_position = 0;
    bool restart = false; // a track has been started: its first sector empties the ring
};

inline CddaRing cdda_ring;

// Takes a sector of 44100 Hz stereo into the ring.
void cdda_resample(std::span<const u8, cd_raw_sector_size> sector);

// Adds the frame's share of the ring, while the drive plays an audio track.
void cdda_mix(SoundBuffers frame);

} // namespace kesh
