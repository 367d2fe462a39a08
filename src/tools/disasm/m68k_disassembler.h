// 68000 instructions as text, for the traces and the debug screens.
#pragma once

#include <array>
#include <string>

#include "base/types.h"

namespace kesh {

// An opcode and what follows it: as many words as the longest instruction has.
using M68kCode = std::array<u16, 5>;

struct M68kDisassembly {
    std::string text;
    u32 length = 0; // in bytes
};

// Like the processor's decoder at its most lenient: an addressing mode that the instruction doesn't
// allow is shown all the same.
M68kDisassembly disasm_m68k(const M68kCode& code);

// The same, with the target of a branch after it, such as " [00:0212]".
M68kDisassembly disasm_m68k_decode(const M68kCode& code, u32 address);

// The code at an address, from a routine that reads a word without any side effect.
M68kCode disasm_m68k_fetch(u16 (*peek_word)(u32 address), u32 address);

} // namespace kesh
