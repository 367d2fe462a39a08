// One 68000 on 16 MB of plain memory, with a record of what reaches the bus.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"

namespace kesh::test {

// Lets a test be written once for both instances.
struct M68kInstance {
    bool is_main;
    // The members are references to globals, so every copy of this struct, FlatMachine included,
    // works on the same processor.
    M68kContext& context;
    M68kBus& bus;
    M68kInstanceHooks& hooks;
    std::span<M68kFetchRegion> regions;
    // Set by the core for the hook being called, and seen here without any copying.
    const u32& hook_pc;
    const u32& hook_address;
    const u32& hook_value;
    M68kResetResult (*reset)();
    M68kExecResult (*exec)(u32 target);
};

inline const M68kInstance m68k_main_instance{true,
                                             m68k_main_context,
                                             m68k_main_bus,
                                             m68k_hooks.main,
                                             m68k_main_fetch_regions,
                                             m68k_main_hook_pc,
                                             m68k_main_hook_address,
                                             m68k_main_hook_value,
                                             m68k_main_reset,
                                             m68k_main_exec};
inline const M68kInstance m68k_sub_instance{false,
                                            m68k_sub_context,
                                            m68k_sub_bus,
                                            m68k_hooks.sub,
                                            m68k_sub_fetch_regions,
                                            m68k_sub_hook_pc,
                                            m68k_sub_hook_address,
                                            m68k_sub_hook_value,
                                            m68k_sub_reset,
                                            m68k_sub_exec};
inline const std::array m68k_instances{m68k_main_instance, m68k_sub_instance};

// The suites take the names of their parameters from this, so it may print only letters, digits
// and underscores.
inline std::ostream& operator<<(std::ostream& out, const M68kInstance& instance) {
    return out << (instance.is_main ? "Main" : "Sub");
}

struct BusAccess {
    char kind; // 'r' or 'w'
    // In bytes, 1 or 2; a long shows up as two accesses of 2.
    u32 size;
    u32 address;
    u32 value;

    bool operator==(const BusAccess&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BusAccess& access);

// Installs itself as the instance's bus and only fetch region. One may exist at a time.
class FlatMachine : public M68kInstance {
public:
    explicit FlatMachine(const M68kInstance& instance);
    // The callbacks know a single machine by its address, so a copy would never be called.
    FlatMachine(const FlatMachine&) = delete;
    FlatMachine& operator=(const FlatMachine&) = delete;
    ~FlatMachine();

    // Words lie low byte first, as the core fetches them, so the byte at address n is found at n ^
    // 1: after put(0, {0x1234}) the memory holds 34 12 and byte(0) is 0x12. The mask drops the top
    // byte of an address.
    u8& byte(u32 address) { return memory_[(address & m68k_address_mask) ^ 1]; }
    // Goes byte by byte, so odd addresses work and a word at 0xFFFFFF takes its second byte from
    // address 0.
    u16 word(u32 address) { return byte(address) << 8 | byte(address + 1); }
    u32 long_word(u32 address) { return u32{word(address)} << 16 | word(address + 2); }
    void put(u32 address, const std::vector<u16>& words);
    // A view of the stored bytes, swapped within each word, and valid only while the machine
    // lives. The address is not masked, so the range has to lie within the 16 MB.
    ByteView memory(u32 address, std::size_t size) const { return {&memory_[address], size}; }

    // Grows with every access until a test clears it.
    std::vector<BusAccess> accesses;

    // Called in the middle of every bus access.
    std::function<void(const BusAccess&)> device = [](const BusAccess&) {};

private:
    void clear_instance();
    // Returns the access's value, which the read callbacks hand on to the core.
    u32 record(const BusAccess& access);

    Bytes memory_;
};

} // namespace kesh::test
