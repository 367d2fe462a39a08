/*
 * Runs netplay input both ways between the pads and the shared byte buffer, then drives whole
 * frames through an exchange function. Keys are packed as active-low bits, two bytes a player, and
 * unpacked to the pads that the pad types call for. The last case lets the exchange itself end the
 * game and checks that frames stop with it.
 */
#include <gmock/gmock.h>

#include "host/netplay_client.h"
#include "platform/frames/netplay_frames.h"
#include "platform/input/netplay_input.h"
#include "platform/metronome.h"

namespace kesh {
namespace {

using enum PadButton;
using test::button_bits;
using test::Override;

class NetplayFrames : public MetronomeTest {
protected:
    Override<ControllerBlock> controllers{io_controllers, {}};
    // The table is overridden with its own value, so a test can put its function in one entry and
    // leave the others as they were.
    Override<NetplayEntryPoints> entry{netplay_entry, netplay_entry};
};

TEST_F(NetplayFrames, PackThePlayersKeysWithTheFirstOfOppositeDirectionsWinning) {
    const struct {
        std::initializer_list<PadButton> keys;
        u32 pad_type;
        u8 main, extra;
    } cases[] = {
        {{}, 0, 0xFF, 0xA7},
        {{up, down, left, right}, 0, 0xF5, 0xA7},
        {{down, right, start, a, b, c}, 0, 0x0A, 0xA7},
        {{x, mode}, 0, 0xFF, 0xA7}, // a three-button pad sends none of these
        {{x, mode}, pad_type_six_button, 0xFF, 0xA3},
        {{z, y}, pad_type_six_button, 0xFF, 0xAC},
    };
    // 0xA7 has bit 3 clear beforehand. Z and Y on a six-button pad turn it into 0xAC: bits 0 and 1
    // are cleared, and bit 3 is set because Mode isn't held.
    for (const auto& [keys, type, main, extra] : cases) {
        io_pad(0).type = type;
        netplay_input_buffer[1] = 0xA7;
        hold_pad_keys(keys);
        input_pack_netplay_input();
        EXPECT_EQ(netplay_input_buffer[0], main) << type;
        // Its other bits are left as they were.
        EXPECT_EQ(netplay_input_buffer[1], extra) << type;
    }
}

TEST_F(NetplayFrames, GiveEachPlayersBytesToTheirPad) {
    netplay_input_buffer = {0x7F, 0xF7, 0xBF, 0xFB, 0xFE, 0xFF, 0xF7, 0xFE};
    io_pad(0).type = pad_type_six_button | pad_type_teamplayer;
    io_pad(4).type = pad_type_six_button;
    io_pad(1).held = button_bits({c});
    // With a team adapter on pad 0, players 1 to 4 go to pads 0, 2, 3 and 4. Pad 1 is passed over
    // and keeps its C.
    input_set_pads_from_netplay(4);
    EXPECT_EQ(io_pad(0).held, button_bits({start, mode}));
    EXPECT_EQ(io_pad(2).held, button_bits({a})); // three buttons: its X isn't taken
    EXPECT_EQ(io_pad(3).held, button_bits({right}));
    EXPECT_EQ(io_pad(4).held, button_bits({up, z}));
    EXPECT_EQ(io_pad(1).held, button_bits({c}));

    // With two players the second pair of bytes goes to pad 1, although pad 0 still has the
    // adapter's type.
    input_set_pads_from_netplay(2);
    EXPECT_EQ(io_pad(1).held, button_bits({a}));
}

// The exchange gives player 2 Right, whatever player 1 holds, until it says the game is over.
int frames_exchanged = 0;
int exchange(void* values, int size) {
    EXPECT_EQ(size, 2);
    auto* const bytes = static_cast<u8*>(values);
    // Calls 1 to 20 each yield a frame and call 21 ends the game, hence 20 frames but 21
    // exchanges.
    if (++frames_exchanged > 20)
        return -1;
    bytes[2] = static_cast<u8>(~0x01);
    bytes[3] = 0xFF;
    return 4;
}

TEST_F(NetplayFrames, RunWithTheExchangedInputUntilTheExchangeEnds) {
    netplay_entry.kailleraModifyPlayValues = exchange;
    netplay_reset_exchange();
    video_restart_pacing();
    hold_pad_keys({a});
    while (netplay_exchange_state != -1) {
        host.clock.sleep(50);
        netplay_run_frames(1, 2);
    }
    EXPECT_EQ(video_frame_count, 20U);
    EXPECT_EQ(frames_exchanged, 21);
    EXPECT_EQ(logged_pad(20), logged_a);
    EXPECT_EQ(io_pad(1).held, button_bits({right}));
    // Not every frame is drawn: a pass runs as many as have fallen due, at most 6.
    EXPECT_LT(drawn_frames.size(), 20U);

    host.clock.sleep(1000);
    netplay_run_frames(1, 2);
    EXPECT_EQ(video_frame_count, 20U);
    EXPECT_EQ(frames_exchanged, 21);
}

} // namespace
} // namespace kesh
