/*
 * Works a CD drive by command packets sent through real_drive_transport, and hands its sectors to
 * the disc controller. The drives are listed first; loading then takes the one that
 * real_drive_selected names, reads its table of contents and the disc's header, and locks the
 * tray. For playing, real_drive_begin_reading sets the start, and each call of
 * real_drive_read_sector tops up the controller's buffer and decodes from it. These share
 * cdd_position and real_drive_buffered, whose sum is the next sector to fetch.
 */
#include "segacd/disc/real_drive.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/byte_order.h"
#include "base/text.h"
#include "segacd/cdc.h"
#include "segacd/cdda.h"
#include "segacd/gate_array.h"
#include "segacd/segacd_hooks.h"

namespace kesh {

namespace {

using namespace std::chrono_literals;

enum Opcode : u8 {
    test_unit_ready = 0x00,
    inquiry = 0x12,
    start_stop_unit = 0x1B,
    prevent_allow_removal = 0x1E,
    seek_10 = 0x2B,
    read_toc = 0x43,
    stop_play_scan = 0x4E,
    read_cd = 0xBE,
};

// Bit 0 spins the disc and bit 1 moves the tray, so load, which is 3, also starts the motor.
enum Motion : u8 { motor_stop = 0, motor_start = 1, eject = 2, load = 3 };

constexpr u8 peripheral_cd_rom = 5;
constexpr std::size_t inquiry_size = 100;
// A header of 4 bytes, then 8 for each of 99 tracks and the lead-out: 804 in all.
constexpr std::size_t toc_size = 4 + 100 * 8;
constexpr u8 read_cd_user_data = 0x10;
constexpr u8 toc_lead_out = 0xAA;
constexpr u8 toc_data_track = 0x04;

// Sectors that a read brings in, and how few may wait before the next read.
constexpr u32 sectors_per_read = 4;
// A read that starts with 6 sectors waiting leaves 10, and none starts from 7 on.
constexpr u32 read_below = 7;

// A drive that has just closed may take a while to see its disc.
constexpr auto ready_timeout = 7s;
constexpr auto ready_poll = 10ms;

// Reads that fail are tried again at the next tick, so many times, before the sectors are given up.
constexpr int read_attempts = 3;
constexpr int first_sector_attempts = 10;

struct Drive {
    u32 device;
    std::string name;
};

std::vector<Drive> drives;
bool drive_used = false;
int failed_reads = 0;
bool failure_reported = false; // since the last read that worked

// Null when the chosen number is negative or past the end of the list. The pointer holds only
// until the list changes.
const Drive* selected_drive() {
    if (real_drive_selected < 0 || static_cast<std::size_t>(real_drive_selected) >= drives.size())
        return nullptr;
    return &drives[static_cast<std::size_t>(real_drive_selected)];
}

// The use is noted before the command goes out, so that real_drive_end also stops a drive whose
// commands failed.
Status send(ByteView command, std::span<u8> answer = {}) {
    const Drive* drive = selected_drive();
    if (!drive)
        return Error{"No CD drive is selected."};
    drive_used = true;
    return real_drive_transport(drive->device, command, answer);
}

// A position before the first sector is sent as 0, since the unsigned field would turn -1 into
// 0xFFFFFFFF.
void store_lba(std::span<u8> at, s32 lba) {
    store_be<u32>(at.data(), static_cast<u32>(std::max(lba, 0)));
}

Status start_stop(u8 motion) {
    return send(std::array<u8, 6>{start_stop_unit, 0, 0, 0, motion, 0});
}

Status prevent_removal(bool prevent) {
    return send(std::array<u8, 6>{prevent_allow_removal, 0, 0, 0, prevent ? u8{1} : u8{0}, 0});
}

// Asks at least once, and looks at the clock only after a refusal, so a drive that is ready costs
// no wait.
bool wait_until_ready() {
    const auto until = std::chrono::steady_clock::now() + ready_timeout;
    while (!send(std::array<u8, 6>{test_unit_ready})) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(ready_poll);
    }
    return true;
}

// The position goes in bytes 2 to 5 and the count in 24 bits, highest byte first: 4 sectors are 0,
// 0, 4. `to` must have room for them all, at 2048 bytes for a data sector and 2352 for an audio
// one.
Status read_sectors(s32 lba, u32 count, std::span<u8> to) {
    std::array<u8, 12> command{read_cd};
    store_lba(std::span(command).subspan(2, 4), lba);
    command[6] = static_cast<u8>(count >> 16);
    command[7] = static_cast<u8>(count >> 8);
    command[8] = static_cast<u8>(count);
    command[9] = read_cd_user_data;
    return send(command, to);
}

// A table that the drive answers is checked before anything of it is taken.
std::optional<CdToc> parse_toc(ByteView answer) {
    // The length field leaves out its own 2 bytes. Tracks 1 to 3 and the lead-out are 4
    // descriptors, which need 4 + 32 = 36 bytes, so the field must say at least 34.
    const u32 length = load_be<u16>(answer.data()) + 2u;
    const u8 first = answer[2];
    const u8 last = answer[3];
    if (first < 1 || last > cd_last_track || first > last)
        return std::nullopt;
    const u32 descriptors = last - first + 2u;
    if (length < 4 + descriptors * 8 || length > answer.size())
        return std::nullopt;
    CdToc toc;
    toc.first = first;
    toc.last = last;
    for (u32 i = 0; i < descriptors; ++i) {
        const u8* descriptor = &answer[4 + i * 8];
        const bool lead_out = i + 1 == descriptors;
        if (descriptor[2] != (lead_out ? toc_lead_out : first + i) || descriptor[6] > 59 ||
            descriptor[7] >= cd_frames_per_second)
            return std::nullopt;
        // The lead-out's 0xAA becomes the number after the last track, as fill_toc numbers it for
        // an image.
        toc.entries[i] = {!lead_out && (descriptor[1] & toc_data_track) != 0,
                          static_cast<u8>(lead_out ? last + 1 : descriptor[2]),
                          {descriptor[5], descriptor[6], descriptor[7]}};
    }
    return toc;
}

bool reading_data() {
    return segacd_cdd_control & segacd_cdd_data_track;
}

// Fills the controller's buffer ahead of its decoder.
void read_ahead() {
    const s32 lba = cdd_position + static_cast<s32>(real_drive_buffered);
    const s32 lead_out = cdimage_msf_to_lba(cdd_toc.lead_out().start);
    // Past the last sector the track number is set out of range, at which real_drive_read_sector
    // returns early.
    if (lba >= lead_out) {
        cdd_current_track = cd_track_capacity;
        return;
    }
    // Near the end sectors come singly, so that no read crosses the lead-out: with that at 1000, a
    // read at 996 still takes 4 and one at 997 takes 1.
    const u32 count = lba + static_cast<s32>(sectors_per_read) > lead_out ? 1 : sectors_per_read;
    const u32 size = reading_data() ? cd_data_sector_size : cd_raw_sector_size;
    Bytes sectors(count * size);
    if (const Status read = read_sectors(lba, count, sectors); !read) {
        // The first two failures leave the buffer and the position as they are, so the next call
        // asks for the same sectors. The third falls through and gives them up.
        if (++failed_reads < read_attempts)
            return;
        if (!failure_reported) {
            const Msf time = cdimage_lba_to_msf(lba);
            segacd_hooks.disc_failed(text_format("%s It can't be read at %02d:%02d:%02d.",
                                                 read.error().message.c_str(), time.minute,
                                                 time.second, time.frame));
            failure_reported = true;
        }
        // Sectors given up are stored as zeros and counted like others, so that the next read goes
        // on after them instead of failing there forever.
        std::ranges::fill(sectors, 0);
    } else {
        failure_reported = false;
    }
    failed_reads = 0;
    for (u32 i = 0; i < count; ++i) {
        // The place grows with the count: with none waiting, 4 sectors go to places 1 to 4 ahead.
        cdc_store_ahead(static_cast<int>(real_drive_buffered) + 1, lba + static_cast<s32>(i),
                        ByteView(sectors).subspan(i * size, size));
        ++real_drive_buffered;
    }
}

} // namespace

void real_drive_init() {
    drives.clear();
    for (u32 device = 0; device < real_drive_device_count && drives.size() < real_drive_capacity;
         ++device) {
        std::array<u8, inquiry_size> answer{};
        const std::array<u8, 6> command{inquiry, 0, 0, 0, static_cast<u8>(inquiry_size), 0};
        if (!real_drive_transport(device, command, answer) ||
            (answer[0] & 0x1F) != peripheral_cd_rom)
            continue;
        // Vendor, product and revision, one after the other.
        std::string name(reinterpret_cast<const char*>(&answer[8]), 28);
        // Bytes above 0x7E go whether char is signed or not: as negative values they fall below
        // the space. Trimming comes after, to drop the spaces this leaves at the ends.
        std::ranges::replace_if(
            name, [](char c) { return c < ' ' || c > '~'; }, ' ');
        drives.push_back({device, std::string(text_trim(name))});
    }
}

void real_drive_end() {
    if (drive_used && selected_drive()) {
        (void)send(std::array<u8, 10>{stop_play_scan});
        (void)start_stop(motor_stop);
    }
    // Cleared only now, because the commands above set it again.
    drive_used = false;
    drives.clear();
    real_drive_close_devices();
}

// In the order of the list, so a name's index is what real_drive_selected must hold.
std::vector<std::string> real_drive_names() {
    std::vector<std::string> names;
    names.reserve(drives.size());
    for (const Drive& drive : drives)
        names.push_back(drive.name);
    return names;
}

Result<RealDisc> real_drive_load() {
    if (!selected_drive())
        return Error{drives.empty()
                         ? "No CD drive was found."
                         : text_format("There is no CD drive %d.", real_drive_selected + 1)};
    real_drive_buffered = 0;
    failed_reads = 0;
    (void)start_stop(motor_stop);
    (void)start_stop(load);
    wait_until_ready();
    (void)start_stop(motor_start);

    RealDisc disc;
    std::array<u8, toc_size> answer{};
    std::array<u8, 10> command{read_toc, 0x02};
    store_be<u16>(&command[7], static_cast<u16>(toc_size));
    // A drive that gives no table counts as empty, which is no error; a table that fails the
    // checks is one.
    if (send(command, answer)) {
        const std::optional<CdToc> toc = parse_toc(answer);
        if (!toc)
            return Error{"The table of contents of the disc in the CD drive is damaged."};
        disc.toc = *toc;
        disc.present = true;
    }
    if (disc.present) {
        std::array<u8, cd_data_sector_size> first{};
        // Starts as an error so that the loop makes its first attempt.
        Status read = Error{};
        for (int attempt = 0; attempt < first_sector_attempts && !read; ++attempt)
            read = read_sectors(0, 1, first);
        if (!read)
            return Error{text_format("The disc in the CD drive can't be read. %s",
                                     read.error().message.c_str())};
        std::ranges::copy(std::span(first).subspan(0x100, disc.header.size()), disc.header.begin());
    }
    (void)prevent_removal(true);
    return disc;
}

void real_drive_release() {
    (void)prevent_removal(false);
    (void)send(std::array<u8, 10>{stop_play_scan});
}

void real_drive_seek(s32 lba) {
    std::array<u8, 10> command{seek_10};
    store_lba(std::span(command).subspan(2, 4), lba);
    (void)send(command);
}

void real_drive_stop_play() {
    (void)send(std::array<u8, 10>{stop_play_scan});
}

// The lock must come off first, as a drive refuses to eject while removal is prevented. It is set
// again even when the tray stays shut.
bool real_drive_open_tray() {
    (void)prevent_removal(false);
    const bool opened = static_cast<bool>(start_stop(eject));
    (void)prevent_removal(true);
    return opened;
}

void real_drive_close_tray() {
    (void)prevent_removal(false);
    (void)start_stop(load);
}

// Needed after a jump of cdd_position: sectors still counted from the old place would shift the
// next read by their number.
void real_drive_begin_reading() {
    real_drive_buffered = 0;
    failed_reads = 0;
    real_drive_seek(cdd_position);
}

void real_drive_read_sector() {
    if (cdd_current_track >= cd_track_capacity)
        return;
    if (real_drive_buffered < read_below && cdd_position >= 0)
        read_ahead();
    // With nothing waiting, the position stands still until a read succeeds or is given up. Below
    // 0 no sector is needed, and decoding goes on.
    if (real_drive_buffered == 0 && cdd_position >= 0)
        return;
    const s32 before = cdd_position;
    cdc_decode_sector({});
    // A sector is used up only when the position leaves it: going from -1 to 0 takes none, and
    // from 0 to 1 takes sector 0.
    const bool moved = cdd_position != before && cdd_position > 0;
    if (moved && real_drive_buffered > 0)
        --real_drive_buffered;
    if (moved && !reading_data())
        cdda_resample(
            std::span<const u8, cd_raw_sector_size>(&cdc_buffer[cdc_state.pt], cd_raw_sector_size));
}

} // namespace kesh
