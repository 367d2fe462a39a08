// Setting up a context, and its registers as tools and states see them.
#include "cpu/z80/z80.h"
#include "cpu/z80/z80_alu.h"

namespace kesh {
namespace {

// Opcode 0 is NOP. One page serves each unmapped entry of the fetch table, and it must be static
// because contexts keep pointers to it.
constexpr std::array<u8, z80_page_size> page_of_nops{};

template <typename Handler>
void set_pages(std::array<Handler, z80_page_count>& pages, u8 first, u8 last, Handler handler) {
    // The index is wider than u8 because a `last` of 255 would otherwise wrap to 0 and the loop
    // would never end.
    for (unsigned page = first; page <= last; ++page)
        pages[page] = handler;
}

// During a slice the interpreter holds PC in its own variables, so the stored one is stale. A copy
// made then carries the status bit too, and is refused likewise.
bool running(const Z80Registers& registers) {
    return registers.status & z80_status_running;
}

// The inverse of `join_af`: 0xFFFF becomes A 0xFF, F 0xD7 and XY 0x28.
void split_af(u16 value, u8& a, u8& f, u8& xy) {
    a = value >> 8;
    f = value & ~z80::flags_xy;
    xy = value & z80::flags_xy;
}

void describe_af(Record& record, u8& a, u8& f, u8& xy) {
    record.field<u8>(a);
    record.field<u8>(f);
    record.reserved(1);
    record.field<u8>(xy);
}

} // namespace

void z80_init(Z80Context& context) {
    // This also drops the RAM window and all handlers, so it has to come before the calls that set
    // up the map. The fills then leave no null entry for the interpreter to call or read through.
    context = {};
    context.fetch.fill(page_of_nops.data());
    context.read_byte.fill([](u16) -> u8 { return 0; });
    context.write_byte.fill([](u16, u8) {});
    context.read_word.fill([](u16) -> u16 { return 0; });
    context.write_word.fill([](u16, u16) {});
}

void z80_set_ram(Z80Context& context, std::span<u8> ram, u32 end) {
    context.ram = ram.data();
    // A power of two less one is a mask: with 0x2000 bytes, address 0x2005 reaches byte 5. The
    // context keeps only the pointer, so the memory must outlive its use.
    context.ram_mask = ram.size() - 1;
    // The window covers data only. Opcodes and their operands go through `fetch`, so code in RAM
    // needs `z80_add_fetch` as well.
    context.ram_end = end;
}

void z80_add_fetch(Z80Context& context, u8 first_page, u8 last_page, ByteView block) {
    // Offsets count from the first page, not from address 0: with `first_page` 0x20, page 0x21
    // starts at byte 0x100 of the block.
    for (unsigned page = first_page; page <= last_page; ++page)
        context.fetch[page] =
            block.subspan((page - first_page) * z80_page_size, z80_page_size).data();
}

void z80_add_read_byte(Z80Context& context, u8 first_page, u8 last_page, Z80ReadByte handler) {
    set_pages(context.read_byte, first_page, last_page, handler);
}

void z80_add_write_byte(Z80Context& context, u8 first_page, u8 last_page, Z80WriteByte handler) {
    set_pages(context.write_byte, first_page, last_page, handler);
}

// Word accesses don't fall back on the byte handlers, so a page needs both kinds. The page of the
// low byte picks the handler, even when the high byte lies in the next page.
void z80_add_read_word(Z80Context& context, u8 first_page, u8 last_page, Z80ReadWord handler) {
    set_pages(context.read_word, first_page, last_page, handler);
}

void z80_add_write_word(Z80Context& context, u8 first_page, u8 last_page, Z80WriteWord handler) {
    set_pages(context.write_word, first_page, last_page, handler);
}

void z80_clear_registers(Z80Context& context) {
    z80_commit(context, {});
}

int z80_get_pc(const Z80Registers& registers) {
    // The result is an int so that -1 stays distinct from the address 0xFFFF.
    return running(registers) ? -1 : registers.pc;
}

int z80_get_af(const Z80Registers& registers) {
    return running(registers) ? -1 : z80::join_af(registers.a, registers.f, registers.xy);
}

int z80_get_af2(const Z80Registers& registers) {
    return running(registers) ? -1 : z80::join_af(registers.a2, registers.f2, registers.xy2);
}

void z80_set_pc(Z80Registers& registers, u32 pc) {
    if (!running(registers))
        registers.pc = pc;
}

void z80_set_af(Z80Registers& registers, u16 value) {
    if (!running(registers))
        split_af(value, registers.a, registers.f, registers.xy);
}

void z80_set_af2(Z80Registers& registers, u16 value) {
    if (!running(registers))
        split_af(value, registers.a2, registers.f2, registers.xy2);
}

// Pairs take 32 bits each. The words at 24 and 64 are places for host addresses, which mean nothing
// in a file. No field is an index or a bound, so any values will do.
void z80_describe(Record& record, Z80Registers& registers) {
    Z80Registers& z = registers;
    describe_af(record, z.a, z.f, z.xy);
    for (u16* pair : {&z.bc, &z.de, &z.hl, &z.ix, &z.iy})
        record.field<u32>(*pair);
    record.reserved(4);
    record.field<u32>(z.sp);
    describe_af(record, z.a2, z.f2, z.xy2);
    for (u16* pair : {&z.bc2, &z.de2, &z.hl2})
        record.field<u32>(*pair);

    record.field<u8>(z.iff1);
    record.field<u8>(z.iff2);
    record.reserved(2);
    record.field<u32>(z.r_base);
    for (u8* byte : {&z.i, &z.im, &z.int_vector, &z.int_line})
        record.field<u8>(*byte);
    record.field<u32>(z.status);
    record.reserved(12);

    // The odometer starts at byte 76 and the three counts end at 92, where the reserved words
    // follow.
    record.field<u32>(z.odometer);
    for (s32* cycles : {&z.cycles_requested, &z.cycles_left, &z.cycles_parked})
        record.field<s32>(*cycles);
    record.field<u32>(z.reserved1);
    record.field<u32>(z.reserved2);
}

void z80_commit(Z80Context& context, const Z80Registers& registers) {
    // Assigns the base part alone, which leaves the RAM window, fetch pages and handlers in place.
    static_cast<Z80Registers&>(context) = registers;
    // A context that claimed to be in a slice would never run again.
    context.status &= z80_status_halted;
    // A reset requested earlier was meant for the registers just replaced.
    context.reset_pending = false;
}

} // namespace kesh
