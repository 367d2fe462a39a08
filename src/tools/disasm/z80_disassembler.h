// Z80 instructions as text, for the debug screen.
#pragma once

#include <string>

#include "base/types.h"

namespace kesh {

// The line for the instruction that the Z80 would run at `address`, which moves on to the next one:
// "0100: 3E0F        LD A,Fh".
std::string disasm_z80(u16& address);

} // namespace kesh
