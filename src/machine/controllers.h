// The two controller ports: three-button and six-button pads, and the four-pad adapter.
// Replies are worked out from the types at each read, so a change of type needs no further step.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

enum class PadButton { up, down, left, right, start, mode, a, b, c, x, y, z };
constexpr int pad_button_count = 12;

// The bits of Pad::type.
constexpr u32 pad_type_six_button = 0x01;
constexpr u32 pad_type_teamplayer = 0x10; // on a port's own pad: the port has the adapter

struct Pad {
    u32 type = 0; // the settings "P1.Type" to "P2D.Type"
    u16 held = 0; // bit n: PadButton n is down

    bool six_button() const { return (type & pad_type_six_button) != 0; }
    bool pressed(PadButton button) const { return (held >> static_cast<int>(button) & 1) != 0; }

    void set_pressed(PadButton button, bool down) {
        const int bit = 1 << static_cast<int>(button);
        held = static_cast<u16>(down ? held | bit : held & ~bit);
    }
};

using TeamplayerPad = Pad;

struct PadPort {
    u8 data = 0; // as last written
    u16 control = 0;
    u8 phase = 0;              // rising edges of TH
    u8 teamplayer_counter = 0; // rising edges of TR
    u8 timeout = 0;            // lines since the last write
    Pad pad;

    bool has_teamplayer() const { return (pad.type & pad_type_teamplayer) != 0; }
};

struct ControllerBlock {
    std::array<PadPort, 2> ports;
    std::array<TeamplayerPad, 6> teamplayer_pads; // 1-B, 1-C, 1-D, 2-B, 2-C, 2-D
};

inline ControllerBlock io_controllers;

// Set by whoever begins a frame, cleared by every read of a port: still set, it marks a lag frame.
inline bool io_lag_flag = false;

// The players in the order of the settings: 1, 2, 1-B, 1-C, 1-D, 2-B, 2-C, 2-D.
constexpr int io_player_count = 8;

inline Pad& io_pad(int player) {
    return player < 2 ? io_controllers.ports[player].pad
                      : io_controllers.teamplayer_pads[player - 2];
}

// The data registers.
u8 io_read_port1();
u8 io_read_port2();
void io_write_port1(u8 value);
void io_write_port2(u8 value);

// Once a line: a port that hasn't been written for a while falls back to the start of its sequence.
void io_phase_timeout();

// Puts both ports back at the start of their sequences.
void io_restart_sequences();

// Forgets everything but the types.
void io_power_on();

} // namespace kesh
