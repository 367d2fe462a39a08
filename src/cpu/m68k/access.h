// Data accesses. The main instance's work RAM is served inline; all else, and every access that a
// hook listens to, goes through the routines of access.cpp.
#pragma once

#include "cpu/m68k/cpu.h"

namespace kesh::m68k {

// Which half of a long reaches the bus first. The sub instance always starts with the high one.
enum class WordOrder : u8 { high_first, low_first };

// Either may lower the budget, since a device can stall the processor or cut its slice.
template <typename T, typename Cpu>
struct FullAccess {
    struct Read {
        T value;
        s64 budget;
    };
    static Read read(Cpu cpu, u32 address, WordOrder order);
    static s64 write(Cpu cpu, u32 address, T value, WordOrder order);
};

template <typename Cpu>
bool in_work_ram(u32 address) {
    return Cpu::is_main && (address & m68k_address_mask) >= Cpu::bus.work_ram_start;
}

template <typename T>
bool wraps_in_work_ram(u32 address) {
    return static_cast<u16>(address) > m68k_work_ram.size() - sizeof(T);
}

template <typename T>
u8* work_ram_at(u32 address) {
    return m68k_work_ram.data() + (static_cast<u16>(address) ^ (sizeof(T) == 1 ? 1 : 0));
}

// Between a value and its image in a memory of host words, either way.
template <typename T>
T reorder_words(T value) {
    if constexpr (is_long<T>)
        return std::rotl(value, 16);
    return value;
}

template <typename T>
T load_work_ram(u32 address) {
    return reorder_words(load_le<T>(work_ram_at<T>(address)));
}

template <typename T>
void store_work_ram(u32 address, T value) {
    store_le<T>(work_ram_at<T>(address), reorder_words(value));
}

template <typename T, typename Cpu>
T read(Cpu& cpu, u32 address, WordOrder order = WordOrder::high_first) {
    cpu.context.last_address = address;
    if (!in_work_ram<Cpu>(address) || wraps_in_work_ram<T>(address) || cpu.hooks.on_read)
        [[unlikely]] {
        const auto done = FullAccess<T, Cpu>::read(cpu, address, order);
        cpu.budget = done.budget;
        return done.value;
    }
    return load_work_ram<T>(address);
}

template <typename T, typename Cpu>
void write(Cpu& cpu, u32 address, T value, WordOrder order = WordOrder::high_first) {
    cpu.context.last_address = address;
    if (!in_work_ram<Cpu>(address) || wraps_in_work_ram<T>(address) || cpu.hooks.on_write)
        [[unlikely]]
        cpu.budget = FullAccess<T, Cpu>::write(cpu, address, value, order);
    else
        store_work_ram(address, value);
}

// A7 moves after the access, like every register that addresses one: hooks see its old value.
void push(auto& cpu, u32 value) {
    const u32 address = cpu.sp() - 4;
    write<u32>(cpu, address, value, WordOrder::low_first);
    cpu.sp() = address;
}

template <typename T>
T pop(auto& cpu) {
    const u32 address = cpu.sp();
    const T value = read<T>(cpu, address);
    cpu.sp() = address + sizeof(T);
    return value;
}

} // namespace kesh::m68k
