// The twelve addressing modes: what they cost, and how an operand is loaded, stored and modified.
//
// An operand takes its extension words just before its accesses, and steps its register just after
// them. A later operand sees the new value, a hook the old one.
#pragma once

#include "cpu/m68k/access.h"

namespace kesh::m68k {

// In the order of their encoding: modes 0 to 6, then the five forms of mode 7.
enum class Mode { dn, an, ind, postinc, predec, disp, index, absw, absl, pcdisp, pcindex, imm };
constexpr std::size_t mode_count = 12;

constexpr bool is_register(Mode mode) {
    return mode == Mode::dn || mode == Mode::an;
}

// What a mode adds to the cost of an instruction.
template <typename T, Mode mode>
constexpr int operand_cycles = [] {
    constexpr std::array<int, mode_count> word_cycles{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    return word_cycles[static_cast<std::size_t>(mode)] + (is_long<T> && !is_register(mode) ? 4 : 0);
}();

// What it adds to an instruction that only forms the address.
template <Mode mode>
constexpr int address_cycles = operand_cycles<u16, mode == Mode::predec ? Mode::ind : mode> - 4;

constexpr bool is_indexed(Mode mode) {
    return mode == Mode::index || mode == Mode::pcindex;
}

// The usual cost of changing an operand in memory.
template <typename T, Mode mode>
constexpr int modify_cycles = (is_long<T> ? 12 : 8) + operand_cycles<T, mode>;

// A byte or a word leaves the rest of a data register as it is.
template <typename T>
void set_low(u32& data_register, T value) {
    data_register = (data_register & ~u32{std::numeric_limits<T>::max()}) | value;
}

// The stack pointer stays even.
template <typename T>
u32 step_size(unsigned reg) {
    return sizeof(T) == 1 && reg == 7 ? 2 : sizeof(T);
}

// The brief extension word: register (4 bits), whole or low word (1), unused (3), displacement (8).
u32 index_word(auto& cpu) {
    const u16 word = cpu.fetch_word();
    const u32 index = cpu.any_register(word >> 12);
    return ((word & 0x800) != 0 ? index : sign_extend<u16>(index)) + sign_extend<u8>(word);
}

template <typename T, Mode mode>
u32 effective_address(auto& cpu, unsigned reg) {
    const u32 base = mode >= Mode::pcdisp ? static_cast<u32>(cpu.pc) : cpu.a(reg);
    if constexpr (mode == Mode::ind || mode == Mode::postinc)
        return base;
    else if constexpr (mode == Mode::predec)
        return base - step_size<T>(reg);
    else if constexpr (mode == Mode::disp || mode == Mode::pcdisp)
        return base + sign_extend(cpu.fetch_word());
    else if constexpr (is_indexed(mode))
        return base + index_word(cpu);
    else if constexpr (mode == Mode::absw)
        return sign_extend(cpu.fetch_word());
    else
        return cpu.fetch_long();
}

template <typename T, Mode mode>
void step_register(auto& cpu, unsigned reg, u32 address) {
    if constexpr (mode == Mode::postinc)
        cpu.a(reg) = address + step_size<T>(reg);
    else if constexpr (mode == Mode::predec)
        cpu.a(reg) = address;
}

constexpr WordOrder word_order(Mode mode) {
    return mode == Mode::predec ? WordOrder::low_first : WordOrder::high_first;
}

template <typename T>
T fetch_immediate(auto& cpu) {
    if constexpr (is_long<T>)
        return cpu.fetch_long();
    else
        return static_cast<T>(cpu.fetch_word());
}

template <typename T, Mode mode>
T load(auto& cpu, unsigned reg) {
    if constexpr (is_register(mode)) {
        return static_cast<T>(mode == Mode::dn ? cpu.d(reg) : cpu.a(reg));
    } else if constexpr (mode == Mode::imm) {
        return fetch_immediate<T>(cpu);
    } else {
        const u32 address = effective_address<T, mode>(cpu, reg);
        const T value = read<T>(cpu, address, word_order(mode));
        step_register<T, mode>(cpu, reg, address);
        return value;
    }
}

// Memory is not read first, though the chip does so for CLR, Scc and MOVE from SR.
template <typename T, Mode mode>
void store(auto& cpu, unsigned reg, T value) {
    if constexpr (mode == Mode::dn) {
        set_low(cpu.d(reg), value);
    } else {
        const u32 address = effective_address<T, mode>(cpu, reg);
        write<T>(cpu, address, value, word_order(mode));
        step_register<T, mode>(cpu, reg, address);
    }
}

// Replaces the operand by `change(operand)`.
template <typename T, Mode mode>
void modify(auto& cpu, unsigned reg, auto change) {
    if constexpr (mode == Mode::dn) {
        set_low<T>(cpu.d(reg), change(static_cast<T>(cpu.d(reg))));
    } else {
        const u32 address = effective_address<T, mode>(cpu, reg);
        const T result = change(read<T>(cpu, address, word_order(mode)));
        write<T>(cpu, address, result, word_order(mode));
        step_register<T, mode>(cpu, reg, address);
    }
}

} // namespace kesh::m68k
