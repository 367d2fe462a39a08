/*
 * Converts between block addresses and disc times, and finds the track that a time falls in.
 */
#include "segacd/disc/toc.h"

#include <algorithm>

namespace kesh {

Msf cdimage_lba_to_msf(s32 lba) {
    // For example, block 4350 is frame 4500, which is 01:00:00.
    const s32 frames = std::max(lba + cd_lead_in, 0);
    return {static_cast<u8>(frames / cd_frames_per_minute),
            static_cast<u8>(frames / cd_frames_per_second % 60),
            static_cast<u8>(frames % cd_frames_per_second)};
}

s32 cdimage_msf_to_lba(Msf time) {
    return time.minute * cd_frames_per_minute + time.second * cd_frames_per_second + time.frame -
           cd_lead_in;
}

u32 CdToc::clamp(u32 track) const {
    return std::clamp<u32>(track, first, last);
}

const CdTocEntry& CdToc::lead_out() const {
    return entries[last - first + 1u];
}

u32 CdToc::track_at(Msf time) const {
    // The first track is taken to start at 00:00:00, and of tracks that start together the first
    // one counts.
    const s32 lba = cdimage_msf_to_lba(time);
    u32 track = first;
    s32 best = -cd_lead_in;
    // This runs one past `last` to take in the lead-out, whose number the clamp turns back into
    // the last track. The strict comparison with `best` lets the earlier of two equal starts win.
    for (u32 number = first + 1u; number <= last + 1u; ++number) {
        const s32 start = cdimage_msf_to_lba(entries[number - first].start);
        if (start <= lba && start > best) {
            track = number;
            best = start;
        }
    }
    return clamp(track);
}

} // namespace kesh
