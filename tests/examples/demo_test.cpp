// What the demo promises to the tests and benchmarks that stand on it.

#include <gtest/gtest.h>
#include <zlib.h>

#include "demo/demo_ram.h"
#include "machine/frame.h"
#include "machine/vdp/screen.h"
#include "machine/vdp/sprite_list.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "support/files.h"
#include "support/machine.h"
#include "support/picture.h"

namespace kesh {
namespace {

using namespace test;

class Demo : public testing::Test {
protected:
    Demo() { start_genesis(fixture("demo.bin")); }
};

TEST_F(Demo, CountsFramesAndObeysBothPadsFromTheFirstFrameOn) {
    hold_buttons({PadButton::right, PadButton::up});
    // The 1 picks the second pad, whose buttons are read back at `demo_pad2_address`.
    hold_buttons({PadButton::start, PadButton::b}, 1);
    for (u32 frame = 1; frame <= 10; ++frame) {
        run_frames(1);
        EXPECT_EQ(ram_long(demo_frame_count_address), frame);
        // Already after frame 1 the player stands one `demo_player_speed` from its start, so a pad
        // read one frame late would fail here.
        EXPECT_EQ(ram_word(demo_player_x_address), demo_player_start_x + frame * demo_player_speed);
        EXPECT_EQ(ram_word(demo_pad2_address), demo_button_start | demo_button_b);
    }
    // After 10 + 120 frames with Right and Up held, the player has stopped at its limits,
    // `demo_player_max_x` and 0.
    run_frames(120, Drawing::undrawn);
    EXPECT_EQ(video_lag_count, 0u);
    EXPECT_EQ(ram_word(demo_player_y_address), 0);
    EXPECT_EQ(vdp_sprite_list[0].x, demo_player_max_x);
    // This is an index, so 79 means a list of 80 sprites.
    EXPECT_EQ(vdp_sprite_last, 79);
}

TEST_F(Demo, LooksAsItShould) {
    run_frames(72);
    // The buffer's rows are wider than the picture: it starts at `vdp_screen_left`, and the pitch
    // leads from row to row.
    const Picture picture(&vdp_screen32[vdp_screen_left], 320, 224, vdp_screen_pitch);
    const auto* bytes = reinterpret_cast<const Bytef*>(picture.pixels.data());
    // The checksum covers the raw 32-bit pixels, so one changed colour bit fails it. The picture
    // is saved on failure alone, as gtest evaluates the streamed part only then.
    EXPECT_EQ(crc32(0, bytes, picture.pixels.size() * sizeof(u32)), 0xFF65678Du)
        << save_picture(picture, "actual");
}

TEST_F(Demo, PlaysOnEveryChannel) {
    std::array<bool, 4> psg_heard{};
    for (int frame = 0; frame < 150; ++frame) {
        run_frames(1, Drawing::undrawn);
        // A channel counts as heard if its volume was nonzero after at least one of the 150
        // frames. The YM2612 channels below are looked at once, after the last.
        for (int channel = 0; channel < 4; ++channel)
            psg_heard[channel] |= psg_state.volumes[channel] != 0;
    }
    EXPECT_EQ(psg_heard, (std::array{true, true, true, true}));
    for (const YM2612Channel& channel : ym2612_chip.channels)
        EXPECT_NE(channel.out, 0);
}

} // namespace
} // namespace kesh
