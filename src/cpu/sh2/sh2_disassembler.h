// SH-2 instructions as text.
#pragma once

#include <string>

#include "base/types.h"

namespace kesh {

// A whole line of a listing, such as "06000100:8BFE   bf 06000100".
std::string sh2_disassemble(u32 address, u16 opcode);

} // namespace kesh
