// Branches, jumps, subroutines and the instructions that test a condition.
#include <bitset>
#include <string>

#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// A byte displacement is in the opcode, a word follows it. Both count from the opcode's end. The
// loop notices a branch that has left the fetch region, so none is looked up here.
template <typename T>
u32 branch_target(auto& cpu, Opcode op) {
    if constexpr (sizeof(T) == 1)
        return static_cast<u32>(cpu.pc) + op.low_byte();
    else
        return effective_address<T, Mode::pcdisp>(cpu, 0);
}

// BRA is the case that is always true.
template <Condition condition, typename T>
struct Bcc {
    static int run(auto& cpu, Opcode op) {
        const u32 target = branch_target<T>(cpu, op);
        if (!cpu.flags.holds(condition))
            return sizeof(T) == 1 ? 8 : 12;
        cpu.pc = target;
        return 10;
    }
};

// Hooks see the push of BSR and JSR with the PC at the target already.
template <typename T>
struct Bsr {
    static int run(auto& cpu, Opcode op) {
        const u32 target = branch_target<T>(cpu, op);
        push(cpu, static_cast<u32>(std::exchange(cpu.pc, target)));
        return 18;
    }
};

template <Condition condition>
struct Dbcc {
    static int run(auto& cpu, Opcode op) {
        const u32 target = branch_target<u16>(cpu, op);
        // Recorded movies rely on 8 cycles for DBT; the chip takes 12.
        if (cpu.flags.holds(condition))
            return condition == Condition::t ? 8 : 12;
        const auto counter = static_cast<u16>(cpu.d(op.y()));
        set_low<u16>(cpu.d(op.y()), counter - 1);
        if (counter == 0) [[unlikely]]
            return 14;
        cpu.pc = target;
        return 10;
    }
};

// Too rare to deserve a handler for each condition.
struct Scc {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        const bool holds = cpu.flags.holds(static_cast<Condition>(op.bits >> 8 & 15));
        store<u8, mode>(cpu, op.y(), holds ? 0xFF : 0);
        return mode == Mode::dn ? (holds ? 6 : 4) : modify_cycles<u8, mode>;
    }
};

template <Mode mode>
constexpr int jmp_cycles = mode == Mode::ind    ? 8
                           : mode == Mode::absl ? 12
                           : is_indexed(mode)   ? 14
                                                : 10;

struct Jmp {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        cpu.jump(effective_address<u32, mode>(cpu, op.y()));
        return jmp_cycles<mode>;
    }
};

struct Jsr {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        const u32 target = effective_address<u32, mode>(cpu, op.y());
        const auto return_address = static_cast<u32>(cpu.pc);
        cpu.jump(target);
        push(cpu, return_address);
        return 8 + jmp_cycles<mode>;
    }
};

struct Rts {
    static int run(auto& cpu, Opcode) {
        cpu.jump(pop<u32>(cpu));
        return 16;
    }
};

struct Rtr {
    static int run(auto& cpu, Opcode) {
        cpu.flags.set_ccr(pop<u16>(cpu));
        cpu.jump(pop<u32>(cpu));
        return 20;
    }
};

template <Condition condition>
void condition_rows() {
    const std::string cccc = std::bitset<4>(static_cast<unsigned>(condition)).to_string();
    row<Dbcc<condition>>("0101" + cccc + "11 001yyy");
    if constexpr (condition != Condition::f) { // whose place BSR has
        row<Bcc<condition, u8>>("0110" + cccc + "dddddddd");
        row<Bcc<condition, u16>>("0110" + cccc + "00000000");
    }
}

template <std::size_t... code>
void condition_rows(std::index_sequence<code...>) {
    (condition_rows<static_cast<Condition>(code)>(), ...);
}

} // namespace

void add_flow_rows() {
    condition_rows(std::make_index_sequence<16>());
    // clang-format off
    row<Scc, data_alterable>("0101 cccc 11 eeeeee");
    row<Bsr<u8>>            ("0110 0001 dddddddd");
    row<Bsr<u16>>           ("0110 0001 00000000");
    row<Jsr, control_modes> ("0100 1110 10 eeeeee");
    row<Jmp, control_modes> ("0100 1110 11 eeeeee");
    row<Rts>                ("0100 1110 0111 0101");
    row<Rtr>                ("0100 1110 0111 0111");
    // clang-format on
}

} // namespace kesh::m68k
