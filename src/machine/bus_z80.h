// The Z80's place in the Genesis: its address space, and the lines by which the 68000 stops it.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// The bits of system_z80_state.
constexpr u32 z80_state_present = 1; // the setting "Z80 State"
constexpr u32 z80_state_running = 2; // the 68000 has not requested the bus
constexpr u32 z80_state_in_reset = 4;

inline u32 system_z80_state = z80_state_present;
inline u32 system_z80_busreq_time = 0;         // the 68000's cycle count at the last request
inline bool system_z80_busreq_running = false; // whether that request stopped the Z80

alignas(64) inline std::array<u8, 0x2000> z80_ram;

// The main-bus address that the window at 0x8000 starts at.
constexpr u32 z80_bank_mask = 0xFF8000;
inline u32 z80_bank = z80_bank_mask;

void system_init_z80();

// Clears the RAM and the bank and resets the processor, leaving the bus with the 68000.
void system_reset_z80();

// Runs the Z80 to a time within the frame; one that may not run skips the time.
void system_run_z80(u32 target);

// The 68000's side of the two control registers.
void system_z80_request_bus(bool request);
bool system_z80_bus_busy();
void system_z80_hold_reset(bool hold);

inline bool system_z80_area_open() {
    return (system_z80_state & (z80_state_running | z80_state_in_reset)) == 0;
}

// With the side effects that the access has for the Z80.
u8 bus_z80_read_byte(u16 address);
void bus_z80_write_byte(u16 address, u8 value);

// What the 68000 gets for a word: one byte in the low half. Only the VDP's status fills the other.
u16 bus_z80_read_widened(u16 address);

} // namespace kesh
