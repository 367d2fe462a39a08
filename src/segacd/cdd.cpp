/*
 * Answers the commands in `segacd_cdd_command_regs` and moves the drive at each tick.
 * cdd_process_command asks checks_pass whether a command may go on, then hands it to a handler
 * that changes the shared drive state and fills `cdd_status_words`. The report waits there, marked
 * pending, until cdd_update exports it and raises the drive interrupt. In the same tick cdd_update
 * then delivers a sector or scans, as `cdd_reading` and `cdd_state` tell it.
 */
#include "segacd/cdd.h"

#include <algorithm>

#include "segacd/cdc.h"
#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/real_drive.h"
#include "segacd/gate_array.h"
#include "segacd/segacd_hooks.h"

namespace kesh {

namespace {

enum Command : u32 {
    get_status = 0,
    stop = 1,
    read_toc = 2,
    play = 3,
    seek = 4,
    pause = 6,
    resume = 7,
    fast_forward = 8,
    fast_rewind = 9,
    command_10 = 10,
    close_tray = 12,
    open_tray = 13,
};

// Read from command register 3, and echoed in the low byte of word 0 so that the reader knows what
// words 1 to 4 hold.
enum TocReport : u32 {
    absolute_position = 0,
    relative_position = 1,
    current_track = 2,
    lead_out = 3,
    track_range = 4,
    track_start = 5,
    no_report = 0xF,
};

// Word 0's status nibble, and what it says of reports that pass.
constexpr u32 status_mask = 0xFF00;
constexpr u32 report_seeking = 0x200;
constexpr u32 report_tray_moving = 0xE00;
constexpr u32 report_playing = 0x102; // and word 1 holds the track
constexpr u32 report_scanning = 0x302;
constexpr u32 lead_out_track = 100;
// Its 0xA is no decimal digit, so it can't be taken for a track that pair() gives.
constexpr u32 lead_out_pair = 0xA02;

// Scanning backward has a bit above the 16 of a report, to tell it from forward. Masking with
// `status_mask`, or the narrowing in cdd_export_status, drops it.
u32 state_bits() {
    return static_cast<u32>(cdd_state);
}

// These statuses stand until the next status request, when command_get_status puts the drive's
// state in their place.
bool transient(u32 word) {
    const u32 status = word >> 8 & 0xFF;
    return status == 2 || status == 7 || status == 0xE;
}

// Two nibbles that read as the decimal digits of a number up to 99.
u32 pair(u32 value) {
    // 42 gives 0x402, and anything over 99 reads as 99.
    return value > 99 ? 0x909 : (value / 10) << 8 | value % 10;
}

u32 track_pair(u32 track) {
    return track >= lead_out_track ? lead_out_pair : pair(track);
}

u32 nibble(u32 index) {
    return segacd_cdd_command_regs[index] & 0xF;
}

// The nibbles aren't checked to be decimal: two of 0xF give 165, which still fits the byte of an
// Msf.
u32 decimal(u32 tens) {
    return nibble(tens) * 10 + nibble(tens + 1);
}

// Registers 2 to 7 holding 0, 2, 3, 4, 1, 5 stand for 02:34:15.
Msf commanded_time() {
    return {static_cast<u8>(decimal(2)), static_cast<u8>(decimal(4)), static_cast<u8>(decimal(6))};
}

// Words that aren't given become 0, so nothing of the last report is left.
void report(u32 word0, u32 word1 = 0, u32 word2 = 0, u32 word3 = 0, u32 word4 = 0) {
    cdd_status_words = {word0, word1, word2, word3, word4};
}

void report_time(Msf time) {
    cdd_status_words[1] = pair(time.minute);
    cdd_status_words[2] = pair(time.second);
    cdd_status_words[3] = pair(time.frame);
}

bool real_drive() {
    return cdimage_source == DiscSource::real_drive;
}

// A track below the first would wrap the index, and one past the set would make its set() throw,
// so both are passed over.
void mark_used(u32 track) {
    const u32 index = track - cdd_toc.first;
    if (track >= cdd_toc.first && index < cdd_tracks_used.size())
        cdd_tracks_used.set(index);
}

void set_data_flag(bool data) {
    if (data)
        segacd_cdd_control |= segacd_cdd_data_track;
    else
        segacd_cdd_control &= ~segacd_cdd_data_track;
}

bool current_track_is_data() {
    return cdd_toc.entry(cdd_current_track).data;
}

// Takes the drive to the commanded time.
void move_to_commanded_time() {
    const Msf time = commanded_time();
    cdd_current_track = cdd_toc.track_at(time);
    cdd_position = cdimage_msf_to_lba(time);
    mark_used(cdd_current_track);
    // Needs the new `cdd_position`, so it comes last.
    cdc_update_header();
}

void stop_drive() {
    cdd_reading = false;
    if (real_drive())
        real_drive_stop_play();
    // Set even if the drive stood on an audio track: cdda_mix adds nothing while it is.
    set_data_flag(true);
    cdd_state = cdimage_disc_present ? CddState::stopped : CddState::no_disc;
    report(0);
}

void report_toc(u32 sub) {
    // Keeps the report code that command_read_toc has just written to the low byte.
    cdd_status_words[0] = (cdd_status_words[0] & 0xFF) | (state_bits() & status_mask);
    for (u32 w = 1; w < cdd_status_words.size(); ++w)
        cdd_status_words[w] = 0;
    switch (sub) {
    case absolute_position: report_time(cdimage_lba_to_msf(cdd_position)); break;
    case relative_position: {
        const s32 start = cdd_toc.start_lba(cdd_toc.track_at(cdd_position));
        // Taking the lead-in off makes the track's start 00:00:00 rather than 00:02:00. 75 sectors
        // into the track read as 00:01:00, and a position before its start as zero.
        report_time(cdimage_lba_to_msf(std::max(cdd_position - start, 0) - cd_lead_in));
        break;
    }
    case current_track:
        // Playing on into another track doesn't update this, so asking for the report does.
        cdd_current_track = cdd_toc.track_at(cdd_position);
        mark_used(cdd_current_track);
        cdd_status_words[1] = track_pair(cdd_current_track);
        break;
    case lead_out: report_time(cdd_toc.lead_out().start); break;
    case track_range:
        cdd_status_words[1] = pair(cdd_toc.first);
        cdd_status_words[2] = pair(cdd_toc.last);
        break;
    default: {
        const u32 track = cdd_toc.clamp(decimal(4));
        cdd_requested_track = track;
        const CdTocEntry& entry = cdd_toc.entry(track);
        report_time(entry.start);
        // The frame's tens digit is at most 7, which leaves bit 3 of its nibble free to mark a
        // data track: frame 15 becomes 0x905.
        if (entry.data)
            cdd_status_words[3] += 0x800;
        // The last word has room for one digit only, so track 12 gives 2.
        cdd_status_words[4] = track % 10;
        break;
    }
    }
}

void command_get_status() {
    u32& word = cdd_status_words[0];
    if (transient(word))
        word = (word & 0xFF) | (state_bits() & status_mask);
}

void command_read_toc() {
    const u32 sub = segacd_cdd_command_regs[3];
    // An unknown report is answered with 0xF, and words 1 to 4 stay as they were.
    const u32 code = sub > track_start ? no_report : sub;
    cdd_status_words[0] = (cdd_status_words[0] & status_mask) | code;
    if (code == no_report)
        command_get_status();
    else
        report_toc(sub);
}

void cdd_seek() {
    move_to_commanded_time();
    cdd_reading = false;
    if (real_drive())
        real_drive_seek(cdd_position);
    // The report says seeking, but the state is ready at once, so the next status request shows 4
    // in place of 2.
    cdd_state = CddState::ready;
    set_data_flag(current_track_is_data());
    report(report_seeking);
}

void start_playing(bool from_commanded_time) {
    cdd_reading = false;
    if (from_commanded_time) {
        move_to_commanded_time();
    } else {
        // The drive may have played or scanned into another track since this was last worked out.
        cdd_current_track = cdd_toc.track_at(cdd_position);
        mark_used(cdd_current_track);
    }
    if (real_drive())
        real_drive_begin_reading();
    // An image that plays on goes on delivering at the next tick.
    if (from_commanded_time && cdd_read_delay == 0 &&
        (real_drive() || cdd_state != CddState::playing))
        cdd_read_delay = cdd_read_delay_ticks;
    // Set only after the delay is chosen, which depends on the state before this command. A delay
    // that is already running isn't started again.
    cdd_state = CddState::playing;
    if (current_track_is_data()) {
        set_data_flag(true);
    } else {
        set_data_flag(false);
        // Keeps cdda_mix silent until the track's first sector has emptied the ring.
        cdda_ring.restart = true;
        if (!real_drive())
            cdda_queue_current_track();
        mark_used(cdd_current_track);
    }
    report(report_playing, track_pair(cdd_current_track));
    cdd_reading = true;
}

void cdd_play() {
    start_playing(true);
}

// From where the drive stands.
void cdd_resume() {
    start_playing(false);
}

// Scanning delivers no sectors: cdd_update only moves the position and the header.
void command_scan(CddState direction) {
    cdd_reading = false;
    cdd_state = direction;
    report(report_scanning, pair(cdd_current_track));
}

void cdd_open_tray() {
    if (cdd_state == CddState::tray_open) {
        report(static_cast<u32>(CddState::tray_open));
        return;
    }
    cdd_reading = false;
    if (real_drive()) {
        segacd_hooks.stalling();
        if (!real_drive_open_tray()) {
            // The tray didn't open, so the state stays as it was, though reading has stopped.
            report(state_bits() & status_mask);
            return;
        }
    } else {
        cdimage_close();
    }
    cdimage_disc_present = false;
    cdd_state = CddState::tray_open;
    report(report_tray_moving);
}

void cdd_close_tray() {
    segacd_hooks.stalling();
    cdd_reading = false;
    if (real_drive()) {
        real_drive_close_tray();
        segacd_hooks.change_disc();
        // cdd_open_tray cleared `cdimage_disc_present`, so this is worked out only after the hook
        // has run.
        cdd_state = cdimage_disc_present ? CddState::stopped : CddState::no_disc;
    } else if (segacd_hooks.change_disc()) {
        // If no disc was changed, the state is left alone, and an open tray stays open.
        cdd_state = CddState::stopped;
    }
    report(0);
}

// Whether the command may go on: with the tray open nothing does, and without a disc only the
// reports of the table of contents do.
bool checks_pass(u32 command) {
    // A status request, closing the tray and the unlisted numbers go through whatever the drive's
    // state.
    const bool tray_checked = command == stop || command == read_toc || command == play ||
                              command == seek || (command >= pause && command <= command_10) ||
                              command == open_tray;
    if (!tray_checked)
        return true;
    if (cdd_state == CddState::tray_open) {
        report(static_cast<u32>(CddState::tray_open));
        return false;
    }
    const bool disc_checked = command != stop && command != open_tray;
    if (!disc_checked || cdimage_disc_present)
        return true;
    // Set before the table of contents is let through, so that its report carries the status of no
    // disc.
    cdd_state = CddState::no_disc;
    if (command == read_toc)
        return true;
    report(0);
    return false;
}

} // namespace

// Leaves `cdd_toc` and `cdd_tracks_used` as they are. The state is ready even without a disc,
// until checks_pass finds that out at a command that needs one.
void cdd_reset() {
    segacd_fader = 0;
    segacd_cdd_control = 0;
    cdd_status_words = {};
    segacd_cdd_status_regs = {};
    segacd_cdd_status_regs.back() = 0xF; // the checksum of all those zeros
    segacd_cdd_command_regs = {};
    cdd_current_track = 0;
    cdd_position = -cd_lead_in;
    cdd_state = CddState::ready;
    cdd_status_pending = false;
    cdd_reading = false;
    cdd_read_delay = 0;
}

void cdd_process_command() {
    const u32 command = segacd_cdd_command_regs[0];
    if (checks_pass(command)) {
        switch (command) {
        case get_status: command_get_status(); break;
        case stop: stop_drive(); break;
        case read_toc: command_read_toc(); break;
        case play: cdd_play(); break;
        case seek: cdd_seek(); break;
        case pause:
            // The position stays, and resume goes on from it.
            cdd_reading = false;
            set_data_flag(true);
            cdd_state = CddState::ready;
            report(static_cast<u32>(CddState::ready));
            break;
        case resume: cdd_resume(); break;
        case fast_forward: command_scan(CddState::scanning_forward); break;
        case fast_rewind: command_scan(CddState::scanning_backward); break;
        case command_10:
            cdd_reading = false;
            cdd_state = CddState::ready;
            report(static_cast<u32>(CddState::ready), 0, 1, 1);
            break;
        case close_tray: cdd_close_tray(); break;
        case open_tray: cdd_open_tray(); break;
        default: report(state_bits()); break;
        }
    }
    // Set for a refused command too, as checks_pass has written its report.
    cdd_status_pending = true;
}

void cdd_export_status() {
    u32 sum = 0;
    for (u32 w = 0; w < 4; ++w) {
        segacd_cdd_status_regs[2 * w] = static_cast<u8>(cdd_status_words[w] >> 8);
        segacd_cdd_status_regs[2 * w + 1] = static_cast<u8>(cdd_status_words[w]);
    }
    segacd_cdd_status_regs[8] = static_cast<u8>(cdd_status_words[4]);
    for (u32 i = 0; i < 9; ++i)
        sum += segacd_cdd_status_regs[i];
    // Makes the ten nibbles add up to 0xF in their low four bits: 1, 2, 0, 5 and five zeros sum to
    // 8, so the checksum is 7.
    segacd_cdd_status_regs[9] = static_cast<u8>(~sum & 0xF);
    segacd_cdd_control &= ~segacd_cdd_host_clock;
}

void cdd_update() {
    // Comes before the sector is delivered, and without a pending report no drive interrupt is
    // raised here.
    if (cdd_status_pending) {
        cdd_status_pending = false;
        cdd_export_status();
        segacd_interrupt(SubInterrupt::drive);
    }
    // A delay of 5 passes five ticks without a sector, and the sixth delivers the first.
    if (cdd_reading) {
        set_data_flag(current_track_is_data());
        if (cdd_read_delay != 0)
            --cdd_read_delay;
        else if (real_drive())
            real_drive_read_sector();
        else
            cdimage_read_sector();
    }
    if (cdd_state == CddState::scanning_forward) {
        cdd_position += cdd_scan_step;
        cdc_update_header();
    } else if (cdd_state == CddState::scanning_backward) {
        // Scanning back stops at the start of the lead-in, while forward has no limit here.
        cdd_position = std::max(cdd_position - cdd_scan_step, -cd_lead_in);
        cdc_update_header();
    }
}

void cdd_toggle_tray() {
    if (cdd_state == CddState::tray_open)
        cdd_close_tray();
    else
        cdd_open_tray();
    // Reports the change at the next tick, though no command asked for it.
    cdd_status_pending = true;
}

} // namespace kesh
