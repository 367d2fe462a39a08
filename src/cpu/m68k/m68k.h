// The 68000 interpreter, in two instances: the Genesis's main processor and the Sega CD's sub
// processor. To run one, fill its bus and its fetch regions, build its table, reset it and call
// exec with growing cycle targets.
//
// It has no prefetch and raises no address or bus error. An instruction is charged after its last
// access, and interrupts are examined only where a slice starts or ends and after a write to SR.
#pragma once

#include <array>

#include "base/types.h"
#include "cpu/m68k/m68k_context.h"

namespace kesh {

// Memory that an instance can execute from: host words, the first of them at address `low`.
// The first region of a list that holds an address serves it; an unused entry is left empty.
//
// A list may be rewritten at any time, from a bus routine too. A running instance notices only when
// its PC leaves the region that it found last, or when it takes an interrupt.
struct M68kFetchRegion {
    u32 low = 0;
    ByteView memory;
};

inline std::array<M68kFetchRegion, 6> m68k_main_fetch_regions;
inline std::array<M68kFetchRegion, 2> m68k_sub_fetch_regions;

// The main processor's 64 KB, as host words, mirrored from `m68k_work_ram_start` up.
alignas(64) inline std::array<u8, 0x10000> m68k_work_ram;
constexpr u32 m68k_work_ram_start = 0xE00000;
constexpr u32 m68k_address_mask = 0xFFFFFF;

// Where data accesses go. Addresses have 24 bits and may be odd. A long is two words, and the
// second word of a long at 0xFFFFFE is asked for at 0x1000000.
struct M68kBus {
    u8 (*read_byte)(u32 address) = [](u32) -> u8 { return 0; };
    u16 (*read_word)(u32 address) = [](u32) -> u16 { return 0; };
    void (*write_byte)(u32 address, u8 value) = [](u32, u8) {};
    void (*write_word)(u32 address, u16 value) = [](u32, u16) {};

    // Main only. Called when an interrupt has been taken; gives the level that is pending next.
    u8 (*acknowledge_interrupt)() = []() -> u8 { return 0; };

    // Main only. From this address up the instance reads and writes `m68k_work_ram` itself.
    // `m68k_no_work_ram` sends everything to the routines above.
    u32 work_ram_start = m68k_work_ram_start;
};

constexpr u32 m68k_no_work_ram = m68k_address_mask + 1;

inline M68kBus m68k_main_bus;
inline M68kBus m68k_sub_bus;

// Fills the dispatch table, which must be done before the first exec. Further calls cost nothing.
void m68k_main_build_table();
void m68k_sub_build_table();

enum class M68kResetResult {
    done,
    odd_pc, // the main instance runs from it, the sub instance stays stopped
    failed, // the instance is running, or no fetch region holds the vectors
};

// Clears the registers and takes A7 and the PC from the fetch region of address 0, at no cost.
M68kResetResult m68k_main_reset();
M68kResetResult m68k_sub_reset();

enum class M68kExecResult : u32 {
    ok = 0x80000000,
    bad_pc = 0x80000001,        // the PC lies in no fetch region
    nothing_to_do = 0x80000003, // the count has reached the target already
    stopped = 0x80000004,       // waiting for an interrupt; the count is now the target
    halted = 0xFFFFFFFF,        // stopped at an odd PC; the count stands still
};

// Runs until the cycle count reaches `target`. The last instruction may overrun it, which shortens
// the next slice. A target 2^31 or more ahead of the count runs one instruction.
M68kExecResult m68k_main_exec(u32 target);
M68kExecResult m68k_sub_exec(u32 target);

// All that follows may also be called from a bus routine, in the middle of an instruction.

// From a bus routine, this is the count at the start of the running instruction.
inline u32 m68k_main_read_cycle_count() {
    return m68k_main_context.current_cycle_count();
}
inline u32 m68k_sub_read_cycle_count() {
    return m68k_sub_context.current_cycle_count();
}

// Restarts the count at 0 and returns what it was.
u32 m68k_main_reset_cycle_count();
u32 m68k_sub_reset_cycle_count();

// Moves the count towards the next target.
inline void m68k_main_add_cycle_count(u32 cycles) {
    m68k_main_context.cycle_count += cycles;
}

// Charges a stall to the running slice.
void m68k_main_take_cycles(u32 cycles);

// Makes `level` the one pending level. It ends a STOP even when the mask blocks it, and is examined
// as soon as the running instruction is complete.
void m68k_main_set_irq_level(u8 level);

// Withdraws the pending level. A stopped processor stays stopped.
inline void m68k_main_clear_irq_level() {
    m68k_main_context.irq_state[0] &= 0xF0;
}

enum class M68kIrqResult { queued, already_pending, bad_argument };

constexpr int m68k_autovector = -1;
constexpr int m68k_spurious_vector = -2;

// Queues one request of level 1 to 7, with a vector number or one of the two constants above.
M68kIrqResult m68k_sub_raise_interrupt(u32 level, int vector = m68k_autovector);

} // namespace kesh
