/*
 * Works out from the cartridge's header where the battery RAM's window lies, falling back to 64 KB
 * at 0x200000, and whether it starts switched on.
 */
#include "machine/sram.h"

#include "machine/cartridge.h"

namespace kesh {
namespace {

constexpr u32 default_start = 0x200000;
constexpr u32 last_offset = sram_buffer.size() - 1;

// "RA" at 0x1B0, and then a type byte whose bit 6 says that the RAM is backed up.
bool declares_battery_ram(const RomHeader& header) {
    const std::string& info = header.ram_info;
    return info.size() > 10 && info[8] == 'R' && info[9] == 'A' && (info[10] & 0x40) != 0;
}

} // namespace

void sram_set_up_window() {
    u32 start = default_start;
    u32 end = start + last_offset;
    if (rom_loaded && declares_battery_ram(*rom_loaded)) {
        start = rom_loaded->sram_start & 0xF80000;
        end = rom_loaded->sram_end;
    }
    // A reversed or oversized range becomes 64 KB from its start, the size of sram_buffer.
    if (end < start || end - start > last_offset)
        end = start + last_offset;

    sram_window_start = start;
    // Ends on a whole word: 0x203FFE becomes 0x203FFF.
    sram_window_end = end | 1;
    sram_read_zero = sram_window_end - sram_window_start == 1;
    sram_reset_switches();
}

void sram_remove_window() {
    sram_window_start = sram_window_end = 0;
    sram_enabled = sram_writable = sram_read_zero = false;
}

void sram_reset_switches() {
    // A ROM of exactly 2 MB ends just below 0x200000, so the RAM stays on.
    sram_enabled = sram_writable = rom_size <= default_start;
}

} // namespace kesh
