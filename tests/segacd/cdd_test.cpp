/*
 * Tests the CD drive's command protocol: ten nibbles in, ten nibbles out. The command helper fills
 * the command registers and has them processed, and status runs one tick with cdd_update before it
 * reads the reply, because a report reaches the status registers only then. Every call of status
 * therefore also moves a scanning drive on. The fixture starts with a disc of ten tracks present,
 * and the tests change the global drive state, the table or the disc-change hook from there.
 */
#include <string>

#include "segacd/disc/disc.h"
#include "segacd/drive_rig.h"
#include "segacd/segacd_hooks.h"

namespace kesh {
namespace {

// Ten tracks: data at 00:02:00, then audio every minute from 01:00:00, and the lead-out at
// 11:00:00.
CdToc ten_tracks() {
    CdToc toc;
    toc.first = 1;
    toc.last = 10;
    toc.entries[0] = {true, 1, {0, 2, 0}};
    // Entry i holds track i + 1 at minute i, so track 4 starts at 03:00:00. The last pass writes
    // the lead-out, numbered 11, at 10:00:00.
    for (u8 i = 1; i <= 10; ++i)
        toc.entries[i] = {false, static_cast<u8>(i + 1), {i, 0, 0}};
    return toc;
}

class Cdd : public test::DriveTest {
protected:
    Cdd() {
        cdimage_source = DiscSource::single_image;
        cdimage_disc_present = true;
        cdd_toc = ten_tracks();
    }

    // Nibbles from 0xFF8042 on; the checksum is not looked at.
    static void command(std::string_view nibbles) {
        // Digits that are not given become zero, so "A" alone sends A000000000.
        for (std::size_t i = 0; i < segacd_cdd_command_regs.size(); ++i)
            segacd_cdd_command_regs[i] =
                i < nibbles.size()
                    ? static_cast<u8>(std::stoi(std::string(1, nibbles[i]), nullptr, 16))
                    : 0;
        cdd_process_command();
    }

    // The status registers after the next tick, as hexadecimal digits.
    static std::string status() {
        cdd_update();
        std::string digits;
        for (const u8 nibble : segacd_cdd_status_regs)
            digits += "0123456789ABCDEF"[nibble & 0xF];
        return digits;
    }
};

TEST_F(Cdd, AReportWaitsForTheNextTick) {
    EXPECT_EQ(segacd_cdd_status_regs, (std::array<u8, 10>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF}));
    command("A");
    EXPECT_FALSE(test::take_interrupt(SubInterrupt::drive));
    EXPECT_EQ(segacd_cdd_status_regs[0], 0);
    // The last digit is a checksum, the inverted low nibble of the sum of the other nine: 4 + 1 +
    // 1 is 6, which gives 9.
    EXPECT_EQ(status(), "4000010109");
    EXPECT_TRUE(test::take_interrupt(SubInterrupt::drive));
    EXPECT_EQ(status(), "4000010109");
    EXPECT_FALSE(test::take_interrupt(SubInterrupt::drive)) << "only a command is answered";

    // With every interrupt masked, even a tick that answers a command raises none.
    segacd_interrupt_mask = 0;
    command("0");
    status();
    EXPECT_FALSE(test::take_interrupt(SubInterrupt::drive));
}

TEST_F(Cdd, ASeekReportsSeekingThenReady) {
    segacd_cdd_control = segacd_cdd_host_clock;
    // The digits after the command and a zero are minutes, seconds and frames. 00:02:00 is sector
    // 0, since the first 150 sectors belong to the lead-in.
    command("4000020000");
    EXPECT_EQ(status(), "200000000D");
    EXPECT_EQ(segacd_cdd_control & segacd_cdd_host_clock, 0);
    EXPECT_TRUE(segacd_cdd_control & segacd_cdd_data_track);
    EXPECT_EQ(cdd_position, 0);
    EXPECT_EQ(cdd_current_track, 1);
    command("0");
    EXPECT_EQ(status().substr(0, 2), "40");
    EXPECT_TRUE(cdd_tracks_used[0]);

    command("4003000000"); // track 4
    status();
    EXPECT_FALSE(segacd_cdd_control & segacd_cdd_data_track);
    // The array counts from zero, so track 4 is entry 3.
    EXPECT_TRUE(cdd_tracks_used[3]);
}

TEST_F(Cdd, TheTableOfContentsIsReported) {
    // The cases share this position and run in order. After the status and the report's code come
    // minutes, seconds and frames, so 03:12:05 reads as 031205, and less the track's start at
    // 03:00:00 as 001205. The last case depends on the one before it, whose words it repeats.
    cdd_position = 4500 * 3 + 75 * 12 + 5 - 150; // 03:12:05, in track 4
    const std::array<std::pair<const char*, const char*>, 9> cases{{
        {"2000000000", "400312050"}, // absolute position
        {"2001000000", "410012050"}, // relative to track 4's start
        {"2002000000", "420400000"}, // the current track
        {"2003000000", "431000000"}, // the lead-out
        {"2004000000", "440110000"}, // first and last
        {"2005000000", "450002801"}, // track 1, a data track, starts at 00:02:00
        {"2005030000", "450200003"}, // and track 3 at 02:00:00
        {"2005990000", "450900000"}, // a track beyond the last is the last
        {"2007000000", "4F0900000"}, // no such report: the words stay
    }};
    for (const auto& [nibbles, expected] : cases) {
        command(nibbles);
        const std::string report = status();
        // The checksum is left out of the comparison.
        EXPECT_EQ(report.substr(0, 9), expected) << nibbles;
        // A data track's start has 8 added to its frame's tens.
        if (std::string_view(nibbles) == "2005000000") {
            EXPECT_EQ(segacd_cdd_status_regs[6], 8);
        }
    }
    // The request for track 99 was cut to 10, while the current track still follows from the
    // position.
    EXPECT_EQ(cdd_requested_track, 10);
    EXPECT_EQ(cdd_current_track, 4);
}

TEST_F(Cdd, ScanningMovesTenSectorsATick) {
    command("4000020500"); // LBA 375
    status();
    command("8");
    EXPECT_EQ(status().substr(0, 4), "3201");
    // The seek to 00:02:05 put the drive on sector 5, and one tick adds ten.
    EXPECT_EQ(cdd_position, 15);
    command("9");
    // Seventeen ticks of ten would cover the 165 sectors back to -150; the rest show that the
    // drive stays there.
    for (int tick = 0; tick < 60; ++tick)
        cdd_update();
    EXPECT_EQ(cdd_position, -150) << "rewinding stops at the lead-in";
}

TEST_F(Cdd, AnOpenTrayAnswersEveryCommand) {
    // A hook that returns false stands for a user who picks no disc.
    segacd_hooks.change_disc = [] { return false; };
    command("D");
    EXPECT_EQ(status().substr(0, 1), "E");
    command("0");
    EXPECT_EQ(status().substr(0, 1), "5") << "the tray has stopped moving";
    EXPECT_EQ(cdd_state, CddState::tray_open);
    for (const char* nibbles : {"1", "2", "3000200", "4000200", "6", "7", "8", "A", "D"}) {
        command(nibbles);
        EXPECT_EQ(status(), "500000000A") << nibbles;
    }
    EXPECT_FALSE(cdimage_disc_present);

    command("C");
    EXPECT_EQ(cdd_state, CddState::tray_open) << "no disc was chosen";
    // The replacement hook both marks a disc as present and returns true, and the same close
    // command now leaves the tray shut.
    segacd_hooks.change_disc = [] {
        cdimage_disc_present = true;
        return true;
    };
    command("C");
    EXPECT_EQ(cdd_state, CddState::stopped);
}

TEST_F(Cdd, WithoutADiscCommandsReportNoDisc) {
    cdimage_disc_present = false;
    for (const char* nibbles : {"3000200", "4000200", "6", "7", "8", "A"}) {
        command(nibbles);
        EXPECT_EQ(status(), "000000000F") << nibbles;
    }
    // The first and last track come from cdd_toc, which the missing disc leaves in place; only the
    // leading status digit turns to 0.
    command("2004");
    EXPECT_EQ(status().substr(0, 9), "040110000") << "the table is reported all the same";
    command("1");
    EXPECT_EQ(cdd_state, CddState::no_disc);
}

TEST_F(Cdd, OtherCommandsReportTheState) {
    for (const u8 code : {5, 11, 14, 0x10}) {
        // The registers are set directly because 0x10 is more than the single hexadecimal digit
        // that the command helper can pass.
        segacd_cdd_command_regs = {code};
        cdd_process_command();
        EXPECT_EQ(status(), "400000000B") << int{code};
    }
    command("A");
    EXPECT_EQ(status(), "4000010109");
    command("6");
    EXPECT_EQ(status(), "400000000B");
    EXPECT_FALSE(cdd_reading);
}

} // namespace
} // namespace kesh
