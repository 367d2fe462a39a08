/*
 * Plays each game straight, then in one of the other ways, and requires the same bytes at the end.
 * Every game is paired with every case, and the state is compared along with the RAM unless the
 * case asks for RAM alone. The input depends only on the frame count, so two runs that reach a
 * frame by different paths get the same pads there. A separate test checks that the probe reacts
 * to sprites, timers and input, since a program that ignored them would match in any case.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "base/text.h"
#include "determinism/determinism.h"
#include "machine/frame.h"
#include "machine/vdp/vdp.h"
#include "support/files.h"

namespace kesh::test {

// Only what a movie can hold: the three-button pad of player 1.
void hold_input(u32 frames_done) {
    Pad& pad = io_pad(0);
    // Only one of left and right is set below, so the other must be cleared here. After 12 frames
    // the pad holds left and C: 12 % 16 is 11 or more, and 12 divides by 3 but not by 5.
    pad.held = 0;
    pad.set_pressed(frames_done % 16 < 11 ? PadButton::right : PadButton::left, true);
    pad.set_pressed(PadButton::down, frames_done % 7 < 3);
    pad.set_pressed(PadButton::a, frames_done % 5 == 0);
    pad.set_pressed(PadButton::c, frames_done % 3 == 0);
}

void play_to(u32 frame, Drawing drawing) {
    // Goes on from wherever a loaded state has put the count, and runs nothing if it is already
    // there.
    while (video_frame_count < frame) {
        hold_input(video_frame_count);
        run_frames(1, drawing);
    }
}

namespace {

testing::AssertionResult same_bytes(const Bytes& got, const Bytes& expected) {
    if (got == expected)
        return testing::AssertionSuccess();
    // If one is a prefix of the other, this is the length of the shorter.
    const auto offset = std::ranges::mismatch(got, expected).in1 - got.begin();
    return testing::AssertionFailure() << text_format("they first differ at 0x%tX", offset);
}

using Row = std::tuple<Game, Case>;
class Determinism : public testing::TestWithParam<Row> {};

TEST_P(Determinism, EndsAsTheStraightRun) {
    const auto& [game, way] = GetParam();
    game.start();
    play_to(run_length);
    const Bytes ram = game.ram();
    const Bytes state = game.save();

    way.play(game);

    // Bytes from different frames are not worth comparing, so the test stops here.
    ASSERT_EQ(video_frame_count, run_length);
    EXPECT_TRUE(same_bytes(game.ram(), ram));
    if (way.compare == Compare::ram_and_state) {
        EXPECT_TRUE(same_bytes(game.save(), state));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Determinism,
                         testing::Combine(testing::ValuesIn(determinism_games()),
                                          testing::ValuesIn(determinism_cases())),
                         [](const testing::TestParamInfo<Row>& row) {
                             return std::get<Game>(row.param).name + "_" +
                                    std::get<Case>(row.param).name;
                         });

// The table proves nothing unless the probe does see what it is meant to.
TEST(Probe, SeesSpritesTimersAndInput) {
    constexpr u32 digest = 0, status_seen = 4, timers_seen = 6, z80_passes = 7;

    start_genesis(fixture("probe.bin"));
    play_to(4);
    // Clear at frame 4 and set by the end, which shows that the flag is not simply stuck.
    EXPECT_EQ(ram_word(status_seen) & vdp_status_collision, 0);
    play_to(run_length);
    EXPECT_NE(ram_word(status_seen) & vdp_status_collision, 0);
    EXPECT_NE(ram_word(status_seen) & vdp_status_overflow, 0);
    EXPECT_EQ(ram_byte(timers_seen), 3);
    EXPECT_NE(ram_byte(z80_passes), 0);
    EXPECT_EQ(video_lag_count, run_length / 8);

    const u32 with_input = ram_long(digest);
    start_genesis(fixture("probe.bin"));
    // Without play_to the pads do not follow the pattern, so an equal digest would mean that input
    // has no effect.
    run_frames(run_length);
    EXPECT_NE(ram_long(digest), with_input);
}

} // namespace
} // namespace kesh::test
