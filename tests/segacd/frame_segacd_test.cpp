// The sub 68000 in the frames of the Sega CD, in either mode.
#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "segacd/system_segacd.h"
#include "support/files.h"
#include "support/segacd.h"

namespace kesh {
namespace {

// A count of the sub program takes 30 cycles, a line of the sub 68000 795.
constexpr int counts_per_line = 795 / 30;

class SubCpuInFrames : public testing::TestWithParam<bool> {
protected:
    test::Override<bool> synchro_{segacd_perfect_synchro, GetParam()};
};

// The BIOS asks for the sub 68000's bus in line 100 and gives it back in line 150. The line in
// which the bus went away still ends with the sub 68000's slice, and giving the bus back brings no
// slice before the next line begins.
TEST_P(SubCpuInFrames, FinishesTheLineInWhichItLosesItsBusAndCatchesUpOnNothing) {
    test::start_segacd(test::fixture("segacd_bus_request.bin"));
    test::run_frames(3);
    const int requested = test::ram_word(0x0000);
    const int while_away = test::ram_word(0x0002);
    const int given_back = test::ram_word(0x0004);
    const int after = test::ram_word(0x0006);
    ASSERT_GT(requested, 100 * counts_per_line) << "the sub program ran from line 0";

    EXPECT_EQ(given_back, while_away) << "nothing runs without the bus";
    if (!GetParam()) {
        // The main 68000's part of each line comes first, and then the sub 68000's whole line.
        EXPECT_GE(while_away - requested, counts_per_line);
        EXPECT_LE(while_away - requested, counts_per_line + 1);
        EXPECT_GE(after - given_back, counts_per_line);
        EXPECT_LE(after - given_back, counts_per_line + 1);
    } else {
        // In slices of 39 cycles beside the main 68000's 24, of which a few of the line come
        // before the main 68000 has read the count.
        constexpr int early_slices = 4;
        EXPECT_GE(while_away - requested, (795 - early_slices * 39) / 30);
        EXPECT_GE(after - given_back, counts_per_line);
        EXPECT_LE(after - given_back, (795 + early_slices * 39) / 30 + 1);
    }
}

// Its targets for the points before the end of a line then lie before the frame's start.
TEST_P(SubCpuInFrames, HeldInResetAllFrameRunsNothing) {
    test::start_segacd(Bytes(0x20000));
    const u32 pc = m68k_sub_context.pc;
    test::run_frames(2);
    EXPECT_EQ(m68k_sub_context.pc, pc);
}

INSTANTIATE_TEST_SUITE_P(Modes, SubCpuInFrames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "PerfectSynchro" : "Normal";
                         });

} // namespace
} // namespace kesh
