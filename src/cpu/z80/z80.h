// The Z80: its registers, the memory map that its owner gives it, and running it in slices of time.
// Its port space is not connected: reads give 0 and writes go nowhere.
#pragma once

#include <array>
#include <span>

#include "base/record.h"
#include "base/types.h"

namespace kesh {

// The value of a flip-flop that is on. It is both the P/V flag and the maskable request.
constexpr u8 z80_iff_on = 0x04;

// Bits of `int_line`.
constexpr u8 z80_request_irq = 0x04;
constexpr u8 z80_request_nmi = 0x80; // no machine raises it, but a state can hold it

// Bits of `status`.
constexpr u32 z80_status_running = 0x01;
constexpr u32 z80_status_halted = 0x02;

// All that a state keeps of a Z80.
struct Z80Registers {
    u8 a = 0;
    u8 f = 0;  // S, Z, H, P/V, N and C; bits 3 and 5 mean nothing here
    u8 xy = 0; // flag bits 3 and 5; its other bits mean nothing
    u16 bc = 0, de = 0, hl = 0, ix = 0, iy = 0, sp = 0;
    u16 pc = 0; // out of date during a slice
    u8 a2 = 0, f2 = 0, xy2 = 0;
    u16 bc2 = 0, de2 = 0, hl2 = 0;

    u8 iff1 = 0;
    u8 iff2 = 0;   // the one that gates maskable interrupts
    u8 r_base = 0; // the last value loaded into R, which otherwise follows the odometer
    u8 i = 0;
    u8 im = 0;
    u8 int_vector = 0;
    u8 int_line = 0;
    u32 status = 0;

    u32 odometer = 0;
    s32 cycles_requested = 0; // the budget that the slice began with
    s32 cycles_left = 0;      // the budget at the latest call of a page handler
    s32 cycles_parked = 0;    // budget set aside so that interrupts are looked at early

    u32 reserved1 = 0, reserved2 = 0; // states carry them; nothing else uses them

    bool operator==(const Z80Registers&) const = default;
};

// Handlers get the whole address. A word has its low byte there and its high byte at the next.
using Z80ReadByte = u8 (*)(u16 address);
using Z80WriteByte = void (*)(u16 address, u8 value);
using Z80ReadWord = u16 (*)(u16 address);
using Z80WriteWord = void (*)(u16 address, u16 value);

constexpr unsigned z80_page_size = 256;
constexpr unsigned z80_page_count = 256;

struct Z80Context : Z80Registers {
    // Data addresses below `ram_end` are ram[address & ram_mask], whatever the handlers.
    u8* ram = nullptr;
    u32 ram_mask = 0;
    u32 ram_end = 0;
    bool reset_pending = false;

    // By the high byte of the address.
    std::array<const u8*, z80_page_count> fetch{};
    std::array<Z80ReadByte, z80_page_count> read_byte{};
    std::array<Z80WriteByte, z80_page_count> write_byte{};
    std::array<Z80ReadWord, z80_page_count> read_word{};
    std::array<Z80WriteWord, z80_page_count> write_word{};
};

// The Genesis's sound processor.
inline Z80Context z80_context;

// Clears the context. Every page then reads as 0, ignores writes and executes as NOPs.
void z80_init(Z80Context& context);

// Serves data addresses 0 to `end` - 1 straight from `ram`, mirrored. Its size is a power of two.
void z80_set_ram(Z80Context& context, std::span<u8> ram, u32 end);

// Instructions of these pages, both included, come from `block`, which must cover them.
void z80_add_fetch(Z80Context& context, u8 first_page, u8 last_page, ByteView block);

void z80_add_read_byte(Z80Context& context, u8 first_page, u8 last_page, Z80ReadByte handler);
void z80_add_write_byte(Z80Context& context, u8 first_page, u8 last_page, Z80WriteByte handler);
void z80_add_read_word(Z80Context& context, u8 first_page, u8 last_page, Z80ReadWord handler);
void z80_add_write_word(Z80Context& context, u8 first_page, u8 last_page, Z80WriteWord handler);

// Keeps the odometer and the reserved words. When a page handler calls it, the slice ends with the
// current instruction and the reset happens then.
void z80_reset(Z80Context& context);

// Zeroes every register, the odometer and the reserved words too, and keeps the memory map.
void z80_clear_registers(Z80Context& context);

// Runs until the odometer reaches `target`; the last instruction may carry it further. Returns -1
// when it is there already, otherwise 0. Called from a page handler, it does nothing.
int z80_exec(Z80Context& context, u32 target);

// Requests the maskable interrupt. The request stays until it is accepted. It replaces a request
// for the NMI, as that one replaces it.
void z80_interrupt(Z80Context& context, u8 data);
void z80_nmi(Z80Context& context);

// From a page handler these see the slice so far: the time includes the instructions that it has
// run, and added cycles end it that much sooner.
u32 z80_read_odometer(const Z80Context& context);
void z80_add_cycles(Z80Context& context, u32 cycles);

inline void z80_clear_odometer(Z80Context& context) {
    context.odometer = 0;
}

inline void z80_set_odometer(Z80Context& context, u32 cycles) {
    context.odometer = cycles;
}

// During a slice the getters give -1 and the setters do nothing. They also work on a copy.
int z80_get_pc(const Z80Registers& registers);
int z80_get_af(const Z80Registers& registers);
int z80_get_af2(const Z80Registers& registers);
void z80_set_pc(Z80Registers& registers, u32 pc);
void z80_set_af(Z80Registers& registers, u16 value);
void z80_set_af2(Z80Registers& registers, u16 value);

// The stored form: the 92-byte register block and the two reserved words. It does not hold PC,
// which a state stores apart: reading leaves `pc` as it is.
void z80_describe(Record& record, Z80Registers& registers);

// Takes over registers that were read into a copy.
void z80_commit(Z80Context& context, const Z80Registers& registers);

} // namespace kesh
