// ADD, SUB, CMP, AND, OR and EOR, with their immediate, quick and address-register forms.
#include "cpu/m68k/alu.h"
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// Carries out the two-operand arithmetic and logic instructions and binds them to their opcodes. A
// handler's run gets its source value, passes it to combine, combine_address or modify, and
// returns the cycles spent. The operation is a template argument, so one handler serves several
// instructions. Comparison is singled out throughout because it sets flags but writes nothing
// back. add_binary_rows pairs the handlers with opcode patterns and the operand modes they accept.
template <typename Op>
constexpr bool is_compare = std::is_same_v<Op, Cmp>;

// The cost of a long operation into a register, apart from its operand.
template <typename Op, Mode from>
constexpr int long_cycles = !is_compare<Op> && (is_register(from) || from == Mode::imm) ? 8 : 6;

// The caller has loaded value already, so the source's side effects come before the destination is
// touched. A comparison only loads the destination; the rest read, change and write it through
// modify.
template <typename Op, typename T, Mode to>
void combine(auto& cpu, unsigned reg, T value) {
    if constexpr (is_compare<Op>)
        Cmp::apply(cpu.flags, load<T, to>(cpu, reg), value);
    else
        modify<T, to>(cpu, reg, [&](T old) { return Op::apply(cpu.flags, old, value); });
}

// All 32 bits take part whatever the size, and only a comparison touches the condition codes.
template <typename Op>
void combine_address(auto& cpu, unsigned reg, u32 value) {
    // Subtraction adds the negated value modulo 2^32, so SUBQ #1 adds 0xFFFFFFFF.
    if constexpr (is_compare<Op>)
        Cmp::apply(cpu.flags, cpu.a(reg), value);
    else
        cpu.a(reg) += std::is_same_v<Op, Add> ? value : -value;
}

// op <ea>,Dn
template <typename Op>
struct ToRegister {
    template <typename T, Mode from>
    static int run(auto& cpu, Opcode op) {
        combine<Op, T, Mode::dn>(cpu, op.x(), load<T, from>(cpu, op.y()));
        // ADD.L from a register or an immediate starts at 8 cycles, ADD.L from memory and CMP.L
        // from anywhere at 6, and bytes and words at 4.
        return (is_long<T> ? long_cycles<Op, from> : 4) + operand_cycles<T, from>;
    }
};

// op Dn,<ea>
template <typename Op>
struct FromRegister {
    template <typename T, Mode to>
    static int run(auto& cpu, Opcode op) {
        // Dn is taken after the read, whose hook may have changed it.
        modify<T, to>(cpu, op.y(), [&](T old) {
            return Op::apply(cpu.flags, old, static_cast<T>(cpu.d(op.x())));
        });
        // Only EOR gets here with a data register as its destination, as the other rows take
        // memory alone.
        return to == Mode::dn ? (is_long<T> ? 8 : 4) : modify_cycles<T, to>;
    }
};

// opA <ea>,An
template <typename Op, typename T>
struct ToAddress {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        // A word is widened first: 0xFFFF adds, subtracts or compares as -1.
        combine_address<Op>(cpu, op.x(), sign_extend(load<T, from>(cpu, op.y())));
        // Word ADDA and SUBA start at 8 cycles whatever the source, while CMPA starts at 6 in both
        // sizes.
        return (is_long<T> || is_compare<Op> ? long_cycles<Op, from> : 8) + operand_cycles<T, from>;
    }
};

// opI #imm,<ea>
template <typename Op>
struct Immediate {
    template <typename T, Mode to>
    static int run(auto& cpu, Opcode op) {
        // The immediate has to be fetched before combine works out the destination, whose
        // extension words come after it in the instruction stream.
        combine<Op, T, to>(cpu, op.y(), fetch_immediate<T>(cpu));
        // A comparison is charged as if it wrote its result back, but not for fetching the
        // immediate.
        if (to != Mode::dn)
            return modify_cycles<T, to> + (is_compare<Op> ? 0 : operand_cycles<T, Mode::imm>);
        // Recorded movies rely on 14 cycles for ANDI.L; the chip takes 16.
        return !is_long<T> ? 8 : is_compare<Op> || std::is_same_v<Op, And> ? 14 : 16;
    }
};

// opQ #1-8,<ea>
template <typename Op>
struct Quick {
    template <typename T, Mode to>
    static int run(auto& cpu, Opcode op) {
        // An address register takes the whole 32-bit sum even for a word, and the flags stay as
        // they are.
        if constexpr (to == Mode::an) {
            combine_address<Op>(cpu, op.y(), op.quick());
            // Recorded movies rely on 4 cycles for ADDQ.W; the chip takes 8.
            return !is_long<T> && std::is_same_v<Op, Add> ? 4 : 8;
        } else {
            combine<Op, T, to>(cpu, op.y(), op.quick());
            return to == Mode::dn ? (is_long<T> ? 8 : 4) : modify_cycles<T, to>;
        }
    }
};

struct Cmpm {
    template <typename T, Mode mode>
    static int run(auto& cpu, Opcode op) {
        // The source is read first. If both fields name A0 and it holds 100, CMPM.W takes the
        // source from 100 and the destination from 102.
        combine<Cmp, T, mode>(cpu, op.x(), load<T, mode>(cpu, op.y()));
        return 4 + 2 * operand_cycles<T, mode>;
    }
};

} // namespace

void add_binary_rows() {
    // clang-format off
    sized_row<Immediate<Or>, data_alterable>      ("0000 0000 ss eeeeee");
    sized_row<Immediate<And>, data_alterable>     ("0000 0010 ss eeeeee");
    sized_row<Immediate<Sub>, data_alterable>     ("0000 0100 ss eeeeee");
    sized_row<Immediate<Add>, data_alterable>     ("0000 0110 ss eeeeee");
    sized_row<Immediate<Eor>, data_alterable>     ("0000 1010 ss eeeeee");
    sized_row<Immediate<Cmp>, data_alterable>     ("0000 1100 ss eeeeee");

    sized_row<Quick<Add>, alterable>              ("0101 qqq0 ss eeeeee");
    sized_row<Quick<Sub>, alterable>              ("0101 qqq1 ss eeeeee");

    // OR and AND refuse an address register as their source; SUB, CMP and ADD accept it.
    sized_row<ToRegister<Or>, data_modes>         ("1000 xxx0 ss eeeeee");
    sized_row<ToRegister<Sub>, all_modes>         ("1001 xxx0 ss eeeeee");
    sized_row<ToRegister<Cmp>, all_modes>         ("1011 xxx0 ss eeeeee");
    sized_row<ToRegister<And>, data_modes>        ("1100 xxx0 ss eeeeee");
    sized_row<ToRegister<Add>, all_modes>         ("1101 xxx0 ss eeeeee");

    // The register-direct encodings left out here belong to other instructions, such as EXG under
    // 1100.
    sized_row<FromRegister<Or>, memory_alterable> ("1000 xxx1 ss eeeeee");
    sized_row<FromRegister<Sub>, memory_alterable>("1001 xxx1 ss eeeeee");
    // EOR alone takes a data register here, since CMP holds the 1011 xxx0 encodings that would
    // have been its other direction.
    sized_row<FromRegister<Eor>, data_alterable>  ("1011 xxx1 ss eeeeee");
    sized_row<FromRegister<And>, memory_alterable>("1100 xxx1 ss eeeeee");
    sized_row<FromRegister<Add>, memory_alterable>("1101 xxx1 ss eeeeee");

    // Size code 11 marks the address-register forms, so the bit after xxx gives the size instead:
    // 0 for a word, 1 for a long.
    row<ToAddress<Sub, u16>, all_modes>           ("1001 xxx0 11 eeeeee");
    row<ToAddress<Sub, u32>, all_modes>           ("1001 xxx1 11 eeeeee");
    row<ToAddress<Cmp, u16>, all_modes>           ("1011 xxx0 11 eeeeee");
    row<ToAddress<Cmp, u32>, all_modes>           ("1011 xxx1 11 eeeeee");
    row<ToAddress<Add, u16>, all_modes>           ("1101 xxx0 11 eeeeee");
    row<ToAddress<Add, u32>, all_modes>           ("1101 xxx1 11 eeeeee");

    // This shares its pattern with EOR, whose modes exclude the address-register mode 001.
    sized_row<Cmpm, only(Mode::postinc)>          ("1011 xxx1 ss 001yyy");
    // clang-format on
}

} // namespace kesh::m68k
