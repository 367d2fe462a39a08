/*
 * Splits the Z80's 64 KB into sixteen areas of 4 KB, each with byte and word handlers.
 * system_init_z80 registers that table with the processor, and the bus_z80 functions go through
 * the same table for byte accesses from outside it. The rest keeps the Z80 in step with the 68000:
 * system_run_z80 advances it, and the bus request and reset lines change system_z80_state, which
 * decides whether it runs or merely lets the time pass. A request first brings the Z80 up to the
 * 68000's present time, and a release starts it from there.
 */
#include "machine/bus_z80.h"

#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_main.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

constexpr u16 ram_end = 0x4000; // the 8 KB appear twice
// The bank area is 0x6000 to 0x6FFF, but only writes up to here shift the register.
constexpr u16 bank_register_last = 0x60FF;
constexpr u16 vdp_base = 0x7F00;
constexpr u16 vdp_data_last = 0x7F03;
constexpr u16 vdp_status_first = 0x7F04;
constexpr u16 psg_port = 0x7F11;
constexpr u16 window_mask = 0x7FFF;

// A word as two byte accesses, the low one first.
template <Z80ReadByte read>
u16 read_pair(u16 address) {
    // Separate statements fix the order, which a single expression would leave open. Both bytes go
    // to the same handler, so a word at 0x3FFF takes its high byte from the start of the RAM.
    const u8 low = read(address);
    return read(address + 1) << 8 | low;
}

template <Z80WriteByte write>
void write_pair(u16 address, u16 value) {
    write(address, value & 0xFF);
    write(address + 1, value >> 8);
}

u8 ram_read(u16 address) {
    return z80_ram[address % z80_ram.size()];
}

void ram_write(u16 address, u8 value) {
    z80_ram[address % z80_ram.size()] = value;
}

template <typename T>
T fm_read(u16) {
    return ym2612_read_status();
}

void fm_write(u16 address, u8 value) {
    // The four ports repeat through both areas: 0x4006 is port 2.
    ym2612_write(address & 3, value);
}

template <typename T>
T bank_read(u16) {
    return 0;
}

// A shift register: nine writes load address bits 15 to 23, the lowest first.
template <typename T>
void bank_write(u16 address, T value) {
    // Each write puts bit 0 of the value into bit 23 and moves the older bits down; the mask drops
    // what falls below bit 15. A 1 followed by eight zeros ends as 0x008000.
    if (address <= bank_register_last)
        z80_bank = ((value & 1) << 23 | z80_bank >> 1) & z80_bank_mask;
}

bool is_vdp_status(u16 address) {
    return (address & ~3) == vdp_status_first;
}

// The Z80 reads what the 68000 does, except for the data port.
template <typename T, T (*read)(u32)>
T vdp_port_read(u16 address) {
    // The offset is kept: 0x7F08 reads 0xC00008.
    return address > vdp_data_last ? read(bus_main_vdp_base + address - vdp_base) : 0;
}

template <typename T, void (*write_data)(T)>
void vdp_port_write(u16 address, T value) {
    // A word written here gives the PSG its low byte.
    if (address == psg_port)
        psg_write(static_cast<u8>(value));
    else if (address <= vdp_data_last)
        write_data(value);
}

u8 window_read(u16 address) {
    // The bank's low 15 bits are zero, so the sum can't carry into it: with bank 0x008000, 0x8123
    // reads 0x008123.
    return bus_main_read_byte(z80_bank + (address & window_mask));
}

void window_write(u16 address, u8 value) {
    bus_main_write_byte(z80_bank + (address & window_mask), value);
}

struct Area {
    Z80ReadByte read_byte;
    Z80WriteByte write_byte;
    Z80ReadWord read_word;
    Z80WriteWord write_word;
};

constexpr Area ram{ram_read, ram_write, read_pair<ram_read>, write_pair<ram_write>};
constexpr Area fm{fm_read<u8>, fm_write, fm_read<u16>, write_pair<fm_write>};
// A word write has its own handler, because write_pair would shift the register twice.
constexpr Area bank{bank_read<u8>, bank_write<u8>, bank_read<u16>, bank_write<u16>};
constexpr Area vdp{
    vdp_port_read<u8, bus_main_vdp_read_byte>, vdp_port_write<u8, vdp_write_data_byte>,
    vdp_port_read<u16, bus_main_vdp_read_word>, vdp_port_write<u16, vdp_write_data_word>};
constexpr Area window{window_read, window_write, read_pair<window_read>, write_pair<window_write>};

constexpr u32 area_size = 0x1000;
constexpr std::array<Area, 16> areas{ram,    ram,    ram,    ram,    fm,     fm,
                                     bank,   vdp,    window, window, window, window,
                                     window, window, window, window};

// The Z80 runs at 7/15 of the 68000's clock.
constexpr s32 system_m68k_to_z80_cycles(s32 cycles) {
    return cycles * 7 / 15;
}

// The Z80's time at the point that the 68000 has reached. The 68000 can be past the line's end, or
// far behind it when it has crashed.
u32 present_z80_time() {
    // The signed difference is negative once the 68000 is past the target, and clamps to 0. A
    // crashed 68000 counts as at most 511 cycles behind, which is 238 of the Z80's. With 150
    // cycles left and a Z80 target of 1000, the result is 1000 - 70 = 930. The last min keeps it
    // from wrapping below zero early in the frame.
    constexpr s32 longest_line = 511;
    const auto left = static_cast<s32>(system_m68k_target - m68k_main_read_cycle_count());
    const u32 z80_left = system_m68k_to_z80_cycles(std::clamp(left, 0, longest_line));
    return system_z80_target - std::min(z80_left, system_z80_target);
}

} // namespace

void system_init_z80() {
    z80_init(z80_context);
    z80_set_ram(z80_context, z80_ram, ram_end);
    z80_add_fetch(z80_context, 0x00, 0x1F, z80_ram);
    // The same array again, so that code can also run from the RAM's second appearance.
    z80_add_fetch(z80_context, 0x20, 0x3F, z80_ram);

    for (u32 index = 0; index < areas.size(); ++index) {
        const u8 first = index * area_size / z80_page_size;
        // The page range includes its last page, hence the - 1.
        const u8 last = first + area_size / z80_page_size - 1;
        z80_add_read_byte(z80_context, first, last, areas[index].read_byte);
        z80_add_write_byte(z80_context, first, last, areas[index].write_byte);
        z80_add_read_word(z80_context, first, last, areas[index].read_word);
        z80_add_write_word(z80_context, first, last, areas[index].write_word);
    }
    system_reset_z80();
}

void system_reset_z80() {
    z80_ram.fill(0);
    // Only the setting survives. With the running and reset bits both clear, the 68000 can reach
    // the area at once.
    system_z80_state &= z80_state_present;
    z80_bank = z80_bank_mask;
    system_z80_busreq_time = 0;
    system_z80_busreq_running = false;
    z80_reset(z80_context);
}

void system_run_z80(u32 target) {
    // The comparison is exact, so the reset bit stops the Z80 too. Moving the odometer keeps it
    // from making up the skipped time later.
    if (system_z80_state == (z80_state_present | z80_state_running))
        z80_exec(z80_context, target);
    else
        z80_set_odometer(z80_context, target);
}

void system_z80_request_bus(bool request) {
    const bool running = (system_z80_state & z80_state_running) != 0;
    if (request) {
        // A repeated request renews the time but finds the Z80 stopped already, so nothing is run
        // again.
        system_z80_busreq_time = m68k_main_read_cycle_count();
        system_z80_busreq_running = running;
        system_z80_state &= ~z80_state_running;

        // It catches up even while it is held in reset or switched off. Movies rely on that.
        if (running)
            z80_exec(z80_context, present_z80_time());
    } else if (!running) {
        system_z80_state |= z80_state_running;
        // The time spent stopped is skipped, not made up.
        z80_set_odometer(z80_context, present_z80_time());
    }
}

bool system_z80_bus_busy() {
    if (system_z80_state & z80_state_running)
        return true;
    // After a request that stopped the Z80, the bus still reads as busy until more than
    // busreq_busy_cycles have passed. If the Z80 was stopped already, it is free at once.
    const u32 waited = m68k_main_read_cycle_count() - system_z80_busreq_time;
    return system_z80_busreq_running && waited <= system_profile.busreq_busy_cycles;
}

void system_z80_hold_reset(bool hold) {
    if (hold) {
        // The reset happens when the line is pulled, and again if it is pulled twice; letting go
        // only clears the bit.
        z80_reset(z80_context);
        system_z80_state |= z80_state_in_reset;
        ym2612_reset();
    } else {
        system_z80_state &= ~z80_state_in_reset;
    }
}

u8 bus_z80_read_byte(u16 address) {
    return areas[address / area_size].read_byte(address);
}

u16 bus_z80_read_widened(u16 address) {
    if (!is_vdp_status(address))
        return bus_z80_read_byte(address);
    // One reading serves both halves. A status of 0x3688 gives 0x3636 at 0x7F04 and 0x3688 at
    // 0x7F05.
    const u16 status = vdp_read_status();
    return (status & 0xFF00) | bus_byte_of_word(status, address);
}

void bus_z80_write_byte(u16 address, u8 value) {
    areas[address / area_size].write_byte(address, value);
}

} // namespace kesh
