// The other ways of moving data: MOVEM, MOVEP, LEA, PEA, LINK, UNLK, EXG, SWAP and EXT.
#include "cpu/m68k/encoding.h"

namespace kesh::m68k {
namespace {

// MOVEM alone is charged as it goes, so a device sees the count advance between registers. Its
// longs always go high word first.
template <typename T>
constexpr int movem_register_cycles = is_long<T> ? 8 : 4;

template <typename T>
struct MovemToMemory {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        // The list comes before the address's extension words, so it must be fetched first.
        u32 list = cpu.fetch_word();
        if constexpr (mode == Mode::predec) {
            // The list is reversed, and an An that is in it goes out with its first value.
            u32 address = cpu.a(op.y());
            // Bit 0 stands for register 15 here, so the registers go out from the highest down and
            // end up in memory in the same order as in the other modes. Each step clears the
            // lowest bit set.
            for (; list != 0; list &= list - 1) {
                address -= sizeof(T);
                cpu.budget -= movem_register_cycles<T>;
                write<T>(cpu, address, cpu.any_register(15 - std::countr_zero(list)));
            }
            // An is written only now, which is why the loop still stores its old value.
            cpu.a(op.y()) = address;
        } else {
            u32 address = effective_address<T, mode>(cpu, op.y());
            // Bit 0 stands for register 0: a list of 0x0101 stores register 0, then register 8. An
            // empty list stores nothing.
            for (; list != 0; list &= list - 1, address += sizeof(T)) {
                write<T>(cpu, address, cpu.any_register(std::countr_zero(list)));
                cpu.budget -= movem_register_cycles<T>;
            }
        }
        return 8 + address_cycles<mode>;
    }
};

// The chip's extra read past the last register is paid for, but not made.
template <typename T>
struct MovemFromMemory {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        u32 list = cpu.fetch_word();
        u32 address = effective_address<T, mode>(cpu, op.y());
        for (; list != 0; list &= list - 1, address += sizeof(T)) {
            // A word fills the whole register, sign extended, in data registers too.
            cpu.any_register(std::countr_zero(list)) = sign_extend(read<T>(cpu, address));
            cpu.budget -= movem_register_cycles<T>;
        }
        // The final address replaces whatever the loop loaded into An, if An was in the list.
        if constexpr (mode == Mode::postinc)
            cpu.a(op.y()) = address;
        return 12 + address_cycles<mode>;
    }
};

template <typename T>
struct MovepToMemory {
    static int run(auto& cpu, Opcode op) {
        u32 address = effective_address<T, Mode::disp>(cpu, op.y());
        const u32 value = cpu.d(op.x());
        // The bytes go to every other address, highest first. A long writes bits 31 to 24 at
        // address, then the rest at address + 2, + 4 and + 6.
        for (int shift = width<T> - 8; shift >= 0; shift -= 8, address += 2)
            write<u8>(cpu, address, value >> shift);
        return is_long<T> ? 24 : 16;
    }
};

template <typename T>
struct MovepFromMemory {
    static int run(auto& cpu, Opcode op) {
        const u32 address = effective_address<T, Mode::disp>(cpu, op.y());
        u32 value = 0;
        // The first byte read ends up highest: 0x12 at address and 0x34 at address + 2 make
        // 0x1234.
        for (u32 i = 0; i < sizeof(T); ++i)
            value = value << 8 | read<u8>(cpu, address + 2 * i);
        // The word form keeps the upper half of Dn.
        set_low<T>(cpu.d(op.x()), value);
        return is_long<T> ? 24 : 16;
    }
};

// Indexed modes cost 2 cycles more here than their address calculation alone.
template <Mode mode>
constexpr int lea_cycles = 4 + address_cycles<mode> + (is_indexed(mode) ? 2 : 0);

struct Lea {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        // The address itself is the result; memory at that address isn't read, and the flags don't
        // change.
        cpu.a(op.x()) = effective_address<u32, mode>(cpu, op.y());
        return lea_cycles<mode>;
    }
};

struct Pea {
    template <Mode mode>
    static int run(auto& cpu, Opcode op) {
        // The address is worked out before the push moves SP, so PEA (A7) pushes the old value of
        // SP.
        push(cpu, effective_address<u32, mode>(cpu, op.y()));
        return 8 + lea_cycles<mode>;
    }
};

struct Link {
    static int run(auto& cpu, Opcode op) {
        // The order matters: An must be saved before it becomes the frame pointer, and SP must be
        // copied before it makes room for locals. With SP at 100, LINK A6,#-8 saves A6 at 96, sets
        // A6 to 96 and leaves SP at 88.
        push(cpu, cpu.a(op.y()));
        cpu.a(op.y()) = cpu.sp();
        cpu.sp() += sign_extend(cpu.fetch_word());
        return 16;
    }
};

struct Unlk {
    static int run(auto& cpu, Opcode op) {
        // Moving SP back to the frame drops the locals, whatever their size, and leaves SP at the
        // saved An.
        cpu.sp() = cpu.a(op.y());
        cpu.a(op.y()) = pop<u32>(cpu);
        return 12;
    }
};

template <Mode first, Mode second>
struct Exg {
    static int run(auto& cpu, Opcode op) {
        // Both choices yield the registers themselves, so all 32 bits are exchanged in place.
        std::swap(first == Mode::dn ? cpu.d(op.x()) : cpu.a(op.x()),
                  second == Mode::dn ? cpu.d(op.y()) : cpu.a(op.y()));
        return 6;
    }
};

struct Swap {
    static int run(auto& cpu, Opcode op) {
        // Turning by 16 exchanges the halves, 0x12345678 becoming 0x56781234. The flags come from
        // all 32 bits.
        cpu.d(op.y()) = cpu.flags.set(std::rotl(cpu.d(op.y()), 16));
        return 4;
    }
};

template <typename From, typename To>
struct Ext {
    static int run(auto& cpu, Opcode op) {
        // EXT.W turns a low byte of 0x80 into 0xFF80 and leaves the upper half of Dn alone, as
        // set_low writes only as many bits as To has.
        const auto value = static_cast<To>(sign_extend<From>(cpu.d(op.y())));
        set_low(cpu.d(op.y()), cpu.flags.set(value));
        return 4;
    }
};

} // namespace

void add_transfer_rows() {
    // A list can be loaded from a PC-relative address but not stored to one. Only storing may
    // count down, and only loading may count up.
    constexpr Modes list_destinations = (control_modes & alterable) | only(Mode::predec);
    constexpr Modes list_sources = control_modes | only(Mode::postinc);
    // clang-format off
    row<MovemToMemory<u16>, list_destinations>("0100 1000 10 eeeeee");
    row<MovemToMemory<u32>, list_destinations>("0100 1000 11 eeeeee");
    row<MovemFromMemory<u16>, list_sources>   ("0100 1100 10 eeeeee");
    row<MovemFromMemory<u32>, list_sources>   ("0100 1100 11 eeeeee");
    // MOVEP uses the address-register mode, 001, which the bit instructions with the same leading
    // bits don't accept.
    row<MovepFromMemory<u16>>                 ("0000 xxx1 00 001yyy");
    row<MovepFromMemory<u32>>                 ("0000 xxx1 01 001yyy");
    row<MovepToMemory<u16>>                   ("0000 xxx1 10 001yyy");
    row<MovepToMemory<u32>>                   ("0000 xxx1 11 001yyy");
    row<Lea, control_modes>                   ("0100 xxx1 11 eeeeee");
    row<Pea, control_modes>                   ("0100 1000 01 eeeeee");
    row<Link>                                 ("0100 1110 01 010yyy");
    row<Unlk>                                 ("0100 1110 01 011yyy");
    // EXG fills register modes that AND Dn,<ea> leaves free. In the mixed form xxx is the data
    // register and yyy the address register.
    row<Exg<Mode::dn, Mode::dn>>              ("1100 xxx1 01 000yyy");
    row<Exg<Mode::an, Mode::an>>              ("1100 xxx1 01 001yyy");
    row<Exg<Mode::dn, Mode::an>>              ("1100 xxx1 10 001yyy");
    // SWAP and EXT share their leading bits with PEA and MOVEM, which don't take a data register
    // as their operand.
    row<Swap>                                 ("0100 1000 01 000yyy");
    row<Ext<u8, u16>>                         ("0100 1000 10 000yyy");
    row<Ext<u16, u32>>                        ("0100 1000 11 000yyy");
    // clang-format on
}

} // namespace kesh::m68k
