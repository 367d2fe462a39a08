// The H and V counters, which follow from where the main 68000 is in the line.

#include <bit>

#include "cpu/m68k/m68k.h"
#include "machine/frame.h"
#include "machine/vdp/vdp.h"

namespace kesh {

namespace {

bool is_h40() {
    return vdp_state.registers[vdp_reg_mode4] & vdp_mode4_h40_either;
}

} // namespace

constinit const VdpHcounterTable vdp_hcounter_table = [] {
    VdpHcounterTable table{};
    for (int cycle = 0; auto& [h32, h40] : table) {
        h32 = static_cast<u8>(cycle * 170 / 488 - 24);
        h40 = static_cast<u8>(cycle * 205 / 488 - 28);
        ++cycle;
    }
    return table;
}();

u8 vdp_read_hcounter() {
    const u32 line_start = system_m68k_target - system_m68k_line_cycles;
    const u32 cycle = m68k_main_read_cycle_count() - line_start;
    return vdp_hcounter_table[cycle % vdp_hcounter_table.size()][is_h40()];
}

u8 vdp_read_vcounter() {
    const u8 h = vdp_read_hcounter();
    const bool past_line_end = h >= (is_h40() ? 0xA4 : 0x84) && h <= 0xE0;
    int line = vdp_state.current_line + past_line_end;

    // The counter jumps back during blanking, so that it ends the frame at 0xFF.
    const bool pal = vdp_state.status & vdp_status_pal;
    if (line >= (pal ? 0x103 : 0xEB))
        line -= pal ? 0x38 : 6;

    const u8 counter = static_cast<u8>(line);
    return vdp_state.registers[vdp_reg_mode4] & vdp_mode4_interlace ? std::rotl(counter, 1)
                                                                    : counter;
}

} // namespace kesh
