// The status register, privileged instructions, traps, and opcodes that are no instruction.
#include <functional>

#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// These exceptions stack the address of the opcode itself.
template <Vector vector>
struct Refuse {
    static int run(auto& cpu, Opcode) {
        // The PC is past the opcode by now, and nothing else may have been fetched, or going back
        // 2 would miss it.
        cpu.pc -= 2;
        cpu.raise(vector);
        return exception_cycles;
    }
};

// Callers must test for supervisor state before they fetch an extension word or load an operand.
// Refuse then finds the right PC, and a refused (An)+ leaves its register alone. The empty opcode
// will do because Refuse ignores it.
int privilege_violation(auto& cpu) {
    return Refuse<Vector::privilege_violation>::run(cpu, {});
}

// Ends an instruction that has written SR, whose new mask may admit an interrupt and whose T bit
// may start a trace. If the budget is spent, the end of the slice sees to the interrupt.
int check_interrupts(auto& cpu, int cycles) {
    // The cycles are charged here, before the budget is tested, so the function returns 0 to keep
    // them from being charged twice.
    cpu.budget -= cycles;
    if (cpu.budget >= 0 && cpu.interrupt_acceptable())
        cpu = cpu.take_interrupt(cpu);
    // The budget is tested again because taking an interrupt may have used it up.
    if (cpu.budget >= 0 && !cpu.is_main)
        cpu = cpu.sample_trace(cpu);
    return 0;
}

template <typename Logic>
struct LogicToCcr {
    static int run(auto& cpu, Opcode) {
        // Logic is a function object such as std::bit_or<u16>, which merges the current CCR with
        // the immediate word.
        cpu.flags.set_ccr(Logic()(cpu.flags.ccr(), cpu.fetch_word()));
        return 20;
    }
};

template <typename Logic>
struct LogicToSr {
    static int run(auto& cpu, Opcode) {
        if (!cpu.context.supervisor())
            return privilege_violation(cpu);
        // The new SR may end supervisor state, so the privilege test can't come after this.
        cpu.write_sr(Logic()(cpu.read_sr(), cpu.fetch_word()));
        return check_interrupts(cpu, 20);
    }
};

struct MoveFromSr {
    template <Mode to>
    static int run(auto& cpu, Opcode op) {
        // Reading SR needs no privilege on the 68000, unlike writing it.
        store<u16, to>(cpu, op.y(), cpu.read_sr());
        return to == Mode::dn ? 6 : modify_cycles<u16, to>;
    }
};

struct MoveToCcr {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        // The operand is a whole word, though the CCR is only a byte.
        cpu.flags.set_ccr(load<u16, from>(cpu, op.y()));
        return 12 + operand_cycles<u16, from>;
    }
};

struct MoveToSr {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        if (!cpu.context.supervisor())
            return privilege_violation(cpu);
        cpu.write_sr(load<u16, from>(cpu, op.y()));
        return check_interrupts(cpu, 12 + operand_cycles<u16, from>);
    }
};

struct MoveUsp {
    static int run(auto& cpu, Opcode op) {
        if (!cpu.context.supervisor())
            return privilege_violation(cpu);
        // Bit 3 of the opcode, the d of the pattern, gives the direction. In supervisor state
        // other_sp is the user's stack pointer.
        constexpr u32 from_usp = 0x08;
        if ((op.bits & from_usp) != 0)
            cpu.a(op.y()) = cpu.context.other_sp;
        else
            cpu.context.other_sp = cpu.a(op.y());
        return 4;
    }
};

// No device listens to the reset line.
struct Reset {
    static int run(auto& cpu, Opcode) {
        return cpu.context.supervisor() ? 132 : privilege_violation(cpu);
    }
};

struct Nop {
    static int run(auto&, Opcode) { return 4; }
};

struct Stop {
    // Returning one more than the budget takes it below zero: with 100 left, the cost is 101. It
    // is never less than 4.
    static int run(auto& cpu, Opcode) {
        if (!cpu.context.supervisor())
            return privilege_violation(cpu);
        cpu.write_sr(cpu.fetch_word());
        cpu.context.irq_state[0] |= cpu.stopped_bit;
        // The rest of the slice counts as spent, even if an interrupt is waiting.
        return static_cast<int>(std::max<s64>(4, cpu.budget + 1));
    }
};

struct Rte {
    static int run(auto& cpu, Opcode) {
        if (!cpu.context.supervisor())
            return privilege_violation(cpu);
        // The frame's address is kept because writing SR may switch stacks, after which sp() no
        // longer points to it.
        const u32 frame = cpu.sp();
        // The frame is SR in 2 bytes and the PC in 4. Those 6 bytes come off the supervisor stack,
        // which is other_sp if the restored SR is a user's.
        cpu.write_sr(read<u16>(cpu, frame));
        (cpu.context.supervisor() ? cpu.sp() : cpu.context.other_sp) += 6;
        cpu.jump(read<u32>(cpu, frame + 2));
        // The jump comes first so that an interrupt taken here stacks the address returned to.
        return check_interrupts(cpu, 20);
    }
};

struct Trap {
    static int run(auto& cpu, Opcode op) {
        // TRAP #3 raises the vector 3 past Vector::trap. The PC isn't moved back as in Refuse, so
        // the handler returns to the next instruction.
        cpu.raise(Vector::trap + (op.bits & 15));
        return exception_cycles;
    }
};

struct Trapv {
    static int run(auto& cpu, Opcode) {
        if (!cpu.flags.v)
            return 4;
        cpu.raise(Vector::trapv);
        return 38; // Recorded movies rely on this; the chip takes 34.
    }
};

struct Chk {
    template <Mode from>
    static int run(auto& cpu, Opcode op) {
        // Both sides are signed words. With a bound of 10, values 0 to 10 pass while 11 and -1
        // trap; a negative bound lets nothing pass.
        const s32 bound = sign_extend(load<u16, from>(cpu, op.y()));
        const s32 value = sign_extend<u16>(cpu.d(op.x()));
        // Setting bit 0 keeps Z clear even for a value of 0, and doesn't disturb the sign.
        cpu.flags.set(static_cast<u16>(value | 1)); // N from the value, and Z, V and C clear
        if (value >= 0 && value <= bound)
            return 10 + operand_cycles<u16, from>;
        cpu.raise(Vector::chk);
        return 40 + operand_cycles<u16, from>;
    }
};

} // namespace

// The first row covers every opcode, and the more specific ones carve their instructions out of
// it.
void add_system_rows() {
    // clang-format off
    row<Refuse<Vector::illegal_instruction>>("---- ---- ---- ----");
    row<Refuse<Vector::line_a>>             ("1010 ---- ---- ----");
    row<Refuse<Vector::line_f>>             ("1111 ---- ---- ----");

    // These six have the form of an immediate operation whose destination is itself an immediate,
    // which the rows for ORI, ANDI and EORI leave out. The byte size means CCR and the word size
    // SR.
    row<LogicToCcr<std::bit_or<u16>>>       ("0000 0000 0011 1100");
    row<LogicToCcr<std::bit_and<u16>>>      ("0000 0010 0011 1100");
    row<LogicToCcr<std::bit_xor<u16>>>      ("0000 1010 0011 1100");
    row<LogicToSr<std::bit_or<u16>>>        ("0000 0000 0111 1100");
    row<LogicToSr<std::bit_and<u16>>>       ("0000 0010 0111 1100");
    row<LogicToSr<std::bit_xor<u16>>>       ("0000 1010 0111 1100");
    row<MoveFromSr, data_alterable>         ("0100 0000 11 eeeeee");
    row<MoveToCcr, data_modes>              ("0100 0100 11 eeeeee");
    row<MoveToSr, data_modes>               ("0100 0110 11 eeeeee");

    row<Chk, data_modes>                    ("0100 xxx1 10 eeeeee");
    row<Trap>                               ("0100 1110 0100 vvvv");
    row<MoveUsp>                            ("0100 1110 0110 dyyy");
    row<Reset>                              ("0100 1110 0111 0000");
    row<Nop>                                ("0100 1110 0111 0001");
    row<Stop>                               ("0100 1110 0111 0010");
    row<Rte>                                ("0100 1110 0111 0011");
    row<Trapv>                              ("0100 1110 0111 0110");
    // clang-format on
}

} // namespace kesh::m68k
