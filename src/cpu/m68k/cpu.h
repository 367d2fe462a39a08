// A running 68000, as the instructions see it. This and the headers that build on it are the
// interpreter's own; its users include m68k.h.
//
//     cpu.h, flags.h   the running state
//     access.h         data accesses: work RAM, the bus, the hooks
//     operands.h       addressing modes and their cost
//     encoding.h       the rows that fill the dispatch tables
//     ops_*.cpp        the instructions, each file closing with its rows
//     exceptions.cpp   exceptions, interrupts and the trace
//     execute.cpp      fetch regions and the loop
#pragma once

#include <utility>

#include "base/byte_order.h"
#include "cpu/m68k/flags.h"
#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"

namespace kesh::m68k {

enum class Instance { main, sub };

enum class Vector : u8 {
    illegal_instruction = 4,
    zero_divide = 5,
    chk = 6,
    trapv = 7,
    privilege_violation = 8,
    trace = 9,
    line_a = 10,
    line_f = 11,
    spurious_interrupt = 24, // the autovectors of levels 1 to 7 follow it
    trap = 32,               // sixteen of them
};

constexpr Vector operator+(Vector first, unsigned offset) {
    return static_cast<Vector>(static_cast<unsigned>(first) + offset);
}

constexpr int exception_cycles = 34;

// The bits of `exec_state`.
constexpr u8 exec_running = 1;
constexpr u8 exec_fetch_failed = 2;

// The fetch region found last, under the upper byte of the PC that found it.
struct FetchWindow {
    std::uintptr_t base = 0; // plus a PC, the host address of that word
    u64 low = 0;
    u64 size = 0;
    u64 safe_size = 0; // how far from `low` even the longest instruction ends inside the region

    bool holds(u64 pc) const { return pc - low < size; }
    bool holds_any_instruction_at(u64 pc) const { return pc - low < safe_size; }
    const u8* at(u64 pc) const { return reinterpret_cast<const u8*>(base + pc); }
};

// The two values that every instruction changes. They travel from handler to handler by value, and
// are as wide as a host register so that each gets one; routines that aren't inlined take and
// return a copy for the same reason. Everything else is static, a set for each instance.
template <Instance instance>
struct Cpu {
    u64 pc;     // of the next instruction word
    s64 budget; // the cycles left, less one: the slice ends when it turns negative

    static constexpr bool is_main = instance == Instance::main;
    static constexpr u8 stopped_bit = is_main ? 0x10 : 0x01; // in `irq_state[0]`

    static constexpr M68kContext& context = is_main ? m68k_main_context : m68k_sub_context;
    static constexpr M68kBus& bus = is_main ? m68k_main_bus : m68k_sub_bus;
    static constexpr M68kInstanceHooks& hooks = is_main ? m68k_hooks.main : m68k_hooks.sub;
    static constexpr u32& hook_pc = is_main ? m68k_main_hook_pc : m68k_sub_hook_pc;
    static constexpr u32& hook_address = is_main ? m68k_main_hook_address : m68k_sub_hook_address;
    static constexpr u32& hook_value = is_main ? m68k_main_hook_value : m68k_sub_hook_value;

    using Handler = Cpu (*)(Cpu, u32 opcode);
    static inline std::array<Handler, 0x10000> dispatch_table;
    static inline Flags flags;
    static inline FetchWindow window;

    static u32& d(unsigned number) { return context.data_regs[number]; }
    static u32& a(unsigned number) { return context.addr_regs[number]; }
    static u32& sp() { return a(7); }

    // D0-D7, then A0-A7.
    static u32& any_register(unsigned number) {
        return (number < 8 ? context.data_regs : context.addr_regs)[number % 8];
    }

    static u16 read_sr() { return (context.sr & 0xFF00) | flags.ccr(); }

    static void write_sr(u16 value) {
        if (((value ^ context.sr) & m68k_sr_supervisor) != 0)
            std::swap(sp(), context.other_sp);
        constexpr u16 system_bits = m68k_sr_trace | m68k_sr_supervisor | m68k_sr_interrupt_mask;
        context.sr = (value & system_bits) | (context.sr & 0xFF);
        flags.set_ccr(value);
    }

    // Unchecked: the loop starts an instruction only where all of its words can be read.
    u16 fetch_word() {
        const u16 word = load_le<u16>(window.at(pc));
        pc += 2;
        return word;
    }

    u32 fetch_long() {
        const u32 high = fetch_word();
        return high << 16 | fetch_word();
    }

    // Programs rely on there being no lookup inside the window: code that switches the bank it runs
    // from goes on in the old one.
    void jump(u32 target) {
        pc = target;
        if (!window.holds(pc)) [[unlikely]]
            *this = find_fetch_region(*this);
    }

    // Stacks the PC as it stands. The caller charges the cycles.
    void raise(Vector vector) { *this = exception(*this, vector); }

    // Moves the window to the PC. A miss gives up the rest of the slice.
    static Cpu find_fetch_region(Cpu cpu);

    static Cpu exception(Cpu cpu, Vector vector);
    static bool interrupt_acceptable();
    static Cpu take_interrupt(Cpu cpu);
    static Cpu sample_trace(Cpu cpu);
};

using MainCpu = Cpu<Instance::main>;
using SubCpu = Cpu<Instance::sub>;

constexpr unsigned interrupt_mask_shift = 8;

// The main instance has one pending level, the sub instance a flag for each. Level 7 ignores the
// mask.
template <Instance instance>
inline bool Cpu<instance>::interrupt_acceptable() {
    const unsigned mask = (context.sr & m68k_sr_interrupt_mask) >> interrupt_mask_shift;
    const unsigned lowest_level = mask < 7 ? mask + 1 : 7;
    const unsigned pending = context.irq_state[0];
    return is_main ? (pending & 7) >= lowest_level : pending >> lowest_level != 0;
}

} // namespace kesh::m68k
