// A Z80 during a slice: the context, with PC and the budget held apart so that they stay in host
// registers from one instruction to the next. Private to the interpreter.
#pragma once

#include <array>
#include <utility>

#include "cpu/z80/z80_alu.h"

namespace kesh::z80 {

// What follows an instruction that leaves the budget negative.
enum class Sequel : u32 {
    check, // take the parked cycles back, and go on if that leaves any
    go_on, // neither an interrupt nor the slice's end may come before the next instruction
    leave,
    halt,
};

// Laid out to be returned in two registers.
struct Progress {
    u32 pc;
    Sequel sequel;
    s64 budget;
};

// Entered with `pc` after the opcode.
using Handler = Progress (*)(Z80Context& z, u32 pc, s64 budget);
using HandlerTable = std::array<Handler, 256>;

extern const HandlerTable op_table;
extern const HandlerTable op_table_cb;
extern const HandlerTable op_table_ed;

// DD CB and FD CB, once the address is known.
using IndexedHandler = Progress (*)(Z80Context& z, u32 pc, s64 budget, u16 address);
extern const std::array<IndexedHandler, 256> op_table_indexed_cb;

// The table of `Family::handler<0>` to `Family::handler<255>`.
template <typename Family, int... op>
constexpr auto make_table(std::integer_sequence<int, op...>) {
    return std::array{&Family::template handler<op>...};
}

template <typename Family>
constexpr auto make_table() {
    return make_table<Family>(std::make_integer_sequence<int, 256>());
}

// An opcode's fields: xxyyyzzz, with yyy also read as ppq.
struct Opcode {
    constexpr explicit Opcode(int op)
        : x(op >> 6), y(op >> 3 & 7), z(op & 7), p(y >> 1), q(y & 1) {}

    int x, y, z, p, q;
};

// HL, or the index register that a prefix puts in its place.
using Pair = u16 Z80Registers::*;
constexpr Pair plain = &Z80Registers::hl;

// In a register field: (HL), between L and A.
constexpr int in_memory = 6;

struct Cpu {
    Z80Context& z;
    u16 pc;
    s64 budget;

    Cpu(Z80Context& context, u32 at, s64 cycles) : z(context), pc(at), budget(cycles) {}

    Progress charge(int cycles, Sequel sequel = Sequel::check) const {
        return {pc, sequel, budget - cycles};
    }

    u8 fetch() {
        const u32 at = pc++;
        return z.fetch[at / z80_page_size][at % z80_page_size];
    }

    u16 fetch_word() {
        const u8 low = fetch();
        return fetch() << 8 | low;
    }

    u16 fetch_indexed(u16 base) { return base + static_cast<s8>(fetch()); }

    Progress dispatch(const HandlerTable& table) {
        const u8 op = fetch();
        return table[op](z, pc, budget);
    }

    u8 read(u16 address) {
        if (address < z.ram_end) [[likely]]
            return z.ram[address & z.ram_mask];
        const Outside outside(*this);
        return z.read_byte[address / z80_page_size](address);
    }

    void write(u16 address, u8 value) {
        if (address < z.ram_end) [[likely]] {
            z.ram[address & z.ram_mask] = value;
        } else {
            const Outside outside(*this);
            z.write_byte[address / z80_page_size](address, value);
        }
    }

    u16 read_word(u16 address) {
        if (address < z.ram_end) [[likely]]
            return z.ram[address & z.ram_mask] | z.ram[(address + 1) & z.ram_mask] << 8;
        const Outside outside(*this);
        return z.read_word[address / z80_page_size](address);
    }

    void write_word(u16 address, u16 value) {
        if (address < z.ram_end) [[likely]] {
            u8* const ram = z.ram;
            const u32 mask = z.ram_mask;
            ram[address & mask] = value;
            ram[(address + 1) & mask] = value >> 8;
        } else {
            const Outside outside(*this);
            z.write_word[address / z80_page_size](address, value);
        }
    }

    void push(u16 value) {
        z.sp -= 2;
        write_word(z.sp, value);
    }

    u16 pop() {
        const u16 value = read_word(z.sp);
        z.sp += 2;
        return value;
    }

    void call(u16 address) {
        push(pc);
        pc = address;
    }

    // BC, DE, HL or SP.
    template <int p, Pair hl = plain>
    u16& pair() {
        return z.*std::array{&Z80Registers::bc, &Z80Registers::de, hl, &Z80Registers::sp}[p];
    }

    // B, C, D, E, H, L or A.
    template <int r, Pair hl = plain>
    u8& reg() {
        static_assert(r != in_memory);
        if constexpr (r == 7)
            return z.a;
        else
            return reinterpret_cast<u8*>(&pair<r / 2, hl>())[1 - r % 2];
    }

private:
    // Spans a call of a page handler, which may cut the budget short.
    class Outside {
    public:
        explicit Outside(Cpu& cpu) : cpu_(cpu) { cpu.z.cycles_left = static_cast<s32>(cpu.budget); }
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;
        ~Outside() { cpu_.budget = cpu_.z.cycles_left; }

    private:
        Cpu& cpu_;
    };
};

} // namespace kesh::z80
