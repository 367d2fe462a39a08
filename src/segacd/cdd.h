// The CD drive's command processor. A command takes effect when its last nibble is written, and is
// answered at the next of the drive's 75 ticks a second.
#pragma once

#include <array>
#include <bitset>
#include <limits>

#include "segacd/disc/toc.h"

namespace kesh {

// Bits 8 to 11 are the status that the drive reports.
enum class CddState : u32 {
    no_disc = 0x000,
    playing = 0x100,
    scanning_forward = 0x300,
    scanning_backward = 0x10300,
    ready = 0x400,
    tray_open = 0x500,
    stopped = 0x900,
};

inline CddState cdd_state = CddState::ready;
inline s32 cdd_position = -cd_lead_in; // a logical block address
inline u32 cdd_current_track = 0;      // as last worked out: playing on doesn't change it
inline u32 cdd_requested_track = 0;
inline CdToc cdd_toc;

// Fast forward moves the position by this much a tick.
constexpr s32 cdd_scan_step = 10;

// The drive plays and scans on past the lead-out for as long as it is left to, so the position may
// stand at any time after the disc's end. A state may hold one up to half the range of its type:
// over two weeks of fast forward, and as long again before the drive's sums could overflow.
constexpr s32 cdd_latest_position = std::numeric_limits<s32>::max() / 2;

// The next report, two nibbles to a word: in bits 8 to 15 and 0 to 7. The last word has only one.
using CddStatusWords = std::array<u32, 5>;
inline CddStatusWords cdd_status_words{};
inline bool cdd_status_pending = false;

inline bool cdd_reading = false; // a sector is delivered at each tick
inline u32 cdd_read_delay = 0;   // but only after so many more
constexpr u32 cdd_read_delay_ticks = 5;

// Bit n is set once a command has landed in the disc's track n, counted from 0. Movies keep these.
using CdTrackSet = std::bitset<cd_track_capacity>;
inline CdTrackSet cdd_tracks_used;

void cdd_reset();

// Runs the command in `segacd_cdd_command_regs`.
void cdd_process_command();

// One tick.
void cdd_update();

// Copies the report to `segacd_cdd_status_regs`, with its checksum.
void cdd_export_status();

// The user opens the tray, or closes it if it is open. Closing may ask for a disc image.
void cdd_toggle_tray();

} // namespace kesh
