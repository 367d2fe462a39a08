// Times and addresses on a disc, and its table of contents.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

constexpr u32 cd_raw_sector_size = 2352;
constexpr u32 cd_data_sector_size = 2048;
constexpr u32 cd_raw_data_offset = 16;   // past a raw sector's sync and header
constexpr s32 cd_frames_per_second = 75; // a frame is a sector's time
constexpr s32 cd_frames_per_minute = 60 * cd_frames_per_second;

// Logical block 0 is the time 00:02:00.
constexpr s32 cd_lead_in = 2 * cd_frames_per_second;

// The latest time that a table of contents can tell, 255:59:74, its minutes kept in a byte. No disc
// reaches past it.
constexpr s32 cd_latest_lba = 256 * cd_frames_per_minute - 1 - cd_lead_in;

constexpr u32 cd_last_track = 99;
constexpr u32 cd_track_capacity = cd_last_track + 1; // with the lead-out

using CdSector = std::array<u8, cd_raw_sector_size>;

// Plain numbers, not BCD.
struct Msf {
    u8 minute = 0;
    u8 second = 0;
    u8 frame = 0;

    bool operator==(const Msf&) const = default;
};

// What lies before the lead-in counts as 00:00:00.
Msf cdimage_lba_to_msf(s32 lba);
s32 cdimage_msf_to_lba(Msf time);

struct CdTocEntry {
    bool data = false;
    u8 number = 0;
    Msf start;

    bool operator==(const CdTocEntry&) const = default;
};

// Never with `first` above `last`, or `last` above cd_last_track. A track's number is clamped to
// the disc's wherever one is taken.
struct CdToc {
    u8 first = 0;
    u8 last = 0;
    std::array<CdTocEntry, cd_track_capacity> entries; // from the first track, then the lead-out

    bool operator==(const CdToc&) const = default;

    u32 clamp(u32 track) const;
    u32 index_of(u32 track) const { return clamp(track) - first; }
    const CdTocEntry& entry(u32 track) const { return entries[index_of(track)]; }
    const CdTocEntry& lead_out() const;
    s32 start_lba(u32 track) const { return cdimage_msf_to_lba(entry(track).start); }

    // The first track reaches back over the lead-in, and the last one on over the lead-out.
    u32 track_at(Msf time) const;
    u32 track_at(s32 lba) const { return track_at(cdimage_lba_to_msf(lba)); }
};

} // namespace kesh
