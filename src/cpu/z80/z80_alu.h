// The Z80's arithmetic and what it does to the flags. Recorded movies rely on these results, also
// where they are not the chip's.
#pragma once

#include <array>
#include <bit>

#include "cpu/z80/z80.h"

namespace kesh::z80 {

constexpr u8 flag_c = 0x01;
constexpr u8 flag_n = 0x02;
constexpr u8 flag_pv = 0x04;
constexpr u8 flag_h = 0x10;
constexpr u8 flag_z = 0x40;
constexpr u8 flag_s = 0x80;
constexpr u8 flags_xy = 0x28;
constexpr u8 flags_szp = flag_s | flag_z | flag_pv;

constexpr u8 flag_if(bool condition, u8 flags) {
    return condition ? flags : 0;
}

constexpr u8 sign_and_zero(u8 value) {
    return (value & flag_s) | flag_if(value == 0, flag_z);
}

template <typename Rule>
constexpr std::array<u8, 256> flag_table(Rule rule) {
    std::array<u8, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value)
        table[value] = rule(static_cast<u8>(value));
    return table;
}

// By the result.
inline constexpr auto sz_flags = flag_table(sign_and_zero);
inline constexpr auto szp_flags = flag_table([](u8 value) {
    return sign_and_zero(value) | flag_if(std::popcount(value) % 2 == 0, flag_pv);
});

// By the value before.
inline constexpr auto inc_flags = flag_table([](u8 value) {
    const u8 result = value + 1;
    return sign_and_zero(result) | (result & flags_xy) | flag_if((value & 0x0F) == 0x0F, flag_h) |
           flag_if(value == 0x7F, flag_pv);
});
inline constexpr auto dec_flags = flag_table([](u8 value) {
    const u8 result = value - 1;
    return sign_and_zero(result) | (result & flags_xy) | flag_if((value & 0x0F) == 0, flag_h) |
           flag_if(value == 0x80, flag_pv) | flag_n;
});

constexpr u16 join_af(u8 a, u8 f, u8 xy) {
    return a << 8 | (f & ~flags_xy) | (xy & flags_xy);
}

// Sets the flags, and bits 3 and 5 from `result`, which it returns.
inline u8 with_flags(Z80Registers& z, u8 result, u8 flags) {
    z.f = flags;
    z.xy = result;
    return result;
}

// H, P/V and C of an addition or subtraction, from the carries into each bit of the top byte.
constexpr u8 carry_flags(u32 carries) {
    return (carries & flag_h) | ((carries >> 5 ^ carries >> 6) & flag_pv) | (carries >> 8 & flag_c);
}

inline u8 add8(Z80Registers& z, u8 left, u8 right, u32 carry) {
    const u32 sum = left + right + carry;
    return with_flags(z, sum, sz_flags[sum & 0xFF] | carry_flags(left ^ right ^ sum));
}

inline u8 subtract8(Z80Registers& z, u8 left, u8 right, u32 borrow) {
    const u32 rest = left - right - borrow;
    return with_flags(z, rest, sz_flags[rest & 0xFF] | carry_flags(left ^ right ^ rest) | flag_n);
}

inline u8 logic(Z80Registers& z, u8 result, u8 more_flags = 0) {
    return with_flags(z, result, szp_flags[result] | more_flags);
}

// In the order of their opcodes.
enum class Operation {
    add,
    add_carry,
    subtract,
    subtract_carry,
    bit_and,
    bit_xor,
    bit_or,
    compare
};

template <Operation operation>
void accumulate(Z80Registers& z, u8 operand) {
    using enum Operation;
    if constexpr (operation == add || operation == add_carry) {
        z.a = add8(z, z.a, operand, operation == add ? 0 : z.f & flag_c);
    } else if constexpr (operation == subtract || operation == subtract_carry) {
        z.a = subtract8(z, z.a, operand, operation == subtract ? 0 : z.f & flag_c);
    } else if constexpr (operation == bit_and) {
        z.a = logic(z, z.a & operand, flag_h);
    } else if constexpr (operation == bit_xor) {
        z.a = logic(z, z.a ^ operand);
    } else if constexpr (operation == bit_or) {
        z.a = logic(z, z.a | operand);
    } else {
        subtract8(z, z.a, operand, 0);
        z.xy = operand;
    }
}

inline u8 increment(Z80Registers& z, u8 value) {
    return with_flags(z, value + 1, (z.f & flag_c) | inc_flags[value]);
}

inline u8 decrement(Z80Registers& z, u8 value) {
    return with_flags(z, value - 1, (z.f & flag_c) | dec_flags[value]);
}

inline void decimal_adjust(Z80Registers& z) {
    const bool subtracted = z.f & flag_n;
    const bool half = z.f & flag_h;
    const bool carry = (z.f & flag_c) || z.a > 0x99;
    const u8 digit = z.a & 0x0F;
    const u8 correction = (half || digit > 9 ? 0x06 : 0) + (carry ? 0x60 : 0);
    z.a = logic(z, subtracted ? z.a - correction : z.a + correction,
                (z.f & flag_n) | flag_if(carry, flag_c) |
                    flag_if(subtracted ? half && digit < 6 : digit > 9, flag_h));
    // A program can't tell, but states hold both bytes whole.
    z.xy = z.f |= z.a & flags_xy;
}

inline u16 add16(Z80Registers& z, u16 left, u16 right) {
    const u32 sum = left + right;
    const u8 carries = carry_flags((left ^ right ^ sum) >> 8) & (flag_h | flag_c);
    with_flags(z, sum >> 8, (z.f & flags_szp) | carries);
    return sum;
}

// ADC HL and SBC HL.
template <bool subtract>
void accumulate16(Z80Registers& z, u16 operand) {
    const u32 amount = operand + (z.f & flag_c);
    const u32 result = subtract ? z.hl - amount : z.hl + amount;
    with_flags(z, result >> 8,
               carry_flags((z.hl ^ operand ^ result) >> 8) | (result >> 8 & flag_s) |
                   flag_if((result & 0xFFFF) == 0, flag_z) | flag_if(subtract, flag_n));
    z.hl = result;
}

// In the order of their opcodes: the even ones go left.
enum class Shift { rlc, rrc, rl, rr, sla, sra, sll, srl };

template <Shift kind>
u8 shift(Z80Registers& z, u8 value) {
    using enum Shift;
    constexpr bool left = static_cast<int>(kind) % 2 == 0;
    const u8 out = left ? value >> 7 : value & 1;
    u8 in = 0;
    if constexpr (kind == rlc || kind == rrc)
        in = out;
    else if constexpr (kind == rl || kind == rr)
        in = z.f & flag_c;
    else if constexpr (kind == sra)
        in = value >> 7;
    const u8 result = left ? value << 1 | in : value >> 1 | in << 7;

    // SLL takes its flags before it sets bit 0, and always sets P/V.
    if constexpr (kind == sll)
        return logic(z, result, flag_pv | out) | 1;
    else
        return logic(z, result, out);
}

// RLCA, RRCA, RLA and RRA.
template <Shift kind>
void rotate_accumulator(Z80Registers& z) {
    const u8 kept = z.f & flags_szp;
    z.a = shift<kind>(z, z.a);
    z.f = kept | (z.f & flag_c);
}

// Flag bits 3 and 5 come from `shown` when one of those bits is tested and found set.
template <int bit>
void test_bit(Z80Registers& z, u8 value, u8 shown) {
    const u8 found = value & 1 << bit;
    z.f = (z.f & flag_c) | flag_h | (found ? found & flag_s : flag_z | flag_pv);
    z.xy = found & flags_xy ? shown : 0;
}

} // namespace kesh::z80
