/*
 * Keeps the video chip's registers, and what follows from them, in the shared `vdp_state`. A
 * register write is stored first, then either patched into the DMA fields or used to derive the
 * layout again, so that table addresses and masks match the registers. The pending bits and the
 * enable bits together decide the interrupt level of the main 68000. Power-on clears what a reset
 * would keep, then runs the reset.
 */
#include "machine/vdp/vdp.h"

#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "machine/vdp/dma.h"
#include "machine/vdp/screen.h"
#include "machine/vdp/sprite_list.h"

namespace kesh {

namespace {

constexpr u8 hint_level = 4;
constexpr u8 vint_level = 6;
constexpr u8 dma_mode_bits = 0xC0;

bool hint_due() {
    return (vdp_state.registers[vdp_reg_mode1] & vdp_mode1_hint) &&
           (vdp_state.pending_irq & vdp_irq_hint);
}

bool vint_due() {
    return (vdp_state.registers[vdp_reg_mode2] & vdp_mode2_vint) &&
           (vdp_state.pending_irq & vdp_irq_vint);
}

// Replaces the byte `index`, counted from the lowest: 0x1234 with byte 1 set to 0xAB becomes
// 0xAB34.
template <typename T>
void set_byte(T& value, u32 index, u8 byte) {
    value = static_cast<T>((value & ~(0xFFu << 8 * index)) | byte << 8 * index);
}

void derive_plane_size(VdpState& state) {
    // A plane never has more than 4096 cells. The invalid width shows its first row throughout.
    struct Width {
        int shift;
        std::array<u8, 4> row_masks; // by the height code
    };
    static constexpr std::array<Width, 4> widths{{
        {5, {0x1F, 0x3F, 0x1F, 0x7F}},
        {6, {0x1F, 0x3F, 0x1F, 0x3F}},
        {6, {0, 0, 0, 0}},
        {7, {0x1F, 0x1F, 0x1F, 0x1F}},
    }};
    // Bits 0-1 choose the width and bits 4-5 the height: 0x11 gives shift 6 and row mask 0x3F, a
    // plane of 64 by 64 cells.
    const u8 size = state.registers[vdp_reg_plane_size];
    const Width& width = widths[size & 3];
    state.plane_width_shift = width.shift;
    state.plane_column_mask = (1u << width.shift) - 1;
    state.plane_row_mask = width.row_masks[size >> 4 & 3];
}

} // namespace

void vdp_power_on() {
    // This must come before vdp_reset, which carries register 23 and the line counts over from the
    // old state.
    vdp_state = {};
    vdp_vsram = {};
    vdp_line_buffer.fill(0);
    vdp_dma_reader = vdp_dma_read_work_ram;
    vdp_reset();
}

void vdp_reset() {
    vdp_clear_screens();
    vdp_clear_sprite_list();
    vdp_vram.fill(0);
    vdp_cram = {};
    std::fill_n(vdp_vsram.begin(), vdp_vsram_used, 0);

    // The defaults are already the layout that zeroed registers give, so nothing is derived here.
    // No interrupt is pending or enabled in them either, so the update at the end clears the
    // level.
    VdpState fresh;
    fresh.registers[vdp_reg_dma_source_high] = vdp_state.registers[vdp_reg_dma_source_high];
    fresh.dma_source = vdp_state.dma_source & 0xFF0000;
    fresh.current_line = vdp_state.current_line;
    fresh.total_lines = vdp_state.total_lines;
    fresh.visible_lines = vdp_state.visible_lines;
    vdp_state = fresh;
    vdp_update_irq();
}

int vdp_lines_to_show(bool pal) {
    return pal && (vdp_state.registers[vdp_reg_mode2] & vdp_mode2_240_lines) ? 240 : 224;
}

void vdp_derive_layout(VdpState& state) {
    const auto& registers = state.registers;
    const bool h40 = registers[vdp_reg_mode4] & vdp_mode4_h40_either;
    state.cells_per_line = h40 ? 40 : 32;
    state.line_width = state.cells_per_line * 8;

    state.plane_a_table = (registers[vdp_reg_plane_a] & 0x38) << 10;
    state.plane_b_table = (registers[vdp_reg_plane_b] & 0x07) << 13;
    // H40 ignores the lowest address bit of the window and sprite tables: 0x3E puts the window at
    // 0xF800 in H32, but at 0xF000 in H40.
    state.window_table = (registers[vdp_reg_window] & (h40 ? 0x3C : 0x3E)) << 10;
    state.sprite_table = (registers[vdp_reg_sprites] & (h40 ? 0x7E : 0x7F)) << 9;
    state.hscroll_table = (registers[vdp_reg_hscroll] & 0x3F) << 10;

    state.window_row_shift = h40 ? 6 : 5;
    // The register counts pairs of cells and can reach 62, more than a line has.
    state.window_h_cells = std::min((registers[vdp_reg_window_h] & 0x1F) * 2, state.cells_per_line);
    state.window_v_rows = registers[vdp_reg_window_v] & 0x1F;

    // One value for the screen, the first eight over and over, one a cell row, one a line.
    static constexpr std::array<u32, 4> hscroll_line_masks{0, 0x007, 0x1F8, 0x1FF};
    state.hscroll_line_mask = hscroll_line_masks[registers[vdp_reg_mode3] & 3];
    state.vscroll_column_mask = registers[vdp_reg_mode3] & vdp_mode3_column_scroll ? 0x7E : 0;
    derive_plane_size(state);
}

void vdp_store_register(VdpState& state, u32 reg, u8 value) {
    state.registers[reg] = reg == vdp_reg_backdrop ? value & 0x3F : value;
    switch (reg) {
    case vdp_reg_dma_length_low:
    case vdp_reg_dma_length_high:
        set_byte(state.dma_length, reg - vdp_reg_dma_length_low, value);
        break;
    case vdp_reg_dma_source_low:
    case vdp_reg_dma_source_middle:
        set_byte(state.dma_source, reg - vdp_reg_dma_source_low, value);
        break;
    case vdp_reg_dma_source_high:
        // Bit 6 serves twice: 0x45 gives the source byte 0x45 and the mode `transfer_high`.
        set_byte(state.dma_source, 2, value & 0x7F);
        state.dma_mode = static_cast<VdpDmaMode>(value & dma_mode_bits);
        break;
    case vdp_reg_sprites: state.sprite_dirty |= vdp_sprites_moved; [[fallthrough]];
    default: vdp_derive_layout(state);
    }
}

void vdp_set_register(u32 reg, u8 value) {
    reg &= 0x1F;
    // vdp_store_register indexes the array unchecked, so numbers 24 to 31 must stop here.
    if (reg >= vdp_register_count)
        return;
    vdp_store_register(vdp_state, reg, value);
    // These two hold the enable bits, so a pending interrupt can appear or vanish with the write.
    if (reg == vdp_reg_mode1 || reg == vdp_reg_mode2)
        vdp_update_irq();
}

void vdp_update_irq() {
    if (vint_due())
        m68k_main_set_irq_level(vint_level);
    else if (hint_due())
        m68k_main_set_irq_level(hint_level);
    else
        m68k_main_clear_irq_level();
}

u8 vdp_acknowledge_interrupt() {
    if (vint_due()) {
        // An H interrupt that is also due stays pending, and its level is returned.
        vdp_state.pending_irq &= ~vdp_irq_vint;
        return hint_due() ? hint_level : 0;
    }
    // A V interrupt that is pending but disabled is lost here too. Recorded movies rely on that.
    vdp_state.pending_irq = 0;
    return 0;
}

} // namespace kesh
