// What the 32X adds to the main 68000's address space:
//
//     0x000000  the adapter's vectors, once it is enabled    0xA130EC  "MARS"
//     0x840000  frame buffer, overwrite image at 0x860000    0xA15100  system registers
//     0x880000  the first 512 KB of the cartridge            0xA15180  VDP registers
//     0x900000  a 1 MB bank of the cartridge                 0xA15200  palette
#pragma once

#include "machine/bus_main.h"

namespace kesh {

// The pages with the adapter disabled.
const BusMainTableSet& bus_main_32x_set();

// Brings the pages and the fetch regions in line with sys32x_regs.
void bus_32x_map_68k();

// Makes the window show sys32x_rom_bank, if the adapter is enabled and RV is clear.
void bus_32x_map_rom_bank();

} // namespace kesh
