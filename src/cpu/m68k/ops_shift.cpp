// Shifts and rotates. Each operation takes a count of 1 to 63, and works in 64 bits so that counts
// beyond the operand's width need no case of their own.
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// Computes shifts and rotates along with their flags, for data registers and for words in memory.
// Each operation's apply takes the flags, the operand and a nonzero count, sets the flags and
// returns the result; Rol and Ror leave X alone. ShiftRegister finds the count and deals with zero
// itself, while ShiftMemory passes 1. shift_rows registers an operation in its three forms.
struct Lsl {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        // The last bit to leave ends up just above the operand. Byte 0x81 shifted by 1 gives
        // 0x102: bit 8 goes to X and C, and 0x02 is the result.
        const u64 shifted = u64{value} << count;
        flags.x = (shifted >> width<T> & 1) != 0;
        return flags.set(static_cast<T>(shifted), false, flags.x);
    }
};

struct Asl {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        // This has to come first, because it clears V. Byte 0x40 shifted by 1 gives 0x80, which
        // shifts back to 0xC0, so V is set; 0xC0 also gives 0x80 but is restored, so V stays
        // clear.
        const T result = Lsl::apply(flags, value, count);
        // The sign has changed on the way if shifting back doesn't restore the operand.
        flags.v = s64{sign_extend(result)} >> count != sign_extend(value);
        return result;
    }
};

template <bool keep_sign>
struct ShiftRight {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        // Stopping one place short leaves the last bit to go out in bit 0. Byte 0x81 shifted by 1
        // sets X and C, and gives 0xC0 with the sign kept or 0x40 without.
        const s64 all_but_last = (keep_sign ? s64{sign_extend(value)} : s64{value}) >> (count - 1);
        flags.x = (all_but_last & 1) != 0;
        return flags.set(static_cast<T>(all_but_last >> 1), false, flags.x);
    }
};

using Asr = ShiftRight<true>;
using Lsr = ShiftRight<false>;

struct Rol {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        // std::rotl takes the count modulo the width. After a full turn the value is unchanged,
        // yet C still copies bit 0, where the last bit moved has landed.
        const T result = std::rotl(value, static_cast<int>(count));
        return flags.set(result, false, (result & 1) != 0);
    }
};

struct Ror {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        // The last bit moved lands at the top, so C is read there.
        const T result = std::rotr(value, static_cast<int>(count));
        return flags.set(result, false, top_bit(result));
    }
};

// X stands above the operand, in a ring of one more bit.
template <bool left>
struct RotateThroughX {
    template <typename T>
    static T apply(Flags& flags, T value, unsigned count) {
        constexpr unsigned ring_width = width<T> + 1;
        // Going right by n is going left by the rest of the ring. For a byte the ring has 9 bits:
        // ROXR by 1 is 8 places left. ROXL by 1 of 0x80 with X set turns 0x180 into 0x301, giving
        // 0x01 with X set.
        const unsigned places = left ? count % ring_width : ring_width - count % ring_width;
        const u64 ring = u64{flags.x} << width<T> | value;
        const u64 rotated = ring << places | ring >> (ring_width - places);
        flags.x = (rotated >> width<T> & 1) != 0;
        return flags.set(static_cast<T>(rotated), false, flags.x);
    }
};

using Roxl = RotateThroughX<true>;
using Roxr = RotateThroughX<false>;

template <typename Op>
struct ShiftRegister {
    template <typename T, Mode count_from>
    static int run(auto& cpu, Opcode op) {
        // With a count of zero, C copies X for the rotates through X and is cleared for the
        // others. X itself doesn't change.
        constexpr bool through_x = std::is_same_v<Op, Roxl> || std::is_same_v<Op, Roxr>;
        const unsigned count = count_from == Mode::dn ? cpu.d(op.x()) % 64 : op.quick();
        modify<T, Mode::dn>(cpu, op.y(), [&](T old) {
            return count != 0 ? Op::apply(cpu.flags, old, count)
                              : cpu.flags.set(old, false, through_x && cpu.flags.x);
        });
        // Each place costs 2 cycles, even past the operand's width: LSL.W by 40 takes 86.
        return (is_long<T> ? 8 : 6) + 2 * static_cast<int>(count);
    }
};

template <typename Op>
struct ShiftMemory {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        modify<u16, mode>(cpu, op.y(), [&](u16 old) { return Op::apply(cpu.flags, old, 1); });
        return modify_cycles<u16, mode>;
    }
};

template <typename Op>
void shift_rows(std::string_view by_constant, std::string_view by_register,
                std::string_view in_memory) {
    // Mode::imm only says that the count is in the opcode's qqq field; no immediate word is
    // fetched.
    sized_row<ShiftRegister<Op>, only(Mode::imm)>(by_constant);
    sized_row<ShiftRegister<Op>, only(Mode::dn)>(by_register);
    row<ShiftMemory<Op>, memory_alterable>(in_memory);
}

} // namespace

// In the register forms the bit after the count gives the direction, 0 for right and 1 for left.
// The memory forms use size code 11, which leaves room for the kind of operation where the count
// would be.
void add_shift_rows() {
    // clang-format off
    shift_rows<Asr> ("1110 qqq0 ss 000yyy", "1110 xxx0 ss 100yyy", "1110 0000 11 eeeeee");
    shift_rows<Asl> ("1110 qqq1 ss 000yyy", "1110 xxx1 ss 100yyy", "1110 0001 11 eeeeee");
    shift_rows<Lsr> ("1110 qqq0 ss 001yyy", "1110 xxx0 ss 101yyy", "1110 0010 11 eeeeee");
    shift_rows<Lsl> ("1110 qqq1 ss 001yyy", "1110 xxx1 ss 101yyy", "1110 0011 11 eeeeee");
    shift_rows<Roxr>("1110 qqq0 ss 010yyy", "1110 xxx0 ss 110yyy", "1110 0100 11 eeeeee");
    shift_rows<Roxl>("1110 qqq1 ss 010yyy", "1110 xxx1 ss 110yyy", "1110 0101 11 eeeeee");
    shift_rows<Ror> ("1110 qqq0 ss 011yyy", "1110 xxx0 ss 111yyy", "1110 0110 11 eeeeee");
    shift_rows<Rol> ("1110 qqq1 ss 011yyy", "1110 xxx1 ss 111yyy", "1110 0111 11 eeeeee");
    // clang-format on
}

} // namespace kesh::m68k
