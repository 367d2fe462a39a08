// MOVE, MOVEA and MOVEQ.
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// Copies a value from any operand to a register or to memory. Each row fixes the destination mode
// of Move, while the size and the source mode come from the opcode through sized_row. Movea and
// Moveq write a whole register, and only Movea leaves the flags alone.
template <Mode to>
struct Move {
    template <typename T, Mode from>
    static int run(auto& cpu, Opcode op) {
        // The load finishes before the store forms its address, so MOVE.W (A0)+,(A0)+ copies a
        // word to the one after it.
        store<T, to>(cpu, op.x(), cpu.flags.set(load<T, from>(cpu, op.y())));
        // As a destination, -(An) costs no more than (An).
        constexpr Mode charged = to == Mode::predec ? Mode::ind : to;
        return 4 + operand_cycles<T, from> + operand_cycles<T, charged>;
    }
};

template <typename T>
struct Movea {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        const T value = load<T, from>(cpu, op.y());
        // A word of 0x8000 becomes 0xFFFF8000.
        cpu.a(op.x()) = sign_extend(value);
        return 4 + operand_cycles<T, from>;
    }
};

struct Moveq {
    static int run(auto& cpu, Opcode op) {
        // The byte is signed: 0xFF puts 0xFFFFFFFF in the register and sets N.
        cpu.d(op.x()) = cpu.flags.set(static_cast<u32>(op.low_byte()));
        return 4;
    }
};

// Unlike the chip, MOVE.B accepts an address register as its source.
template <Mode to>
void move_row(std::string_view pattern) {
    sized_row<Move<to>, all_modes, all_modes>(pattern);
}

} // namespace

void add_move_rows() {
    // clang-format off
    move_row<Mode::dn>        ("00SS xxx 000 eeeeee");
    move_row<Mode::ind>       ("00SS xxx 010 eeeeee");
    move_row<Mode::postinc>   ("00SS xxx 011 eeeeee");
    move_row<Mode::predec>    ("00SS xxx 100 eeeeee");
    move_row<Mode::disp>      ("00SS xxx 101 eeeeee");
    move_row<Mode::index>     ("00SS xxx 110 eeeeee");
    // In the absolute modes xxx is part of the mode, not a register number.
    move_row<Mode::absw>      ("00SS 000 111 eeeeee");
    move_row<Mode::absl>      ("00SS 001 111 eeeeee");
    row<Movea<u16>, all_modes>("0011 xxx 001 eeeeee");
    row<Movea<u32>, all_modes>("0010 xxx 001 eeeeee");
    row<Moveq>                ("0111 xxx 0 dddddddd");
    // clang-format on
}

} // namespace kesh::m68k
