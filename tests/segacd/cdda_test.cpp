/*
 * Tests the path of CD audio from raw sectors to the mixed frame. cdda_resample converts a sector
 * to the output rate and appends it at the ring's write position; cdda_mix takes a frame from the
 * read position, scales it by the volume and adds it to the accumulators. The distance between the
 * two positions decides whether the reader goes on or jumps. Ring, volume and rate are global, so
 * tests that change the settings put them back.
 */
#include "base/byte_order.h"
#include "segacd/cdda.h"
#include "segacd/drive_rig.h"

namespace kesh {
namespace {

class Cdda : public test::DriveTest {
protected:
    Cdda() {
        cdda_ring = {};
        cdd_reading = true;
        segacd_cdd_control = 0;
    }

    ~Cdda() override { sound_rate = sound_reference_rate; }

    // Left sample k is k, and the right one its negative.
    static CdSector ramp() {
        CdSector sector{};
        // A raw sector holds 588 stereo samples of 4 bytes, left before right, each a
        // little-endian 16-bit value.
        for (u32 k = 0; k < cd_raw_sector_size / 4; ++k) {
            store_le<u16>(&sector[4 * k], static_cast<u16>(k));
            store_le<u16>(&sector[4 * k + 2], static_cast<u16>(-static_cast<s32>(k)));
        }
        return sector;
    }

    // Mixes a frame of 735 samples that is all zero to begin with.
    static std::pair<SoundAccumulator, SoundAccumulator> mix() {
        std::pair<SoundAccumulator, SoundAccumulator> frame{};
        // The mixer takes the frame's length from this global, so it is set before the call.
        sound_frame_samples = 735;
        cdda_mix({frame.first.data(), frame.second.data()});
        return frame;
    }
};

TEST_F(Cdda, ASectorFillsTheRingAtTheOutputRate) {
    sound_rate = 22050;
    cdda_resample(ramp());
    // 22050 Hz is half the disc's 44100, so the 588 samples become 294 and output sample j is
    // input sample 2j.
    EXPECT_EQ(cdda_ring.write_position, cdda_ring_lead + 294);
    for (u32 j = 0; j < 294; ++j) {
        ASSERT_EQ(cdda_ring.left[cdda_ring_lead + j], static_cast<s16>(2 * j)) << j;
        ASSERT_EQ(cdda_ring.right[cdda_ring_lead + j], static_cast<s16>(-2 * static_cast<int>(j)));
    }
}

TEST_F(Cdda, AStartedTrackEmptiesTheRing) {
    cdda_ring.left.fill(5);
    cdda_ring.read_position = 100;
    cdda_ring.restart = true;
    EXPECT_EQ(mix().first[0], 0) << "nothing is mixed until the track's first sector";
    cdda_resample(ramp());
    EXPECT_FALSE(cdda_ring.restart);
    // The reader was still at 100 when the sector came, so the silent mix did not move it. The new
    // track starts a full lead ahead of it, and the old samples in between are cleared.
    EXPECT_EQ(cdda_ring.write_position, 100 + cdda_ring_lead + 588);
    EXPECT_EQ(cdda_ring.left[100], 0);
}

TEST_F(Cdda, TheReaderJumpsWhenTheWriterIsTooNearOrTooFar) {
    // The ring has 4096 samples, and distances from 500 to 3500 are left alone. At 450 the reader
    // goes back to 2096 and then plays 735 samples, ending at 2831; at 3550 it goes forward to
    // 2000 and ends at 2735.
    const std::array<std::pair<u32, u32>, 6> cases{{
        {450, (4096 - 2000 + 735) % 4096}, // too near: back 2000
        {499, (4096 - 2000 + 735) % 4096},
        {3550, 2000 + 735}, // too far: forward 2000
        {3600, 2000 + 735},
        {500, 735},
        {3500, 735},
    }};
    for (const auto& [lead, read_after] : cases) {
        cdda_ring.read_position = 0;
        cdda_ring.write_position = lead;
        mix();
        EXPECT_EQ(cdda_ring.read_position, read_after) << lead;
    }
}

TEST_F(Cdda, VolumeAndTheSettingScaleTheMix) {
    cdda_ring.left.fill(1000);
    cdda_ring.right.fill(-1000);
    cdda_ring.write_position = 1500;
    cdda_volume = 128;
    auto [left, right] = mix();
    // 256 is unity, so a volume of 128 turns 1000 into 500.
    EXPECT_EQ(left[0], 500);
    EXPECT_EQ(right[734], -500);
    EXPECT_EQ(left[735], 0);
    // The ring keeps what it played at that volume, so the same samples played again are halved
    // again.
    EXPECT_EQ(cdda_ring.left[0], 500);
    EXPECT_EQ(cdda_ring.right[734], -500);
    EXPECT_EQ(cdda_ring.left[735], 1000);
    cdda_ring.read_position = 0;
    EXPECT_EQ(mix().second[0], -250);

    cdda_enabled = false;
    // The reader stands at 735, which is 765 behind the writer, so no jump disturbs the sum below.
    const u32 before = cdda_ring.read_position;
    EXPECT_EQ(mix().first[0], 0);
    EXPECT_EQ(cdda_ring.read_position, before + 735) << "the ring runs on in time";
    cdda_enabled = true;

    segacd_cdd_control = segacd_cdd_data_track;
    EXPECT_EQ(mix().first[0], 0);
    segacd_cdd_control = 0;
    cdd_reading = false;
    EXPECT_EQ(mix().first[0], 0);
    cdd_reading = true;
    cdda_volume = sound_unity_volume;
}

TEST_F(Cdda, SamplesPlayedOverAndOverAtFullVolumeStayBounded) {
    // No sector comes, so the reader keeps jumping back over the same samples.
    cdda_ring.left.fill(32767);
    cdda_ring.right.fill(-32768);
    cdda_ring.write_position = 1000;
    cdda_volume = 511;
    // This is 65406, more than 16 bits can hold with a sign, so the ring has to keep wider
    // samples.
    EXPECT_EQ(mix().first[0], 32767 * 511 / 256) << "one pass at full volume";
    std::pair<SoundAccumulator, SoundAccumulator> frame;
    // Each pass over a sample nearly doubles it, so about ten reach the limit of 1 << 24. The
    // reader's jumps spread the passes over the ring, hence the hundred frames.
    for (int pass = 0; pass < 100; ++pass)
        frame = mix();
    EXPECT_EQ(frame.first[0], 1 << 24);
    EXPECT_EQ(frame.second[0], -(1 << 24));
    cdda_volume = sound_unity_volume;
}

} // namespace
} // namespace kesh
