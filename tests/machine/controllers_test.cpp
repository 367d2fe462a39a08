/*
 * Polls the pads as a game does, writing the select lines to a port's data register and reading
 * the reply, in which a held button is a 0 bit. Three-button pads answer to the last write alone,
 * but six-button pads and adapters step through a sequence as the lines change, so there the order
 * and number of writes decide each reply.
 */
#include <gmock/gmock.h>

#include "machine/bus_main.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "support/machine.h"

namespace kesh {
namespace {

using enum PadButton;
using test::hold_buttons;
using testing::ElementsAre;

constexpr u32 port1 = 0xA10003;
constexpr u32 port2 = 0xA10005;
constexpr u32 six_buttons = pad_type_six_button;
constexpr u32 adapter = pad_type_teamplayer;

// Writes each value to the port, and reads the reply to it.
Bytes replies(u32 port, const Bytes& values) {
    Bytes result;
    for (const u8 value : values) {
        bus_main_write_byte(port, value);
        result.push_back(bus_main_read_byte(port));
    }
    return result;
}

// The nibbles of an adapter's sequence, with TH low and TR toggling.
Bytes nibbles(u32 port, int count) {
    Bytes result;
    // An even count ends with TR low, so that a following call goes on with a fresh edge. The
    // adapter answers TR in bits 4 and 5, as 0x30 or 0x00.
    for (int step = 0; step < count; ++step) {
        const bool tr = step % 2 == 0;
        const u8 reply = replies(port, {static_cast<u8>(tr ? 0x20 : 0x00)}).front();
        EXPECT_EQ(reply & 0xF0, tr ? 0x30 : 0x00) << "handshake of step " << step;
        result.push_back(reply & 0x0F);
    }
    return result;
}

class Controllers : public testing::Test {
protected:
    Controllers() { test::start_genesis(test::idle_rom()); }

    // Set before the constructor's body runs, so the machine starts with blank controllers.
    test::Override<ControllerBlock> plain_pads_{io_controllers, {}};
};

TEST_F(Controllers, EachButtonOfAThreeButtonPadHasItsBit) {
    // Bit 6 repeats TH. With TH low, the bits of left and right read as 0 whatever is held, so
    // idle is 0x33, and A and start take the places of B and C: A gives 0x33 - 0x10 = 0x23.
    const struct {
        PadButton button;
        u8 th_high, th_low;
    } cases[] = {{up, 0x7E, 0x32},   {down, 0x7D, 0x31}, {left, 0x7B, 0x33}, {right, 0x77, 0x33},
                 {b, 0x6F, 0x33},    {c, 0x5F, 0x33},    {a, 0x7F, 0x23},    {start, 0x7F, 0x13},
                 {mode, 0x7F, 0x33}, {x, 0x7F, 0x33}};
    for (const auto& [button, th_high, th_low] : cases) {
        hold_buttons({button}, 1);
        EXPECT_THAT(replies(port2, {0x40, 0x00}), ElementsAre(th_high, th_low));
        EXPECT_THAT(replies(port1, {0x40, 0x00}), ElementsAre(0x7F, 0x33));
    }
}

TEST_F(Controllers, SixButtonPadGoesThroughFourPhases) {
    io_pad(0).type = six_buttons;
    // The second low TH clears the lower nibble, which marks a six-button pad. The high one after
    // it shows the extra buttons there: 0x7F less 0x20 for C, 4 for X and 1 for Z is 0x5A.
    hold_buttons({up, a, c, x, z});
    EXPECT_THAT(replies(port1, {0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00}),
                ElementsAre(0x5E, 0x22, 0x5E, 0x20, 0x5A, 0x2F, 0x5E, 0x22));
}

TEST_F(Controllers, PhaseIsLostAfter27LinesOrABusRequest) {
    io_pad(0).type = six_buttons;
    // Leaves the pad at its second low TH, where the lower nibble is 0; losing the phase brings
    // back 0x33.
    replies(port1, {0x40, 0x00, 0x40, 0x00});
    for (int line = 0; line < 26; ++line)
        io_phase_timeout();
    EXPECT_EQ(bus_main_read_byte(port1), 0x30);
    io_phase_timeout();
    EXPECT_EQ(bus_main_read_byte(port1), 0x33);

    EXPECT_EQ(replies(port1, {0x40, 0x00, 0x40, 0x00}).back(), 0x30);
    bus_main_write_byte(0xA11100, 1);
    EXPECT_EQ(bus_main_read_byte(port1), 0x33);

    replies(port1, {0x40, 0x00, 0x40, 0x00});
    test::run_frames(1);
    EXPECT_EQ(bus_main_read_byte(port1), 0x33);
}

TEST_F(Controllers, AdapterSendsTypesAndThenTheButtonsOfItsOwnFourPads) {
    io_pad(0).type = io_pad(1).type = adapter;
    io_pad(5).type = io_pad(7).type = six_buttons;
    hold_buttons({start, up}, 0);
    hold_buttons({right}, 1);
    hold_buttons({b, mode}, 5);
    hold_buttons({down, a}, 6);
    hold_buttons({z}, 7);

    // The greeting follows the timeout that has passed since the lines were last raised.
    bus_main_write_byte(port2, 0x60);
    test::run_frames(1);
    EXPECT_EQ(bus_main_read_byte(port2), 0x73);
    // After three nibbles come the types of pads 1, 5, 6 and 7, with 1 for six buttons. Then each
    // sends two nibbles of buttons, or three if it has six: pad 5 sends 0xF, 0xE for B and 0x7 for
    // mode. Pad 0 is on the other port and must not show up.
    const Bytes sequence{0xF, 0,   0,   0,   1,   0,   1,   0x7, 0xF, 0xF, 0xE,
                         0x7, 0xD, 0xB, 0xF, 0xF, 0xE, 0xF, 0xF, 0xF, 0xF, 0xF};
    EXPECT_EQ(nibbles(port2, sequence.size()), sequence);

    // Sixteen rising edges later it starts over, here with nothing left of the longer pads.
    nibbles(port2, 32 - sequence.size());
    io_pad(5).type = io_pad(7).type = 0;
    EXPECT_THAT(nibbles(port2, 17), ElementsAre(0xF, 0, 0, 0, 0, 0, 0, 0x7, 0xF, 0xF, 0xE, 0xD, 0xB,
                                                0xF, 0xF, 0xF, 0xF));
}

TEST_F(Controllers, Port2SelectsAmongTheFourPadsOfPort1) {
    io_pad(0).type = adapter;
    io_pad(4).type = six_buttons;
    hold_buttons({up}, 0);
    hold_buttons({down}, 2);
    hold_buttons({left}, 3);
    hold_buttons({right, y}, 4);

    const std::pair<u8, u8> cases[] = {
        {0x0C, 0x7E}, {0x1C, 0x7D}, {0x2C, 0x7B}, {0x4C, 0x70}, {0x3C, 0x77}};
    for (const auto& [selection, reply] : cases) {
        bus_main_write_byte(port2, selection);
        EXPECT_EQ(replies(port1, {0x00, 0x40}).back(), reply);
    }
    // Counting the pair in the loop, this ends on TH's third rise since the selection, so the
    // extra buttons show and Y gives 0x7F - 2.
    EXPECT_EQ(replies(port1, {0x00, 0x40, 0x00, 0x40}).back(), 0x7D);
    bus_main_write_byte(port2, 0x3C);
    EXPECT_EQ(bus_main_read_byte(port1), 0x77) << "a selection restarts the phase";
}

TEST_F(Controllers, OnlyReadingADataRegisterEndsTheLag) {
    io_lag_flag = true;
    bus_main_write_byte(port1, 0x40);
    bus_main_read_byte(0xA10009);
    EXPECT_TRUE(io_lag_flag);
    EXPECT_EQ(bus_main_read_word(0xA10004), 0x0033);
    EXPECT_FALSE(io_lag_flag);
}

} // namespace
} // namespace kesh
