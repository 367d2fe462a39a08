/*
 * Connects one processor instance to flat memory. The bus callbacks capture nothing and reach the
 * machine through `current`; they access the memory and pass the access to `record`, which stores
 * it and then calls the test's device. The instance's state is global, so it is wiped when a
 * machine is made and again when it goes, and nothing carries over to the next one.
 */
#include "cpu/m68k/flat_machine.h"

namespace kesh::test {
namespace {

FlatMachine* current = nullptr;

} // namespace

std::ostream& operator<<(std::ostream& out, const BusAccess& access) {
    return out << access.kind << access.size << std::hex << " " << access.address << "="
               << access.value << std::dec;
}

FlatMachine::FlatMachine(const M68kInstance& instance)
    : M68kInstance(instance), memory_(m68k_address_mask + 1) {
    current = this;
    // Has to come first, as it also wipes the bus and regions set up below.
    clear_instance();
    (is_main ? m68k_main_build_table : m68k_sub_build_table)();
    regions[0] = {0, memory_};
    bus.work_ram_start = m68k_no_work_ram;
    bus.read_byte = [](u32 address) -> u8 {
        // The value is taken before the device runs, so a device that changes this address affects
        // only later reads.
        return current->record({'r', 1, address, current->byte(address)});
    };
    bus.read_word = [](u32 address) -> u16 {
        return current->record({'r', 2, address, current->word(address)});
    };
    bus.write_byte = [](u32 address, u8 value) {
        // Stored first, so the device already finds the new value in memory.
        current->byte(address) = value;
        current->record({'w', 1, address, value});
    };
    bus.write_word = [](u32 address, u16 value) {
        current->put(address, {value});
        current->record({'w', 2, address, value});
    };
}

FlatMachine::~FlatMachine() {
    clear_instance();
    current = nullptr;
}

void FlatMachine::put(u32 address, const std::vector<u16>& words) {
    for (const u16 value : words) {
        byte(address++) = static_cast<u8>(value >> 8);
        byte(address++) = static_cast<u8>(value);
    }
}

void FlatMachine::clear_instance() {
    context = {};
    bus = {};
    hooks = {};
    for (M68kFetchRegion& region : regions)
        region = {};
}

u32 FlatMachine::record(const BusAccess& access) {
    accesses.push_back(access);
    device(access);
    return access.value;
}

} // namespace kesh::test
