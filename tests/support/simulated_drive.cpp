/*
 * Takes the place of the real-drive transport and answers its commands from the bytes it was
 * given. The constructor lays the tracks end to end and notes where each starts; the table of
 * contents and the reads both work from those starts. The transport is a plain function that finds
 * the drive through `current`, so one drive can be in place at a time, and the destructor puts the
 * former transport back.
 */
#include "support/simulated_drive.h"

#include <algorithm>

#include "base/byte_order.h"

namespace kesh::test {

namespace {

SimulatedDrive* current = nullptr;

Status forward(u32 device, ByteView command, std::span<u8> to) {
    return current->answer(device, command, to);
}

} // namespace

SimulatedDrive::SimulatedDrive(Bytes data, std::vector<Bytes> audio)
    : data_(std::move(data)), audio_(std::move(audio)), before_(real_drive_transport) {
    // Sectors differ in size by track: 4096 bytes of data and one audio track of 4704 bytes give
    // the starts 0 and 2, and the lead-out at 4.
    s32 lba = 0;
    starts_.push_back(lba);
    lba += static_cast<s32>(data_.size() / cd_data_sector_size);
    for (const Bytes& track : audio_) {
        starts_.push_back(lba);
        lba += static_cast<s32>(track.size() / cd_raw_sector_size);
    }
    starts_.push_back(lba);
    toc_.first = 1;
    toc_.last = static_cast<u8>(audio_.size() + 1);
    for (std::size_t i = 0; i < starts_.size(); ++i)
        toc_.entries[i] = {i == 0, static_cast<u8>(i + 1), cdimage_lba_to_msf(starts_[i])};
    current = this;
    real_drive_transport = forward;
}

SimulatedDrive::~SimulatedDrive() {
    real_drive_transport = before_;
    current = nullptr;
}

Status SimulatedDrive::answer(u32 device, ByteView command, std::span<u8> to) {
    if (device != 0)
        return Error{"no such device"};
    opcodes.push_back(command[0]);
    const bool ready = !tray_open && disc_present;
    switch (command[0]) {
    case 0x00: return ready ? Status{} : Error{"not ready"};
    case 0x12:
        std::ranges::fill(to, 0);
        to[0] = 5;
        std::ranges::copy(std::string_view("KESH    SIMULATED DRIVE 1.00"), &to[8]);
        return {};
    case 0x1B:
        // Byte 4 holds the load/eject bit (2) and the start bit (1): 2 alone ejects, 3 closes the
        // tray, and other values leave it alone.
        if (command[4] == 2)
            tray_open = true;
        if (command[4] == 3)
            tray_open = false;
        return {};
    case 0x1E:
    case 0x2B:
    case 0x4E: return {};
    case 0x43:
        if (!ready)
            return Error{"no disc"};
        read_toc(to);
        return {};
    case 0xBE: {
        if (!ready || reads_fail)
            return Error{"read error"};
        const u32 count = static_cast<u32>(command[6] << 16 | command[7] << 8 | command[8]);
        return read_cd(static_cast<s32>(load_be<u32>(&command[2])), count, to);
    }
    default: return Error{"unknown command"};
    }
}

Status SimulatedDrive::read_cd(s32 lba, u32 count, std::span<u8> to) {
    reads.push_back(lba);
    std::ranges::fill(to, 0);
    std::size_t at = 0;
    for (s32 block = lba; block < lba + static_cast<s32>(count); ++block) {
        if (block < 0 || block >= starts_.back())
            return Error{"beyond the disc"};
        // The last start not above the block is its track. With starts 0, 2 and 4, block 3 falls
        // in track index 1, one sector into audio_[0].
        const auto track = static_cast<std::size_t>(std::ranges::upper_bound(starts_, block) -
                                                    starts_.begin() - 1);
        const u32 size = track == 0 ? cd_data_sector_size : cd_raw_sector_size;
        const ByteView source = track == 0 ? ByteView(data_) : ByteView(audio_[track - 1]);
        const std::size_t offset = static_cast<std::size_t>(block - starts_[track]) * size;
        // A short buffer gets whole sectors only, and the read still succeeds.
        if (at + size > to.size())
            break;
        std::ranges::copy(source.subspan(offset, size), &to[at]);
        at += size;
    }
    return {};
}

void SimulatedDrive::read_toc(std::span<u8> to) const {
    std::ranges::fill(to, 0);
    const u32 descriptors = toc_.last - toc_.first + 2u;
    // The length leaves out its own two bytes: three tracks and the lead-out make 2 + 4 * 8 = 34.
    store_be<u16>(&to[0], static_cast<u16>(2 + descriptors * 8));
    to[2] = toc_.first;
    // Damage changes this number alone; the length and the descriptors still fit the real tracks.
    to[3] = toc_damaged ? 120 : toc_.last;
    for (u32 i = 0; i < descriptors; ++i) {
        u8* descriptor = &to[4 + i * 8];
        const CdTocEntry& entry = toc_.entries[i];
        descriptor[1] = entry.data ? 0x14 : 0x10;
        descriptor[2] = i + 1 == descriptors ? 0xAA : entry.number;
        descriptor[5] = entry.start.minute;
        descriptor[6] = entry.start.second;
        descriptor[7] = entry.start.frame;
    }
}

} // namespace kesh::test
