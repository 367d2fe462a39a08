// BTST, BCHG, BCLR, BSET and TAS.
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

enum class BitAction { test, change, clear, set };

// The bit number is in a data register or in an immediate word. A data register has 32 bits to
// choose from, every other operand 8.
template <BitAction action, Mode number_from>
struct Bit {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        using T = std::conditional_t<mode == Mode::dn, u32, u8>;
        const T bit = T{1} << load<u8, number_from>(cpu, op.x()) % width<T>;
        const auto test_and_change = [&](T old) -> T {
            cpu.flags.set_nz(cpu.flags.n(), (old & bit) == 0);
            return action == BitAction::change  ? old ^ bit
                   : action == BitAction::clear ? old & ~bit
                                                : old | bit;
        };
        if constexpr (action == BitAction::test)
            test_and_change(load<T, mode>(cpu, op.y()));
        else
            modify<T, mode>(cpu, op.y(), test_and_change);
        return cycles<mode>() + operand_cycles<u8, number_from>;
    }

    // Recorded movies rely on these costs. The chip is 2 cycles faster at changing bits 0 to 15 of
    // a register, and 2 slower at testing an immediate.
    template <Mode mode>
    static constexpr int cycles() {
        if (mode == Mode::dn)
            return action == BitAction::test ? 6 : action == BitAction::clear ? 10 : 8;
        return (action == BitAction::test ? 4 : 8) + operand_cycles<u8, mode>;
    }
};

struct Tas {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        // The Genesis's bus never completes the write, and some games depend on that.
        if (cpu.is_main && mode != Mode::dn)
            cpu.flags.set(load<u8, mode>(cpu, op.y()));
        else
            modify<u8, mode>(cpu, op.y(), [&](u8 old) -> u8 { return cpu.flags.set(old) | 0x80; });
        return mode == Mode::dn ? 4 : 14 + operand_cycles<u8, mode>;
    }
};

} // namespace

void add_bit_rows() {
    using enum BitAction;
    // Unlike the chip, BTST #n accepts an immediate operand.
    // clang-format off
    row<Bit<test, Mode::dn>, data_modes>       ("0000 xxx1 00 eeeeee");
    row<Bit<change, Mode::dn>, data_alterable> ("0000 xxx1 01 eeeeee");
    row<Bit<clear, Mode::dn>, data_alterable>  ("0000 xxx1 10 eeeeee");
    row<Bit<set, Mode::dn>, data_alterable>    ("0000 xxx1 11 eeeeee");
    row<Bit<test, Mode::imm>, data_modes>      ("0000 1000 00 eeeeee");
    row<Bit<change, Mode::imm>, data_alterable>("0000 1000 01 eeeeee");
    row<Bit<clear, Mode::imm>, data_alterable> ("0000 1000 10 eeeeee");
    row<Bit<set, Mode::imm>, data_alterable>   ("0000 1000 11 eeeeee");
    row<Tas, data_alterable>                   ("0100 1010 11 eeeeee");
    // clang-format on
}

} // namespace kesh::m68k
