// What a processor would read, for the traces and the debug screens. Looking changes nothing, so
// ports that answer a read by doing something show as 0.
#pragma once

#include "base/types.h"

namespace kesh {

u16 bus_main_peek_word(u32 address);
u16 bus_sub_peek_word(u32 address);
u8 bus_z80_peek_byte(u16 address);

} // namespace kesh
