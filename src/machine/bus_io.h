// The main 68000's I/O page: the Z80's area, its bus request and reset, the version register, the
// pad ports and the cartridge's control registers. An add-on's handlers serve their own registers
// and pass the rest on to these.
#pragma once

#include "base/types.h"

namespace kesh {

// From here on the registers belong to an add-on or the cartridge. The Sega CD, which has no
// cartridge registers, passes on only the addresses below.
constexpr u32 bus_main_io_console_end = 0xA12000;

// The low bits of the version register: no expansion unit, even where there is one.
constexpr u8 system_version_bits = 0x20;

u8 bus_main_io_read_byte(u32 address);
u16 bus_main_io_read_word(u32 address);
void bus_main_io_write_byte(u32 address, u8 value);
void bus_main_io_write_word(u32 address, u16 value);

// The low half of a word read of the bus-request register. Every such read inverts it.
inline u8 bus_main_busreq_low_byte = 0;

} // namespace kesh
