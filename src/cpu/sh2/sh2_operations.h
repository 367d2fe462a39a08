// The operations that are too long for a row of the instruction table.
#pragma once

#include "cpu/sh2/sh2_step.h"

namespace kesh::sh2_operations {

inline void add_with_carry(Sh2Step& s) {
    const u64 sum = u64{s.rn()} + s.rm() + s.cpu.t;
    s.rn() = static_cast<u32>(sum);
    s.cpu.t = sum >> 32;
}

inline void subtract_with_borrow(Sh2Step& s, u32 minuend) {
    const u64 difference = u64{minuend} - s.rm() - s.cpu.t;
    s.rn() = static_cast<u32>(difference);
    s.cpu.t = difference >> 32 & 1;
}

inline void set_with_overflow(Sh2Step& s, s64 exact) {
    s.rn() = static_cast<u32>(exact);
    s.cpu.t = exact != s.signed_rn();
}

inline bool has_zero_byte(u32 value) {
    return ((value - 0x01010101) & ~value & 0x80808080) != 0;
}

inline void shift_left(Sh2Step& s, u32 incoming) {
    s.cpu.t = s.rn() >> 31;
    s.rn() = s.rn() << 1 | incoming;
}

inline void shift_right(Sh2Step& s, u32 incoming) {
    s.cpu.t = s.rn() & 1;
    s.rn() = s.rn() >> 1 | incoming << 31;
}

inline void start_division(Sh2Step& s, bool dividend_negative, bool divisor_negative) {
    s.cpu.q = dividend_negative;
    s.cpu.m = divisor_negative;
    s.cpu.t = dividend_negative != divisor_negative;
}

inline void division_step(Sh2Step& s) {
    const bool shifted_out = s.rn() >> 31;
    const u64 shifted = s.rn() = s.rn() << 1 | s.cpu.t;
    const u64 divisor = s.rm(); // already shifted, if it is the same register
    const u64 result = s.cpu.q == s.cpu.m ? shifted - divisor : shifted + divisor;
    const bool carry = result >> 32 & 1;
    s.rn() = static_cast<u32>(result);
    s.cpu.q = (shifted_out != carry) != s.cpu.m;
    s.cpu.t = s.cpu.q == s.cpu.m;
}

inline void set_mac(Sh2Step& s, u64 value) {
    s.cpu.mach = static_cast<u32>(value >> 32);
    s.cpu.macl = static_cast<u32>(value);
}

// Recorded movies rely on saturation looking at the high long alone: the chip limits the sum of
// words to 32 bits, where this lets it have 33.
template <typename T>
void multiply_accumulate(Sh2Step& s) {
    constexpr s64 limit = s64{1} << (sizeof(T) == 4 ? 47 : 31);
    constexpr s64 highest_long = (limit - 1) >> 32;

    const s64 first = static_cast<s32>(s.pop<T>(s.rm()));
    const s64 second = static_cast<s32>(s.pop<T>(s.rn()));
    auto sum = static_cast<s64>((u64{s.cpu.mach} << 32 | s.cpu.macl) + first * second);
    if (s.cpu.s && sum >> 32 > highest_long)
        sum = limit - 1;
    else if (s.cpu.s && sum >> 32 < ~highest_long)
        sum = -limit;
    set_mac(s, sum);
}

template <typename Operator>
void modify_global_byte(Sh2Step& s, Operator combine) {
    const u32 address = s.cpu.gbr + s.r0();
    s.store<u8>(address, combine(s.load<u8>(address), s.low8()));
}

inline void test_and_set(Sh2Step& s) {
    const u32 value = s.load<u8>(s.rn());
    s.cpu.t = value == 0;
    s.store<u8>(s.rn(), value | 0x80);
}

inline void load_sr(Sh2Step& s, u32 value) {
    sh2_set_sr(s.cpu, value);
    s.force_interrupt_check();
}

// Recorded movies rely on this read being free of wait cycles.
inline void pop_sr(Sh2Step& s) {
    const s32 cycles = s.cycles;
    const u32 value = s.pop<u32>(s.rn());
    s.cycles = cycles;
    load_sr(s, value);
}

inline void return_from_exception(Sh2Step& s) {
    const u32 target = s.pop<u32>(s.cpu.r[15]);
    load_sr(s, s.pop<u32>(s.cpu.r[15]));
    s.jump(target);
}

inline void trap(Sh2Step& s) {
    s.move_pc([&] { sh2_enter_exception(s.cpu, static_cast<u8>(s.opcode)); });
}

inline void branch_to_subroutine(Sh2Step& s) {
    s.cpu.pr = s.pc();
    s.delayed_branch(s.far_target());
}

// Four idle loops are passed over in one step. Their timing differs from that of the loop itself,
// so recorded movies rely on there being just these.

inline constexpr u16 nop = 0x0009;

inline u16 previous_opcode(const Sh2Step& s) {
    return s.program.read<u16>(s.next - 4);
}

inline bool slot_is_nop(const Sh2Step& s) {
    return s.program.read<u16>(s.next) == nop;
}

// A BRA around nothing but NOPs sleeps, and runs again after each interrupt.
inline void branch_or_sleep(Sh2Step& s, bool idle) {
    if (idle) {
        s.next -= 2;
        s.halt(sh2_sleeping);
    } else {
        s.delayed_branch(s.far_target());
    }
}

// Finishes a loop of a DT and a branch back to it, if that is what the branch belongs to.
inline bool finish_countdown(Sh2Step& s, u64 cycles_per_pass) {
    const u16 previous = previous_opcode(s);
    if (s.cpu.t || (previous & 0xF0FF) != 0x4010)
        return false;
    u32& count = s.cpu.r[previous >> 8 & 0xF];
    const u64 cost = std::min<u64>(cycles_per_pass * count, sh2_longest_slice);
    s.cycles -= static_cast<s32>(cost) - 1; // the branch's own cycle is part of it
    count = 0;
    s.cpu.t = true;
    return true;
}

inline void countdown_or_branch(Sh2Step& s) {
    if (!finish_countdown(s, 4))
        s.branch_if(!s.cpu.t);
}

inline void countdown_or_delayed_branch(Sh2Step& s) {
    if (!slot_is_nop(s) || !finish_countdown(s, 5))
        s.delayed_branch_if(!s.cpu.t);
}

} // namespace kesh::sh2_operations
