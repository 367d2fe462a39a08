/*
 * Drives the emulated CD drive from a simulated physical one and checks both ends. The fixture
 * gives that drive a data track and an audio track; opening it fills the disc image globals and
 * the table of contents. After a play command, repeated `cdd_update` calls carry sectors to
 * `cdc_buffer` or `cdda_ring`. What reached the hardware shows in `drive_.opcodes` and
 * `drive_.reads`, and failures or disc changes come back through `segacd_hooks`.
 */
#include <algorithm>

#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/drive_rig.h"
#include "segacd/segacd_hooks.h"
#include "support/machine.h"
#include "support/simulated_drive.h"

namespace kesh {
namespace {

constexpr s32 data_sectors = 300;

class RealDrive : public test::DriveTest {
protected:
    // The member is built before the body runs, so `real_drive_init` already has a drive to find.
    RealDrive() : drive_(test::data_track(data_sectors), {test::audio_track(200, 3)}) {
        real_drive_init();
    }

    // This body runs before `drive_` is destroyed, so the shutdown still has a drive to talk to.
    // Clearing the hooks keeps one test's callbacks out of the next.
    ~RealDrive() override {
        real_drive_end();
        segacd_hooks = {};
    }

    test::SimulatedDrive drive_;
};

TEST_F(RealDrive, TheDriveIsFoundAndItsDiscRead) {
    EXPECT_EQ(real_drive_names(), std::vector<std::string>{"KESH    SIMULATED DRIVE 1.00"});
    ASSERT_TRUE(cdimage_open_real_drive());
    EXPECT_EQ(cdimage_source, DiscSource::real_drive);
    EXPECT_TRUE(cdimage_disc_present);
    EXPECT_EQ(cdd_toc, drive_.toc());
    EXPECT_TRUE(
        std::ranges::equal(cdimage_header, ByteView(test::data_sector(0)).subspan(0x100, 512)));
    EXPECT_EQ(drive_.opcodes.back(), 0x1E) << "the tray is locked";

    drive_.disc_present = false;
    ASSERT_TRUE(cdimage_open_real_drive()) << "an empty drive is no error";
    EXPECT_FALSE(cdimage_disc_present);
}

TEST_F(RealDrive, ADriveThatIsNotThereIsNeverSentAnything) {
    const test::Override selected(real_drive_selected, 3);
    // Drops the commands that setup sent, so that the last check covers only the calls below. The
    // selection counts from zero, hence drive 4 in the message.
    drive_.opcodes.clear();
    const Status opened = cdimage_open_real_drive();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "There is no CD drive 4.");
    real_drive_seek(100);
    EXPECT_FALSE(real_drive_open_tray());
    EXPECT_TRUE(drive_.opcodes.empty());
}

TEST_F(RealDrive, ADamagedTableOfContentsIsRefused) {
    drive_.toc_damaged = true;
    const Status opened = cdimage_open_real_drive();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("damaged"), std::string::npos);
}

TEST_F(RealDrive, PlayingKeepsAFewSectorsAhead) {
    ASSERT_TRUE(cdimage_open_real_drive());
    drive_.reads.clear();
    cdc_state.ctrl[0] = 0x84; // DECEN, WRRQ
    test::drive_play({0, 2, 0});
    u32 most = 0;
    for (int tick = 0; tick < 60; ++tick) {
        // The position before a tick names the sector which that tick delivers; its 2048 data
        // bytes start four bytes after `pt`.
        const s32 before = cdd_position;
        cdd_update();
        most = std::max(most, real_drive_buffered);
        if (cdd_position != before) {
            ASSERT_TRUE(std::ranges::equal(ByteView(&cdc_buffer[cdc_state.pt + 4], 2048),
                                           test::data_sector(before)))
                << before;
        }
    }
    // Play starts at sector 0 and 60 ticks end at 55, so five ticks pass without moving it.
    EXPECT_EQ(cdd_position, 60 - 5);
    EXPECT_LE(most, real_drive_most_buffered);
    EXPECT_GE(most, 7u);
    // Reads follow one another in steps of four sectors, so a sector skipped or fetched twice
    // would show as another difference.
    for (std::size_t i = 1; i < drive_.reads.size(); ++i)
        EXPECT_EQ(drive_.reads[i] - drive_.reads[i - 1], 4);
}

TEST_F(RealDrive, AudioTracksReachTheCdAudio) {
    ASSERT_TRUE(cdimage_open_real_drive());
    test::drive_play(drive_.toc().entries[1].start);
    EXPECT_FALSE(segacd_cdd_control & segacd_cdd_data_track);
    for (int tick = 0; tick < 8; ++tick)
        cdd_update();
    EXPECT_FALSE(cdda_ring.restart);
    EXPECT_NE(cdda_ring.write_position, cdda_ring_lead);
}

TEST_F(RealDrive, ReadsThatFailAreGivenUpAndReported) {
    ASSERT_TRUE(cdimage_open_real_drive());
    // Static, so that the hook's lambda can use it without a capture.
    static std::vector<std::string> reports;
    segacd_hooks.disc_failed = [](std::string_view text) { reports.emplace_back(text); };
    cdc_state.ctrl[0] = 0x84;
    test::drive_play({0, 2, 0});
    drive_.reads_fail = true;
    for (int tick = 0; tick < 20; ++tick)
        cdd_update();
    ASSERT_FALSE(reports.empty());
    // Sector 0 is reported with the two seconds that come before it on a disc.
    EXPECT_NE(reports[0].find("can't be read at 00:02:00"), std::string::npos) << reports[0];
    EXPECT_EQ(reports.size(), 1u) << "once, until a read works again";
    EXPECT_GT(cdd_position, 0) << "the game goes on";
}

TEST_F(RealDrive, TheTrayMovesAndTheDiscIsLoadedAgain) {
    ASSERT_TRUE(cdimage_open_real_drive());
    static int changes = 0;
    segacd_hooks.change_disc = [] {
        ++changes;
        return static_cast<bool>(cdimage_open_real_drive());
    };
    segacd_cdd_command_regs = {13};
    cdd_process_command();
    EXPECT_TRUE(drive_.tray_open);
    EXPECT_EQ(cdd_state, CddState::tray_open);
    EXPECT_FALSE(cdimage_disc_present);
    // Closing the tray calls `change_disc` once, which opens the drive again; the emulated drive
    // then rests instead of playing on.
    cdd_toggle_tray();
    EXPECT_FALSE(drive_.tray_open);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cdd_state, CddState::stopped);
}

} // namespace
} // namespace kesh
