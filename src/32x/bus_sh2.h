// The SH-2s' address space. Everything is there twice, at 0x0....... and past the cache at
// 0x2.......:
//
//     0x00000000  the CPU's own boot ROM      0x02000000  cartridge
//     0x00004000  system registers            0x04000000  frame buffer
//     0x00004100  VDP registers               0x04020000  its overwrite image
//     0x00004200  palette                     0x06000000  SDRAM
#pragma once

#include "cpu/sh2/sh2.h"

namespace kesh {

// Each clears its context and maps it. A reset must follow.
void system_init_sh2_master();
void system_init_sh2_slave();

// For the debug screens: the word that the CPU would read, with no effect on anything. The on-chip
// registers show as 0.
u16 bus_sh2_peek_word(const Sh2Context& cpu, u32 address);

} // namespace kesh
