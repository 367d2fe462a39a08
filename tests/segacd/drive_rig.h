// What the tests of the CD drive, its controller and its discs share: a reset drive, the sub
// 68000's pending interrupts, and discs made to order.
#pragma once

#include <gtest/gtest.h>

#include "base/file.h"
#include "cpu/m68k/m68k.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/gate_array.h"
#include "support/id3.h"

namespace kesh::test {

// Whether the level is pending, and no longer so.
inline bool take_interrupt(SubInterrupt source) {
    u8& pending = m68k_sub_context.irq_state[0];
    const u32 bit = 1u << static_cast<u32>(source);
    const bool was = pending & bit;
    pending &= static_cast<u8>(~bit);
    return was;
}

// The user data of sector `lba` of a data track. Sector 0 starts as a Sega CD disc does.
Bytes data_sector(s32 lba);

// A data track of so many sectors, in 2048 or 2352-byte form.
Bytes data_track(s32 sectors, u32 sector_size = cd_data_sector_size);

// Raw audio sectors that tell where they come from.
Bytes audio_track(s32 sectors, u8 seed);

// A tone of 16-bit samples, at so many channels.
Bytes sine_wave(double seconds, u32 rate, u32 channels, double frequency);

// Encodes such samples with lame, at a constant 128 kbit/s, with its frame of information at the
// start unless that is left out.
enum class InfoFrame { kept, left_out };
Path encode_mp3(const Path& mp3, ByteView samples, u32 rate, u32 channels,
                InfoFrame info = InfoFrame::kept);

// The frequency of a channel of 44100 Hz 16-bit stereo, from its rising zero crossings.
double measured_frequency(ByteView samples, u32 channel);

// Gives the drive a PLAY command for this time.
inline void drive_play(Msf time) {
    segacd_cdd_command_regs = {3,
                               0,
                               static_cast<u8>(time.minute / 10),
                               static_cast<u8>(time.minute % 10),
                               static_cast<u8>(time.second / 10),
                               static_cast<u8>(time.second % 10),
                               static_cast<u8>(time.frame / 10),
                               static_cast<u8>(time.frame % 10)};
    cdd_process_command();
}

class DriveTest : public testing::Test {
protected:
    // Each test finds the drive as a start leaves it, whatever the test before it did.
    DriveTest() {
        cdimage_close();
        cdimage_source = DiscSource::single_image;
        cdimage_disc_present = false;
        cdd_toc = {};
        cdc_state = {};
        cdc_reset();
        cdd_reset();
        m68k_sub_context.irq_state[0] = 0;
        segacd_interrupt_mask = 0xFF;
    }
};

} // namespace kesh::test
