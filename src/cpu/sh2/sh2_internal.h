// What the files of the SH-2 share among themselves.
#pragma once

#include <string_view>

#include "cpu/sh2/sh2.h"

namespace kesh {

inline constexpr int sh2_exception_cycles = 12;

// No slice and no single charge is longer, which keeps the cycle counter from overflowing.
inline constexpr u32 sh2_longest_slice = 1 << 29;

// Runs at least one instruction, and goes on until `cycles` is below 0.
void sh2_run(Sh2Context& cpu);

// The instruction's text, with its operands named in braces. Empty for an undefined opcode.
std::string_view sh2_syntax(u16 opcode);

// Sets the PC as sh2_set_pc does, also while the CPU runs.
void sh2_move_pc(Sh2Context& cpu, u32 value);

// The region in which this value of the PC lies, or an empty one.
Sh2FetchRegion sh2_find_region(const Sh2Context& cpu, u32 pc);

// Pushes SR and `pc`, and continues at the vector's handler.
void sh2_enter_exception(Sh2Context& cpu, u8 vector);

// Makes the running instruction the last before interrupts are looked at.
inline void sh2_force_interrupt_check(Sh2Core& cpu) {
    cpu.cycles_parked += cpu.cycles + 1;
    cpu.cycles = -1;
}

// Makes the running instruction the last of a slice that counts in full.
inline void sh2_end_slice(Sh2Core& cpu) {
    cpu.cycles_parked = 0;
    cpu.cycles = -1;
}

void sh2_divide_32(Sh2Divider& unit, u32 dividend);
void sh2_divide_64(Sh2Divider& unit, u32 dividend_low);

void sh2_dma_write_control(Sh2Context& cpu, Sh2DmaChannel& channel, u32 value);
void sh2_dma_write_operation(Sh2Context& cpu, u32 value);

void sh2_step_timers(Sh2Context& cpu, u32 cycles);

} // namespace kesh
