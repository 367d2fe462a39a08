#include "machine/controllers.h"

#include <initializer_list>

namespace kesh {
namespace {

using enum PadButton;

// Lines of a port.
constexpr u8 line_tl = 0x10;
constexpr u8 line_tr = 0x20;
constexpr u8 line_th = 0x40;

// Written to port 2, these turn port 1's adapter into four plain pads, chosen by TR and TL.
constexpr u8 four_pad_select = 0x0C;
constexpr u8 four_pad_signature = 0x70;

constexpr u8 timeout_lines = 25;
constexpr int adapter_pad_count = 4;
constexpr u8 no_data = 0x0F;

// The first button goes into the highest bit. A released button reads 1.
u8 button_bits(const Pad& pad, std::initializer_list<PadButton> buttons) {
    u8 bits = 0;
    for (const PadButton button : buttons)
        bits = bits << 1 | !pad.pressed(button);
    return bits;
}

// Pad A is the port's own.
const Pad& adapter_pad(int port, int index) {
    if (index == 0)
        return io_controllers.ports[port].pad;
    return io_controllers.teamplayer_pads[port * (adapter_pad_count - 1) + index - 1];
}

u8 plain_reply(const PadPort& port, const Pad& pad) {
    const int phase = pad.six_button() ? port.phase & 3 : 0;
    if (port.data & line_th) {
        return line_th | (phase == 3 ? button_bits(pad, {c, b, mode, x, y, z})
                                     : button_bits(pad, {c, b, right, left, down, up}));
    }

    // A six-button pad makes itself known by directions that no real one can have.
    const u8 directions = phase == 2 ? 0 : phase == 3 ? no_data : button_bits(pad, {down, up});
    return button_bits(pad, {start, a}) << 4 | directions;
}

// Each pad in turn sends two nibbles, or three if it has six buttons, as the pads are now. Nothing
// is left of pads that had more: neither a state nor a movie records what the pads were before, and
// a movie must read the same however the program was set up before it was played.
u8 data_nibble(int port, int nibble) {
    for (int index = 0; index < adapter_pad_count; ++index) {
        const Pad& pad = adapter_pad(port, index);
        if (nibble == 0)
            return button_bits(pad, {right, left, down, up});
        if (nibble == 1)
            return button_bits(pad, {start, a, c, b});
        if (nibble == 2 && pad.six_button())
            return button_bits(pad, {mode, x, y, z});
        nibble -= pad.six_button() ? 3 : 2;
    }
    return no_data;
}

// Every edge of TR is a step: a greeting, two zeros, the four pad types, and then the buttons.
u8 sequence_reply(int port_index) {
    constexpr int first_type_step = 3;
    constexpr int first_data_step = first_type_step + adapter_pad_count;

    const PadPort& port = io_controllers.ports[port_index];
    const bool th = (port.data & line_th) != 0;
    const bool tr = (port.data & line_tr) != 0;
    const int step = (port.teamplayer_counter & 15) * 2 + (tr ? 0 : 1);
    const u8 handshake = (th ? line_th : 0) | (tr ? line_tr | line_tl : 0);

    if (step == 0)
        return handshake | (th ? 0x03 : no_data);
    if (step < first_type_step)
        return handshake;
    if (step < first_data_step)
        return handshake | adapter_pad(port_index, step - first_type_step).six_button();
    return handshake | (th ? no_data : data_nibble(port_index, step - first_data_step));
}

u8 read_port(int index) {
    io_lag_flag = false;
    const PadPort& port = io_controllers.ports[index];
    if (!port.has_teamplayer())
        return plain_reply(port, port.pad);

    const u8 selection = io_controllers.ports[1].data;
    if (index != 0 || (selection & four_pad_select) == 0)
        return sequence_reply(index);
    if (selection & line_th)
        return four_pad_signature;
    return plain_reply(port, adapter_pad(0, selection >> 4 & 3));
}

void write_port(PadPort& port, u8 value) {
    const u8 rising = value & ~port.data;
    if (rising & line_th)
        ++port.phase;
    if ((rising & line_tr) && port.has_teamplayer())
        ++port.teamplayer_counter;
    port.timeout = 0;
    port.data = value;
}

void restart_sequence(PadPort& port) {
    port.phase = 0;
    port.teamplayer_counter = 0;
}

} // namespace

u8 io_read_port1() {
    return read_port(0);
}

u8 io_read_port2() {
    return read_port(1);
}

void io_write_port1(u8 value) {
    write_port(io_controllers.ports[0], value);
}

void io_write_port2(u8 value) {
    if (io_controllers.ports[0].has_teamplayer() && (value & four_pad_select))
        restart_sequence(io_controllers.ports[0]);
    write_port(io_controllers.ports[1], value);
}

void io_phase_timeout() {
    for (PadPort& port : io_controllers.ports) {
        if (port.timeout > timeout_lines)
            restart_sequence(port);
        else
            ++port.timeout;
    }
}

void io_restart_sequences() {
    for (PadPort& port : io_controllers.ports) {
        restart_sequence(port);
        port.timeout = 0;
    }
}

void io_power_on() {
    for (PadPort& port : io_controllers.ports)
        port = {.pad = {.type = port.pad.type}};
    for (Pad& pad : io_controllers.teamplayer_pads)
        pad.held = 0;
    io_lag_flag = false;
}

} // namespace kesh
