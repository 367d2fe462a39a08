// Single-operand, multi-precision and decimal arithmetic, multiplication and division.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

template <typename T, Mode mode>
constexpr int unary_cycles = mode == Mode::dn ? (is_long<T> ? 6 : 4) : modify_cycles<T, mode>;

// NEG and NEGX
template <typename Op>
struct Negate {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        modify<T, mode>(cpu, op.y(), [&](T old) { return Op::apply(cpu.flags, T{0}, old); });
        return unary_cycles<T, mode>;
    }
};

struct Not {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        modify<T, mode>(cpu, op.y(), [&](T old) { return cpu.flags.set(static_cast<T>(~old)); });
        return unary_cycles<T, mode>;
    }
};

struct Clr {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        store<T, mode>(cpu, op.y(), cpu.flags.set(T{0}));
        // Recorded movies rely on these costs. The chip takes 2 cycles less for a whole register,
        // and 2 more for a byte or word in memory.
        if (mode == Mode::dn)
            return is_long<T> ? 8 : 4;
        return modify_cycles<T, mode> - (is_long<T> ? 0 : 2);
    }
};

struct Tst {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        cpu.flags.set(load<T, mode>(cpu, op.y()));
        return 4 + operand_cycles<T, mode>;
    }
};

// ADDX and SUBX, between two data registers or two -(An).
template <typename Op>
struct Extended {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        const T value = load<T, mode>(cpu, op.y());
        modify<T, mode>(cpu, op.x(), [&](T old) { return Op::apply(cpu.flags, old, value); });
        if (mode == Mode::dn)
            return is_long<T> ? 8 : 4;
        return is_long<T> ? 30 : 18;
    }
};

// ABCD and SBCD
template <typename Op>
struct Decimal {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        Extended<Op>::template run<u8, mode>(cpu, op);
        return mode == Mode::dn ? 6 : 18;
    }
};

struct Nbcd {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        modify<u8, mode>(cpu, op.y(), [&](u8 old) { return Sbcd::apply(cpu.flags, 0, old); });
        return mode == Mode::dn ? 6 : modify_cycles<u8, mode>;
    }
};

// `Word` is u16 for MULU and s16 for MULS.
template <typename Word>
struct Multiply {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        const u16 factor = load<u16, from>(cpu, op.y());
        const s64 product = s64{static_cast<Word>(factor)} * static_cast<Word>(cpu.d(op.x()));
        cpu.d(op.x()) = cpu.flags.set(static_cast<u32>(product));
        // MULU takes a step for each bit that is set, MULS for each that differs from the one
        // below.
        const u16 steps = std::is_signed_v<Word> ? factor ^ factor << 1 : factor;
        return 38 + 2 * std::popcount(steps) + operand_cycles<u16, from>;
    }
};

// Recorded movies rely on these flat costs; the chip's depend on the operands.
constexpr int divu_cycles = 133;
constexpr int divs_cycles = 150;
constexpr int zero_divide_cycles = 38;

// `Word` is u16 for DIVU and s16 for DIVS.
template <typename Word>
struct Divide {
    using Long = std::conditional_t<std::is_signed_v<Word>, s32, u32>;

    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        const auto divisor = static_cast<Word>(load<u16, from>(cpu, op.y()));
        if (divisor == 0) {
            cpu.raise(Vector::zero_divide);
            return zero_divide_cycles + operand_cycles<u16, from>;
        }
        // In 64 bits, where -2^31 / -1 is an overflow like any other and doesn't trap on the host.
        const s64 dividend = static_cast<Long>(cpu.d(op.x()));
        const s64 quotient = dividend / divisor;
        if (std::in_range<Word>(quotient)) {
            const auto remainder = static_cast<u32>(dividend % divisor);
            cpu.d(op.x()) = remainder << 16 | cpu.flags.set(static_cast<u16>(quotient));
        } else {
            cpu.flags.set(u16{1}, true); // V alone
        }
        return (std::is_signed_v<Word> ? divs_cycles : divu_cycles) + operand_cycles<u16, from>;
    }
};

} // namespace

void add_arithmetic_rows() {
    // clang-format off
    sized_row<Negate<Subx>, data_alterable>      ("0100 0000 ss eeeeee");
    sized_row<Clr, data_alterable>               ("0100 0010 ss eeeeee");
    sized_row<Negate<Sub>, data_alterable>       ("0100 0100 ss eeeeee");
    sized_row<Not, data_alterable>               ("0100 0110 ss eeeeee");
    sized_row<Tst, data_alterable>               ("0100 1010 ss eeeeee");

    sized_row<Extended<Subx>, only(Mode::dn)>    ("1001 xxx1 ss 000yyy");
    sized_row<Extended<Subx>, only(Mode::predec)>("1001 xxx1 ss 001yyy");
    sized_row<Extended<Addx>, only(Mode::dn)>    ("1101 xxx1 ss 000yyy");
    sized_row<Extended<Addx>, only(Mode::predec)>("1101 xxx1 ss 001yyy");

    row<Nbcd, data_alterable>                    ("0100 1000 00 eeeeee");
    row<Decimal<Sbcd>, only(Mode::dn)>           ("1000 xxx1 00 000yyy");
    row<Decimal<Sbcd>, only(Mode::predec)>       ("1000 xxx1 00 001yyy");
    row<Decimal<Abcd>, only(Mode::dn)>           ("1100 xxx1 00 000yyy");
    row<Decimal<Abcd>, only(Mode::predec)>       ("1100 xxx1 00 001yyy");

    row<Divide<u16>, data_modes>                 ("1000 xxx0 11 eeeeee");
    row<Divide<s16>, data_modes>                 ("1000 xxx1 11 eeeeee");
    row<Multiply<u16>, data_modes>               ("1100 xxx0 11 eeeeee");
    row<Multiply<s16>, data_modes>               ("1100 xxx1 11 eeeeee");
    // clang-format on
}

} // namespace kesh::m68k
