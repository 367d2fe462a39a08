/*
 * Carries out the data accesses that the inline path in access.h hands over. Each masks the
 * address, goes to work RAM or the bus, and then reports to the hook if one is listening. `Cpu`
 * arrives by value, so the budget, which a device may have changed, has to be returned for the
 * caller to store.
 */
#include "cpu/m68k/access.h"

namespace kesh::m68k {
namespace {

// A word or long at the very top of work RAM wraps around to its start, byte by byte.
template <typename T>
T read_work_ram(u32 address) {
    if (!wraps_in_work_ram<T>(address)) [[likely]]
        return load_work_ram<T>(address);
    // Gathers the bytes as a little-endian load would. A long at offset FFFE takes its low half
    // from FFFE and FFFF and its high half from 0000 and 0001; the rotation then puts the word at
    // FFFE on top.
    u32 image = 0;
    for (unsigned i = 0; i < sizeof(T); ++i)
        image |= u32{m68k_work_ram[static_cast<u16>(address + i)]} << 8 * i;
    return reorder_words(static_cast<T>(image));
}

template <typename T>
void write_work_ram(u32 address, T value) {
    if (!wraps_in_work_ram<T>(address)) [[likely]]
        return store_work_ram(address, value);
    // Rotating by 16 undoes itself, so the same call serves both directions.
    const u32 image = reorder_words(value);
    for (unsigned i = 0; i < sizeof(T); ++i)
        m68k_work_ram[static_cast<u16>(address + i)] = static_cast<u8>(image >> 8 * i);
}

template <typename T>
T read_bus(const M68kBus& bus, u32 address, bool low_first) {
    if constexpr (sizeof(T) == 1) {
        return bus.read_byte(address);
    } else if constexpr (sizeof(T) == 2) {
        return bus.read_word(address);
    } else if (low_first) {
        // Each first read has a statement of its own because the operands of | may be evaluated in
        // either order, and devices see the order.
        const u32 low = bus.read_word(address + 2);
        return u32{bus.read_word(address)} << 16 | low;
    } else {
        const u32 high = bus.read_word(address);
        return high << 16 | bus.read_word(address + 2);
    }
}

template <typename T>
void write_bus(const M68kBus& bus, u32 address, T value, bool low_first) {
    if constexpr (sizeof(T) == 1) {
        bus.write_byte(address, value);
    } else if constexpr (sizeof(T) == 2) {
        bus.write_word(address, value);
    } else if (low_first) {
        bus.write_word(address + 2, static_cast<u16>(value));
        bus.write_word(address, static_cast<u16>(value >> 16));
    } else {
        bus.write_word(address, static_cast<u16>(value >> 16));
        bus.write_word(address + 2, static_cast<u16>(value));
    }
}

// Called after the access: a bus routine may have reported a write of its own in the meantime.
template <typename T, typename Cpu>
void report(void (*hook)(int size), Cpu cpu, u32 address, T value) {
    Cpu::hook_address = address;
    // For an instruction that has fetched only its opcode, this is the opcode's address.
    Cpu::hook_pc = static_cast<u32>(cpu.pc - 2);
    Cpu::hook_value = value;
    hook(sizeof(T));
}

} // namespace

// The budget waits in `saved_cycles` while the bus has the word, to be read and changed there.

template <typename T, typename Cpu>
auto FullAccess<T, Cpu>::read(Cpu cpu, u32 address, WordOrder order) -> Read {
    address &= m68k_address_mask;
    T value;
    if (in_work_ram<Cpu>(address)) {
        value = read_work_ram<T>(address);
    } else {
        // A device that raises an interrupt here changes the saved count: with 99 saved,
        // `cut_slice` parks 100 and leaves -1. Reloading the budget afterwards is what makes the
        // slice end after this instruction.
        cpu.context.saved_cycles = static_cast<s32>(cpu.budget);
        value = read_bus<T>(cpu.bus, address, Cpu::is_main && order == WordOrder::low_first);
        cpu.budget = cpu.context.saved_cycles;
    }
    // Tested again, since unwatched accesses also come here when they miss or wrap around work
    // RAM.
    if (cpu.hooks.on_read) [[unlikely]]
        report(cpu.hooks.read, cpu, address, value);
    return {value, cpu.budget};
}

template <typename T, typename Cpu>
s64 FullAccess<T, Cpu>::write(Cpu cpu, u32 address, T value, WordOrder order) {
    address &= m68k_address_mask;
    if (in_work_ram<Cpu>(address)) {
        write_work_ram(address, value);
    } else {
        cpu.context.saved_cycles = static_cast<s32>(cpu.budget);
        write_bus(cpu.bus, address, value, Cpu::is_main && order == WordOrder::low_first);
        cpu.budget = cpu.context.saved_cycles;
    }
    if (cpu.hooks.on_write) [[unlikely]]
        report(cpu.hooks.write, cpu, address, value);
    return cpu.budget;
}

// The bodies are visible only in this file, so every size and instance that the inline callers use
// needs its line here.
template struct FullAccess<u8, MainCpu>;
template struct FullAccess<u16, MainCpu>;
template struct FullAccess<u32, MainCpu>;
template struct FullAccess<u8, SubCpu>;
template struct FullAccess<u16, SubCpu>;
template struct FullAccess<u32, SubCpu>;

} // namespace kesh::m68k
