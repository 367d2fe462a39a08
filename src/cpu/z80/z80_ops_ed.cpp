// The instructions after ED.
#include "cpu/z80/z80_cpu.h"

namespace kesh::z80 {
namespace {

// ED then counts as a NOP, and the byte after it runs by itself.
Progress undefined(Cpu& cpu) {
    --cpu.pc;
    return cpu.charge(4);
}

// Nothing counts refresh cycles: R is taken from the time.
u8 refresh_register(const Cpu& cpu) {
    const auto elapsed = static_cast<u32>(cpu.z.cycles_requested - cpu.budget);
    return (cpu.z.r_base + (cpu.z.odometer + elapsed) / 4) & 0x7F;
}

// LD I,A, LD R,A, LD A,I and LD A,R.
template <int y>
Progress load_special(Cpu& cpu) {
    Z80Context& z = cpu.z;
    if constexpr (y == 0) {
        z.i = z.a;
    } else if constexpr (y == 1) {
        z.r_base = z.a;
    } else {
        const u8 value = y == 2 ? z.i : refresh_register(cpu);
        z.a = with_flags(z, value, (z.f & flag_c) | sz_flags[value] | (z.iff2 & flag_pv));
    }
    return cpu.charge(9);
}

// RLD and RRD.
template <bool left>
Progress rotate_digits(Cpu& cpu) {
    Z80Context& z = cpu.z;
    const u8 value = cpu.read(z.hl);
    const u8 digit = z.a & 0x0F;
    cpu.write(z.hl, left ? value << 4 | digit : digit << 4 | value >> 4);
    z.a = logic(z, (z.a & 0xF0) | (left ? value >> 4 : value & 0x0F), z.f & flag_c);
    return cpu.charge(18);
}

// 40 to 7F.
template <Opcode op>
Progress second_quarter(Cpu& cpu) {
    Z80Context& z = cpu.z;
    if constexpr (op.z == 0) { // IN r,(C)
        logic(z, 0, z.f & flag_c);
        if constexpr (op.y != in_memory)
            cpu.reg<op.y>() = 0;
        return cpu.charge(12);
    } else if constexpr (op.z == 1) { // OUT (C),r
        return cpu.charge(12);
    } else if constexpr (op.z == 2) {
        accumulate16<op.q == 0>(z, cpu.pair<op.p>());
        return cpu.charge(15);
    } else if constexpr (op.z == 3 && op.q == 0) {
        cpu.write_word(cpu.fetch_word(), cpu.pair<op.p>());
        return cpu.charge(20);
    } else if constexpr (op.z == 3) {
        cpu.pair<op.p>() = cpu.read_word(cpu.fetch_word());
        return cpu.charge(20);
    } else if constexpr (op.z == 4) { // NEG
        z.a = subtract8(z, 0, z.a, 0);
        return cpu.charge(8);
    } else if constexpr (op.z == 5) { // RETN and RETI
        cpu.pc = cpu.pop();
        z.iff2 = z.iff1;
        return cpu.charge(14);
    } else if constexpr (op.z == 6) {
        z.im = std::array{0, 0, 1, 2}[op.y % 4];
        return cpu.charge(8);
    } else if constexpr (op.y < 4) {
        return load_special<op.y>(cpu);
    } else if constexpr (op.y < 6) {
        return rotate_digits<op.y == 5>(cpu);
    } else {
        return undefined(cpu);
    }
}

// In the order of their opcodes.
enum class Block { load, compare, input, output };

// The flags that B leaves after a transfer through a port.
template <bool repeats>
u8 port_count_flags(Z80Registers& z, u8 count) {
    if constexpr (repeats) {
        z.xy = count;
        return sz_flags[count] | flag_if(count == 0, flag_pv);
    } else {
        return szp_flags[count];
    }
}

// Handles one byte, and tells whether a repeating form would go on.
template <Block kind, int direction, bool repeats>
bool block_step(Cpu& cpu) {
    Z80Context& z = cpu.z;
    const u16 address = z.hl;
    z.hl += direction;
    if constexpr (kind == Block::load) {
        cpu.write(z.de, cpu.read(address));
        z.de += direction;
        const bool more = --z.bc != 0;
        z.f = (z.f & (flag_s | flag_z | flag_c)) | flag_if(more && !repeats, flag_pv);
        return more;
    } else if constexpr (kind == Block::compare) {
        const u8 value = cpu.read(address);
        const u8 rest = z.a - value;
        const bool more = --z.bc != 0;
        z.f = (z.f & flag_c) | sz_flags[rest] | ((z.a ^ value ^ rest) & flag_h) | flag_n |
              flag_if(more, flag_pv);
        return more && rest != 0;
    } else {
        u8 flags = 0;
        if constexpr (kind == Block::input) {
            cpu.write(address, 0);
        } else {
            const u8 value = cpu.read(address);
            flags = flag_if(value & 0x80, flag_n) |
                    flag_if((z.hl & 0xFF) + value > 0xFF, flag_h | flag_c);
        }
        const u8 count = --cpu.reg<0>();
        z.f = flags | port_count_flags<repeats>(z, count);
        return count != 0;
    }
}

// A repeating form is not fetched again, and only the end of the slice interrupts it.
template <Opcode op>
Progress block(Cpu& cpu) {
    constexpr Block kind{op.z};
    constexpr int direction = op.q == 0 ? 1 : -1;
    constexpr bool repeats = op.p == 3;
    while (block_step<kind, direction, repeats>(cpu) && repeats) {
        cpu.budget -= 21;
        if (cpu.budget < 0) {
            cpu.pc -= 2;
            return cpu.charge(0, Sequel::leave);
        }
    }
    return cpu.charge(kind == Block::compare && repeats ? 18 : 16); // the chip always takes 16
}

struct ExtendedInstructions {
    template <int code>
    [[gnu::flatten]] static Progress handler(Z80Context& z, u32 pc, s64 budget) {
        constexpr Opcode op(code);
        Cpu cpu(z, pc, budget);
        if constexpr (op.x == 1)
            return second_quarter<op>(cpu);
        else if constexpr (op.x == 2 && op.y >= 4 && op.z < 4)
            return block<op>(cpu);
        else
            return undefined(cpu);
    }
};

} // namespace

constexpr HandlerTable op_table_ed = make_table<ExtendedInstructions>();

} // namespace kesh::z80
