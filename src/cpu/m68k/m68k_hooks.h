// How the two 68000s report instructions and data accesses to trace logs and scripts.
#pragma once

#include "base/types.h"

namespace kesh {

// A hook is called only while its flag is set, and finds the details in the globals below. It may
// read and write the context and memory and change the flags, but must not run the instance.
struct M68kInstanceHooks {
    bool on_instruction = false;
    bool on_read = false;
    bool on_write = false;

    // Before every instruction, whose opcode has been fetched by then.
    void (*instruction)() = [] {};

    // After every data access, of 1, 2 or 4 bytes. Instruction words are no data.
    void (*read)(int size) = [](int) {};
    void (*write)(int size) = [](int) {};
};

struct M68kHooks {
    M68kInstanceHooks main;
    M68kInstanceHooks sub;
};

inline M68kHooks m68k_hooks;

// All 32 bits of the instruction's address; for an access, of the instruction word fetched last.
// It is kept up to date while any flag of the instance is set.
inline u32 m68k_main_hook_pc;
inline u32 m68k_sub_hook_pc;

// The access: its 24-bit address, and its value, of which only `size` bytes count.
inline u32 m68k_main_hook_address;
inline u32 m68k_sub_hook_address;
inline u32 m68k_main_hook_value;
inline u32 m68k_sub_hook_value;

} // namespace kesh
