// The 64 bytes of system registers, at 0x4000 for the SH-2s and at 0xA15100 for the 68000. The two
// sides differ in the first eight bytes and in what they may write.
#pragma once

#include "cpu/sh2/sh2.h"

namespace kesh {

// Each takes an offset below 0x40, which is even for a word.

// Shows the FIFO's next word and leaves it there.
u16 sys32x_sh2_peek_word(const Sh2Context& cpu, u32 offset);
u8 sys32x_sh2_read_byte(const Sh2Context& cpu, u32 offset);
u16 sys32x_sh2_read_word(const Sh2Context& cpu, u32 offset);
void sys32x_sh2_write_byte(const Sh2Context& cpu, u32 offset, u8 value);
void sys32x_sh2_write_word(const Sh2Context& cpu, u32 offset, u16 value);

u8 sys32x_m68k_read_byte(u32 offset);
u16 sys32x_m68k_read_word(u32 offset);
void sys32x_m68k_write_byte(u32 offset, u8 value);
void sys32x_m68k_write_word(u32 offset, u16 value);

} // namespace kesh
