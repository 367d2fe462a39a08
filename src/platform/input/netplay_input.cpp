/*
 * Packs the local player's held keys into the netplay buffer, and sets the emulated pads from that
 * buffer. Both ways use the same two bit tables, so a button keeps its place going in and coming
 * out. Packing doesn't touch the pads, so the exchange belongs between the two calls.
 */
#include "platform/input/netplay_input.h"

#include "platform/input/input.h"
#include "platform/input/pads.h"

namespace kesh {

namespace {

using enum PadButton;

struct ByteBit {
    int bit;
    PadButton button;
};

constexpr ByteBit main_bits[] = {{7, start}, {6, a},    {5, b},    {4, c},
                                 {3, up},    {2, down}, {1, left}, {0, right}};
constexpr ByteBit extra_bits[] = {{3, mode}, {2, x}, {1, y}, {0, z}};
constexpr u8 extra_mask = 0x0F;

bool held(u16 keys, PadButton button) {
    return (keys >> static_cast<int>(button) & 1) != 0;
}

template <std::size_t count>
u8 pack(const ByteBit (&bits)[count], u16 keys) {
    // Every button starts as released, and a held one clears its bit: Start and Right clear bits 7
    // and 0, which gives 0x7E.
    u8 byte = 0xFF;
    for (const auto& [bit, button] : bits) {
        if (held(keys, button))
            byte &= static_cast<u8>(~(1 << bit));
    }
    return byte;
}

template <std::size_t count>
void unpack(const ByteBit (&bits)[count], u8 byte, Pad& pad) {
    for (const auto& [bit, button] : bits)
        pad.set_pressed(button, (byte >> bit & 1) == 0);
}

void set_pad(Pad& pad, const u8* bytes) {
    unpack(main_bits, bytes[0], pad);
    if (pad.six_button())
        unpack(extra_bits, bytes[1], pad);
}

constexpr u16 button_bit(PadButton button) {
    return static_cast<u16>(1 << static_cast<int>(button));
}

} // namespace

void input_pack_netplay_input() {
    input_poll();
    u16 keys = input_held_buttons(0);
    // Of two opposite directions the first of each pair wins.
    for (const auto& [first, second] : {std::pair(up, down), std::pair(left, right)}) {
        if (held(keys, first))
            keys &= static_cast<u16>(~button_bit(second));
    }
    netplay_input_buffer[0] = pack(main_bits, keys);
    if (io_pad(0).six_button()) {
        // pack leaves the upper four bits set, so the masks take just the button bits from it and
        // keep the upper half of the old byte.
        netplay_input_buffer[1] = static_cast<u8>((netplay_input_buffer[1] & ~extra_mask) |
                                                  (pack(extra_bits, keys) & extra_mask));
    }
}

// The bytes of player index n start at 2 * n. With more than two players, index 3 has bytes 6 and
// 7, which go to pad 4.
void input_set_pads_from_netplay(int players) {
    set_pad(io_pad(0), &netplay_input_buffer[0]);
    if (players <= 2) {
        set_pad(io_pad(1), &netplay_input_buffer[2]);
        return;
    }
    // The pads 1-B, 1-C and 1-D of the adapter.
    for (int other = 1; other < netplay_max_players; ++other)
        set_pad(io_pad(other + 1), &netplay_input_buffer[2 * other]);
}

} // namespace kesh
