// One instruction while it runs: its operands, its way to the bus, and the kinds of branch.
#pragma once

#include <algorithm>

#include "cpu/sh2/sh2_internal.h"

namespace kesh {

// It lives in host registers for as long as the CPU runs, so its address must never escape.
struct Sh2Step {
    enum class Delayed { none, within_region, to_other_region };

    explicit Sh2Step(Sh2Context& context)
        : cpu(context), program(context.region.memory), next(context.pc), cycles(context.cycles) {}

    Sh2Context& cpu;
    Sh2Memory program; // that of the current fetch region
    u32 opcode = 0;
    u32 next; // the address of the instruction that follows
    s32 cycles;

    // The branch that takes effect after the next instruction.
    Delayed delayed = Delayed::none;
    u32 target = 0;

    void fetch() {
        opcode = program.read<u16>(next);
        next += 2;
    }

    // Whatever the manual calls them, n is bits 8-11 and m bits 4-7.
    u32& rn() const { return cpu.r[opcode >> 8 & 0xF]; }
    u32& rm() const { return cpu.r[opcode >> 4 & 0xF]; }
    u32& r0() const { return cpu.r[0]; }
    s32 signed_rn() const { return static_cast<s32>(rn()); }
    s32 signed_rm() const { return static_cast<s32>(rm()); }
    u32 low4() const { return opcode & 0xF; }
    u32 low8() const { return opcode & 0xFF; }
    u32 signed8() const { return static_cast<s8>(opcode); }

    u32 pc() const { return next + 2; }
    u32 near_target() const { return pc() + 2 * signed8(); }
    u32 far_target() const { return pc() + (static_cast<s32>(opcode << 20) >> 19); }
    u32 long_literal_address() const { return (pc() & ~3U) + 4 * low8(); }

    // Lets code outside the interpreter see and change the cycle counter.
    template <typename Action>
    void with_live_counter(Action action) {
        cpu.cycles = cycles;
        action();
        cycles = cpu.cycles;
    }

    // Sign-extended, as every load is.
    template <typename T>
    u32 load(u32 address) {
        const Sh2Area& area = cpu.areas[address >> 24];
        T value = 0;
        if (area.ram) [[likely]]
            value = area.ram.read<T>(address);
        else
            with_live_counter([&] { value = area.read<T>(cpu, address); });
        return static_cast<std::make_signed_t<T>>(value);
    }

    template <typename T>
    void store(u32 address, u32 value) {
        const Sh2Area& area = cpu.areas[address >> 24];
        if (area.ram) [[likely]]
            area.ram.write(address, static_cast<T>(value));
        else
            with_live_counter([&] { area.write(cpu, address, static_cast<T>(value)); });
    }

    template <typename T>
    u32 pop(u32& pointer) {
        const u32 value = load<T>(pointer);
        pointer += sizeof(T);
        return value;
    }

    template <typename T>
    void push(u32& pointer, u32 value) {
        pointer -= sizeof(T);
        store<T>(pointer, value);
    }

    void force_interrupt_check() {
        with_live_counter([&] { sh2_force_interrupt_check(cpu); });
    }

    void halt(u8 status) {
        cpu.status |= status;
        with_live_counter([&] { sh2_end_slice(cpu); });
    }

    void branch_if(bool condition) {
        if (condition) {
            next = near_target();
            cycles -= 3;
        }
    }

    void delayed_branch(u32 address) {
        delayed = Delayed::within_region;
        target = address;
    }

    void delayed_branch_if(bool condition) {
        if (condition) {
            cycles -= 2;
            delayed_branch(near_target());
        }
    }

    // A delayed branch to a computed address, which may lie in another region or in none.
    void jump(u32 address) {
        delayed_branch(address);
        if (cpu.region.contains(address + sh2_pc_lead)) [[likely]]
            return;
        delayed = Delayed::to_other_region;
        if (!sh2_find_region(cpu, address + sh2_pc_lead).memory)
            finish_branch(); // faults, before the slot
    }

    void call(u32 address) {
        cpu.pr = pc();
        jump(address);
    }

    void finish_branch() {
        next = target;
        if (delayed == Delayed::to_other_region) [[unlikely]]
            move_pc([&] { sh2_move_pc(cpu, target + sh2_pc_lead); });
        delayed = Delayed::none;
    }

    // For code outside the interpreter that sets the PC, and with it the region.
    template <typename Action>
    void move_pc(Action action) {
        cpu.pc = next;
        with_live_counter(action);
        next = cpu.pc;
        program = cpu.region.memory;
    }
};

} // namespace kesh
