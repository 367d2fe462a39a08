// The cartridge's battery RAM and the window through which the 68000 reaches it.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// In plain byte order, from the window's first address. A start clears it, so the battery file is
// read afterwards; a hard reset keeps it.
inline std::array<u8, 0x10000> sram_buffer;

inline u32 sram_window_start = 0; // even
inline u32 sram_window_end = 0;   // odd and inclusive; 0, like the start, when there is no window
inline bool sram_enabled = false;
inline bool sram_writable = false;
inline bool sram_read_zero = false; // a two-byte window is a serial EEPROM, which isn't emulated

// Places the window as the inserted cartridge's header asks, and switches it as at power-on.
void sram_set_up_window();
void sram_remove_window();

// On and writable, unless the ROM is so large that the window would hide a part of it.
void sram_reset_switches();

inline bool sram_covers(u32 address) {
    return sram_enabled && address >= sram_window_start && address <= sram_window_end;
}

} // namespace kesh
