// The unprefixed instructions, and their forms after DD and FD. Those two prefixes charge their own
// four cycles. Recorded movies rely on every count here, also on the few that are not the chip's.
#include "cpu/z80/z80_cpu.h"

namespace kesh::z80 {
namespace {

// NZ, Z, NC, C, PO, PE, P, M.
template <int condition>
bool holds(const Z80Registers& z) {
    constexpr u8 flag = std::array{flag_z, flag_c, flag_pv, flag_s}[condition / 2];
    return ((z.f & flag) != 0) == (condition % 2 == 1);
}

// (HL), or (IX+d) and its twin.
template <Pair hl>
u16 memory_operand(Cpu& cpu) {
    if constexpr (hl == plain)
        return cpu.z.hl;
    else
        return cpu.fetch_indexed(cpu.z.*hl);
}

// Of a load or an operation with such an operand.
template <Pair hl>
constexpr int memory_cycles = hl == plain ? 7 : 15;

Progress jump_relative(Cpu& cpu, bool taken, int taken_cycles, int other_cycles) {
    if (!taken) {
        ++cpu.pc;
        return cpu.charge(other_cycles);
    }
    const auto offset = static_cast<s8>(cpu.fetch());
    cpu.pc += offset;
    return cpu.charge(taken_cycles);
}

// NOP, EX AF,AF', DJNZ and JR.
template <int y>
Progress relative_group(Cpu& cpu) {
    Z80Context& z = cpu.z;
    if constexpr (y == 0) {
        return cpu.charge(4);
    } else if constexpr (y == 1) {
        std::swap(z.a, z.a2);
        std::swap(z.f, z.f2);
        std::swap(z.xy, z.xy2);
        return cpu.charge(4);
    } else if constexpr (y == 2) {
        return jump_relative(cpu, --cpu.reg<0>() != 0, 13, 10); // the chip takes 8, not 10
    } else if constexpr (y == 3) {
        return jump_relative(cpu, true, 12, 0);
    } else {
        return jump_relative(cpu, holds<y - 4>(z), 12, 7);
    }
}

// Between A and (BC) or (DE), HL and (nn), A and (nn).
template <int p, bool load, Pair hl>
Progress load_indirect(Cpu& cpu) {
    Z80Context& z = cpu.z;
    const u16 address = p < 2 ? cpu.pair<p>() : cpu.fetch_word();
    if constexpr (p == 2 && load)
        z.*hl = cpu.read_word(address);
    else if constexpr (p == 2)
        cpu.write_word(address, z.*hl);
    else if constexpr (load)
        z.a = cpu.read(address);
    else
        cpu.write(address, z.a);
    return cpu.charge(std::array{7, 7, 16, 13}[p]);
}

// INC and DEC.
template <int r, Pair hl, auto change>
Progress count(Cpu& cpu) {
    if constexpr (r == in_memory) {
        const u16 address = memory_operand<hl>(cpu);
        cpu.write(address, change(cpu.z, cpu.read(address)));
        return cpu.charge(hl == plain ? 11 : 22); // the chip takes 19, not 22
    } else {
        cpu.reg<r, hl>() = change(cpu.z, cpu.reg<r, hl>());
        return cpu.charge(4);
    }
}

template <int r, Pair hl>
Progress load_immediate(Cpu& cpu) {
    if constexpr (r == in_memory) {
        const u16 address = memory_operand<hl>(cpu);
        cpu.write(address, cpu.fetch());
        return cpu.charge(hl == plain ? 10 : 15);
    } else {
        cpu.reg<r, hl>() = cpu.fetch();
        return cpu.charge(7);
    }
}

// The four rotates of A, DAA, CPL, SCF and CCF.
template <int y>
void accumulator_group(Z80Registers& z) {
    if constexpr (y < 4)
        rotate_accumulator<Shift{y}>(z);
    else if constexpr (y == 4)
        decimal_adjust(z);
    else if constexpr (y == 5)
        z.a = with_flags(z, ~z.a, z.f | flag_h | flag_n);
    else if constexpr (y == 6)
        with_flags(z, z.a, (z.f & flags_szp) | flag_c);
    else
        z.f = (z.f & flags_szp) | (z.f & flag_c ? flag_h : flag_c);
}

// 00 to 3F.
template <Opcode op, Pair hl>
Progress first_quarter(Cpu& cpu) {
    if constexpr (op.z == 0) {
        return relative_group<op.y>(cpu);
    } else if constexpr (op.z == 1 && op.q == 0) {
        cpu.pair<op.p, hl>() = cpu.fetch_word();
        return cpu.charge(10);
    } else if constexpr (op.z == 1) {
        cpu.z.*hl = add16(cpu.z, cpu.z.*hl, cpu.pair<op.p, hl>());
        return cpu.charge(11);
    } else if constexpr (op.z == 2) {
        return load_indirect<op.p, op.q == 1, hl>(cpu);
    } else if constexpr (op.z == 3) {
        cpu.pair<op.p, hl>() += op.q == 0 ? 1 : -1;
        return cpu.charge(6);
    } else if constexpr (op.z == 4 || op.z == 5) {
        constexpr auto change = op.z == 4 ? increment : decrement;
        return count<op.y, hl, change>(cpu);
    } else if constexpr (op.z == 6) {
        return load_immediate<op.y, hl>(cpu);
    } else {
        accumulator_group<op.y>(cpu.z);
        return cpu.charge(4);
    }
}

// 40 to 7F. Beside an indexed operand, H and L are themselves.
template <int to, int from, Pair hl>
Progress load(Cpu& cpu) {
    if constexpr (to == in_memory && from == in_memory) {
        cpu.z.status |= z80_status_halted;
        return {cpu.pc, Sequel::halt, -1};
    } else if constexpr (from == in_memory) {
        cpu.reg<to>() = cpu.read(memory_operand<hl>(cpu));
        return cpu.charge(memory_cycles<hl>);
    } else if constexpr (to == in_memory) {
        cpu.write(memory_operand<hl>(cpu), cpu.reg<from>());
        return cpu.charge(memory_cycles<hl>);
    } else {
        cpu.reg<to, hl>() = cpu.reg<from, hl>();
        return cpu.charge(4);
    }
}

// 80 to BF.
template <Operation operation, int r, Pair hl>
Progress operate(Cpu& cpu) {
    if constexpr (r == in_memory) {
        accumulate<operation>(cpu.z, cpu.read(memory_operand<hl>(cpu)));
        return cpu.charge(memory_cycles<hl>);
    } else {
        accumulate<operation>(cpu.z, cpu.reg<r, hl>());
        return cpu.charge(4);
    }
}

template <int p, Pair hl>
Progress push_pair(Cpu& cpu) {
    const Z80Context& z = cpu.z;
    cpu.push(p == 3 ? join_af(z.a, z.f, z.xy) : cpu.pair<p, hl>());
    return cpu.charge(11);
}

template <int p, Pair hl>
Progress pop_pair(Cpu& cpu) {
    const u16 value = cpu.pop();
    if constexpr (p == 3) {
        cpu.z.a = value >> 8;
        cpu.z.f = cpu.z.xy = value;
    } else {
        cpu.pair<p, hl>() = value;
    }
    return cpu.charge(10);
}

Progress return_if(Cpu& cpu, bool taken) {
    if (!taken)
        return cpu.charge(5);
    cpu.pc = cpu.pop();
    return cpu.charge(17); // the chip takes 11
}

Progress jump_if(Cpu& cpu, bool taken) {
    if (taken)
        cpu.pc = cpu.fetch_word();
    else
        cpu.pc += 2;
    return cpu.charge(10);
}

Progress call_if(Cpu& cpu, bool taken) {
    const u16 address = cpu.fetch_word();
    if (!taken)
        return cpu.charge(10);
    cpu.call(address);
    return cpu.charge(17);
}

// RET, EXX, JP (HL) and LD SP,HL.
template <int p, Pair hl>
Progress return_group(Cpu& cpu) {
    Z80Context& z = cpu.z;
    if constexpr (p == 0) {
        cpu.pc = cpu.pop();
    } else if constexpr (p == 1) {
        std::swap(z.bc, z.bc2);
        std::swap(z.de, z.de2);
        std::swap(z.hl, z.hl2);
    } else if constexpr (p == 2) {
        cpu.pc = z.*hl;
    } else {
        z.sp = z.*hl;
    }
    return cpu.charge(std::array{10, 4, 4, 6}[p]);
}

// EI parks the budget, so that interrupts are looked at after one more instruction. A second EI in
// that place parks over the first, and the rest of the slice is lost.
Progress set_interrupts(Cpu& cpu, bool enabled) {
    cpu.z.iff1 = cpu.z.iff2 = flag_if(enabled, z80_iff_on);
    if (enabled)
        cpu.z.cycles_parked = static_cast<s32>(std::exchange(cpu.budget, 0));
    return cpu.charge(4, Sequel::go_on);
}

template <Pair hl>
Progress prefix_cb(Cpu& cpu) {
    if constexpr (hl == plain) {
        return cpu.dispatch(op_table_cb);
    } else {
        const u16 address = memory_operand<hl>(cpu);
        const u8 op = cpu.fetch();
        return op_table_indexed_cb[op](cpu.z, cpu.pc, cpu.budget, address);
    }
}

// JP, the prefix CB, OUT, IN, EX (SP),HL, EX DE,HL, DI and EI.
template <int y, Pair hl>
Progress jump_group(Cpu& cpu) {
    Z80Context& z = cpu.z;
    if constexpr (y == 0) {
        return jump_if(cpu, true);
    } else if constexpr (y == 1) {
        return prefix_cb<hl>(cpu);
    } else if constexpr (y == 2 || y == 3) {
        if constexpr (y == 3)
            z.a = 0;
        ++cpu.pc;
        return cpu.charge(11);
    } else if constexpr (y == 4) {
        const u16 value = cpu.read_word(z.sp);
        cpu.write_word(z.sp, z.*hl);
        z.*hl = value;
        return cpu.charge(19);
    } else if constexpr (y == 5) {
        std::swap(z.de, z.hl);
        return cpu.charge(4);
    } else {
        return set_interrupts(cpu, y == 7);
    }
}

extern const HandlerTable op_table_dd;
extern const HandlerTable op_table_fd;

// CALL and the prefixes DD, ED and FD.
template <int p, Pair hl>
Progress call_group(Cpu& cpu) {
    if constexpr (p == 0) {
        return call_if(cpu, true);
    } else if constexpr (hl != plain) {
        // Decoding starts again here, from the loop: a chain of prefixes can be very long.
        --cpu.pc;
        return cpu.charge(0, Sequel::go_on);
    } else if constexpr (p == 2) {
        return cpu.dispatch(op_table_ed);
    } else {
        cpu.budget -= 4;
        return cpu.dispatch(p == 1 ? op_table_dd : op_table_fd);
    }
}

// C0 to FF.
template <Opcode op, Pair hl>
Progress last_quarter(Cpu& cpu) {
    if constexpr (op.z == 0) {
        return return_if(cpu, holds<op.y>(cpu.z));
    } else if constexpr (op.z == 1 && op.q == 0) {
        return pop_pair<op.p, hl>(cpu);
    } else if constexpr (op.z == 1) {
        return return_group<op.p, hl>(cpu);
    } else if constexpr (op.z == 2) {
        return jump_if(cpu, holds<op.y>(cpu.z));
    } else if constexpr (op.z == 3) {
        return jump_group<op.y, hl>(cpu);
    } else if constexpr (op.z == 4) {
        return call_if(cpu, holds<op.y>(cpu.z));
    } else if constexpr (op.z == 5 && op.q == 0) {
        return push_pair<op.p, hl>(cpu);
    } else if constexpr (op.z == 5) {
        return call_group<op.p, hl>(cpu);
    } else if constexpr (op.z == 6) {
        accumulate<Operation{op.y}>(cpu.z, cpu.fetch());
        return cpu.charge(7);
    } else {
        cpu.call(op.y * 8);
        return cpu.charge(11);
    }
}

template <Pair hl>
struct Instructions {
    template <int code>
    [[gnu::flatten]] static Progress handler(Z80Context& z, u32 pc, s64 budget) {
        constexpr Opcode op(code);
        Cpu cpu(z, pc, budget);
        if constexpr (op.x == 0)
            return first_quarter<op, hl>(cpu);
        else if constexpr (op.x == 1)
            return load<op.y, op.z, hl>(cpu);
        else if constexpr (op.x == 2)
            return operate<Operation{op.y}, op.z, hl>(cpu);
        else
            return last_quarter<op, hl>(cpu);
    }
};

constexpr HandlerTable op_table_dd = make_table<Instructions<&Z80Registers::ix>>();
constexpr HandlerTable op_table_fd = make_table<Instructions<&Z80Registers::iy>>();

} // namespace

constexpr HandlerTable op_table = make_table<Instructions<plain>>();

} // namespace kesh::z80
