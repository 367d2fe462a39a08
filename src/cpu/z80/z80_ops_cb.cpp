// The shifts and bit instructions: after CB, and after DD CB or FD CB.
#include "cpu/z80/z80_cpu.h"

namespace kesh::z80 {
namespace {

// The x field.
constexpr int group_shift = 0;
constexpr int group_test = 1;
constexpr int group_reset = 2;

template <Opcode op>
u8 modify(Z80Registers& z, u8 value) {
    if constexpr (op.x == group_shift)
        return shift<Shift{op.y}>(z, value);
    else if constexpr (op.x == group_reset)
        return value & ~(1 << op.y);
    else
        return value | 1 << op.y;
}

template <Opcode op>
void on_register(Cpu& cpu) {
    u8& value = cpu.reg<op.z>();
    if constexpr (op.x == group_test)
        test_bit<op.y>(cpu.z, value, value);
    else
        value = modify<op>(cpu.z, value);
}

// The indexed forms that name a register leave a copy of the result there.
template <Opcode op>
void on_memory(Cpu& cpu, u16 address) {
    const u8 value = cpu.read(address);
    if constexpr (op.x == group_test) {
        test_bit<op.y>(cpu.z, value, address >> 8 & 0x1F);
    } else {
        const u8 result = modify<op>(cpu.z, value);
        cpu.write(address, result);
        if constexpr (op.z != in_memory)
            cpu.reg<op.z>() = result;
    }
}

struct BitInstructions {
    template <int code>
    [[gnu::flatten]] static Progress handler(Z80Context& z, u32 pc, s64 budget) {
        constexpr Opcode op(code);
        Cpu cpu(z, pc, budget);
        if constexpr (op.z == in_memory) {
            on_memory<op>(cpu, z.hl);
            return cpu.charge(op.x == group_test ? 12 : 15);
        } else {
            on_register<op>(cpu);
            return cpu.charge(8);
        }
    }
};

// The first prefix has charged its four cycles.
struct IndexedBitInstructions {
    template <int code>
    [[gnu::flatten]] static Progress handler(Z80Context& z, u32 pc, s64 budget, u16 address) {
        constexpr Opcode op(code);
        Cpu cpu(z, pc, budget);
        if constexpr (op.x == group_test && op.z != in_memory) {
            // Unlike the chip, this tests the register, and the opcode then runs again by itself.
            on_register<op>(cpu);
            --cpu.pc;
            return cpu.charge(8);
        } else {
            on_memory<op>(cpu, address);
            return cpu.charge(std::array{23, 16, 19, 19}[op.x]); // the chip shifts in 19
        }
    }
};

} // namespace

constexpr HandlerTable op_table_cb = make_table<BitInstructions>();
constexpr std::array<IndexedHandler, 256> op_table_indexed_cb =
    make_table<IndexedBitInstructions>();

} // namespace kesh::z80
