// A Sega CD whose main 68000 idles and whose sub 68000 stays in reset, for tests that work its
// buses themselves.
#pragma once

#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "machine/bus_main.h"
#include "segacd/bus.h"
#include "segacd/gate_array.h"
#include "segacd/memory.h"
#include "support/segacd.h"

namespace kesh::test {

class IdleSegaCd : public testing::Test {
protected:
    static constexpr u32 main_registers = segacd_main_registers;
    static constexpr u32 sub_registers = segacd_sub_registers;

    IdleSegaCd() { start_segacd(Bytes(0x20000)); }

    // Level n pending in the sub 68000, which never runs here to take it.
    static bool sub_interrupt_pending(SubInterrupt level) {
        return (m68k_sub_context.irq_state[0] >> static_cast<u32>(level) & 1) != 0;
    }

    static void forget_sub_interrupts() { m68k_sub_context.irq_state[0] &= 1; }

    static void run_sub_cpu() { bus_main_write_byte(main_registers + 1, 1); }
    static void hold_sub_cpu() { bus_main_write_byte(main_registers + 1, 0); }

    // The memory-mode register of each side.
    static void main_memory_mode(u8 value) { bus_main_write_byte(main_registers + 3, value); }
    static void sub_memory_mode(u8 value) { bus_sub_write_byte(sub_registers + 3, value); }
    static u8 sub_memory_status() { return bus_sub_read_byte(sub_registers + 3) & 7; }
};

} // namespace kesh::test
