// The state of one 68000, and the two blocks of it that save states store.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

class Record;

// The status register. Every other bit reads 0.
constexpr u16 m68k_sr_trace = 0x8000;
constexpr u16 m68k_sr_supervisor = 0x2000;
constexpr u16 m68k_sr_interrupt_mask = 0x0700;
constexpr u16 m68k_sr_x = 0x10;
constexpr u16 m68k_sr_n = 0x08;
constexpr u16 m68k_sr_z = 0x04;
constexpr u16 m68k_sr_v = 0x02;
constexpr u16 m68k_sr_c = 0x01;

// A plain value: `= {}` sets an instance up, and assignment takes and installs a copy.
//
// While exec runs, the registers and the upper byte of `sr` are live, and a hook may change them.
// `pc` stays as exec found it, a hook finds the condition codes as they were before the running
// instruction, and what it stores in either is lost.
struct M68kContext {
    std::array<u32, 8> data_regs{};
    std::array<u32, 8> addr_regs{}; // A7 is the stack pointer of the present privilege state
    u32 other_sp = 0;
    u32 pc = 0; // all 32 bits, of which 24 select memory
    u32 cycle_count = 0;

    // Main: byte 0 holds the pending level in bits 0-2 and "stopped" in bit 4.
    // Sub: byte 0 holds "stopped" in bit 0 and "level n pending" in bit n; byte n is its vector.
    std::array<u8, 8> irq_state{};
    u16 sr = 0;

    // The rest is the interpreter's own.
    s32 cycles_requested = 0; // the length of the running slice
    s32 cycles_parked = 0;    // set aside to force an early slice end, which gives them back
    u32 fetch_low = 0;        // the region found last, under the upper byte of that PC
    u32 fetch_high = 0;
    bool x_flag = false;
    u8 exec_state = 0;
    u8 trace_pending = 0;
    s32 saved_cycles = -1; // the cycles left, less one, when a bus routine was last called
    u32 last_address = 0;  // of the last data access, all 32 bits
    u16 irq_level_taken = 0;

    // Unused bytes of the stored run state, which travel from a load to the next save.
    u8 spare_byte = 0;
    std::array<u8, 6> spare_tail{};

    bool supervisor() const { return (sr & m68k_sr_supervisor) != 0; }
    u32 user_sp() const { return supervisor() ? other_sp : addr_regs[7]; }
    u32 supervisor_sp() const { return supervisor() ? addr_regs[7] : other_sp; }

    // `cycle_count` with what the running slice has spent so far.
    u32 current_cycle_count() const {
        return cycle_count + static_cast<u32>(cycles_requested) - static_cast<u32>(saved_cycles) -
               1 - static_cast<u32>(cycles_parked);
    }
};

alignas(64) inline M68kContext m68k_main_context;
alignas(64) inline M68kContext m68k_sub_context;

// Forgets the cycle count and what the last slice left behind. The registers stay.
void m68k_clear_run_state(M68kContext& context);

// D0-D7, A0-A7, `other_sp`, `pc`, `cycle_count`, `irq_state` and `sr`.
constexpr std::size_t m68k_register_block_size = 86;
void m68k_describe_register_block(Record& record, M68kContext& context);

// Everything from `cycles_requested` on.
constexpr std::size_t m68k_run_state_block_size = 44;
void m68k_describe_run_state_block(Record& record, M68kContext& context);

} // namespace kesh
