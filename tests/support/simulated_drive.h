// A CD drive of the host that answers the SCSI commands of the real-drive layer from memory, in
// place of SG_IO. It holds a data track and any number of audio tracks, one after the other.
#pragma once

#include <vector>

#include "segacd/disc/real_drive.h"

namespace kesh::test {

class SimulatedDrive {
public:
    // `data` is 2048-byte sectors; each audio track 2352-byte ones. The drive appears as device 0
    // until the object goes.
    explicit SimulatedDrive(Bytes data, std::vector<Bytes> audio = {});
    SimulatedDrive(const SimulatedDrive&) = delete;
    SimulatedDrive& operator=(const SimulatedDrive&) = delete;
    ~SimulatedDrive();

    const CdToc& toc() const { return toc_; }

    bool tray_open = false;
    bool disc_present = true;
    bool reads_fail = false;
    bool toc_damaged = false;
    std::vector<u8> opcodes; // of every command, in order
    std::vector<s32> reads;  // the first block of each READ CD

    Status answer(u32 device, ByteView command, std::span<u8> to);

private:
    Status read_cd(s32 lba, u32 count, std::span<u8> to);
    void read_toc(std::span<u8> to) const;

    Bytes data_;
    std::vector<Bytes> audio_;
    CdToc toc_;
    std::vector<s32> starts_; // the LBA of each track and of the lead-out
    RealDriveTransport before_;
};

} // namespace kesh::test
