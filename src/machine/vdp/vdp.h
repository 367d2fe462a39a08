// The video chip: its memories and registers, the ports, the counters and the two interrupts.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// Indices into VdpState::registers.
enum VdpRegister : u8 {
    vdp_reg_mode1 = 0,
    vdp_reg_mode2 = 1,
    vdp_reg_plane_a = 2,
    vdp_reg_window = 3,
    vdp_reg_plane_b = 4,
    vdp_reg_sprites = 5,
    vdp_reg_backdrop = 7,
    vdp_reg_hint_period = 10,
    vdp_reg_mode3 = 11,
    vdp_reg_mode4 = 12,
    vdp_reg_hscroll = 13,
    vdp_reg_increment = 15,
    vdp_reg_plane_size = 16,
    vdp_reg_window_h = 17,
    vdp_reg_window_v = 18,
    vdp_reg_dma_length_low = 19,
    vdp_reg_dma_length_high = 20,
    vdp_reg_dma_source_low = 21,
    vdp_reg_dma_source_middle = 22,
    vdp_reg_dma_source_high = 23,
};
constexpr u32 vdp_register_count = 24;

constexpr u8 vdp_mode1_hint = 0x10;
constexpr u8 vdp_mode2_240_lines = 0x08;
constexpr u8 vdp_mode2_dma = 0x10;
constexpr u8 vdp_mode2_vint = 0x20;
constexpr u8 vdp_mode2_display = 0x40;
constexpr u8 vdp_mode3_column_scroll = 0x04;
constexpr u8 vdp_mode4_h40 = 0x01;        // the bit that DMA rates and the shown width go by
constexpr u8 vdp_mode4_h40_either = 0x81; // the bits that the renderer and the counters go by
constexpr u8 vdp_mode4_interlace = 0x02;
constexpr u8 vdp_mode4_double_resolution = 0x04;
constexpr u8 vdp_mode4_shadow = 0x08;

constexpr u16 vdp_status_pal = 0x0001;
constexpr u16 vdp_status_dma_busy = 0x0002;
constexpr u16 vdp_status_hblank = 0x0004;
constexpr u16 vdp_status_vblank = 0x0008;
constexpr u16 vdp_status_odd_frame = 0x0010;
constexpr u16 vdp_status_collision = 0x0020;
constexpr u16 vdp_status_overflow = 0x0040;
constexpr u16 vdp_status_vint = 0x0080;
constexpr u16 vdp_status_fifo_empty = 0x0200;

// Bits of VdpState::pending_irq.
constexpr u8 vdp_irq_hint = 0x04;
constexpr u8 vdp_irq_vint = 0x08;

// Bits of VdpState::sprite_dirty. Whoever changes VRAM assigns the first.
constexpr u8 vdp_sprites_changed = 0x01;
constexpr u8 vdp_sprites_moved = 0x02;

// What the data port does. States store the numbers of these three kinds.
enum class VdpAccess : u8 {
    none = 0,
    read_vram = 5,
    read_cram = 6,
    read_vsram = 7,
    write_vram = 9,
    write_cram = 10,
    write_vsram = 11,
};

// The top two bits of register 23. The lower one is also an address bit of a transfer.
enum class VdpDmaMode : u8 { transfer = 0x00, transfer_high = 0x40, fill = 0x80, copy = 0xC0 };

// The operation whose time is being charged.
enum class VdpDmaType : u8 { to_vram, to_cram_or_vsram, fill, copy };

// A frame ends with line 312 at the latest, but the debug screens can count on to this one.
constexpr int vdp_last_line_number = 319;

struct VdpState {
    std::array<u8, vdp_register_count> registers{};

    // These follow from the registers. Tables are VRAM addresses.
    u32 plane_a_table = 0;
    u32 plane_b_table = 0;
    u32 window_table = 0;
    u32 sprite_table = 0;
    u32 hscroll_table = 0;
    int cells_per_line = 32;
    int line_width = 256;
    int window_row_shift = 5;
    int window_h_cells = 0;
    int window_v_rows = 0;
    int plane_width_shift = 5;
    u32 plane_column_mask = 0x1F;
    u32 plane_row_mask = 0x1F;
    u32 hscroll_line_mask = 0;
    u32 vscroll_column_mask = 0;

    bool latch_pending = false; // between the two words of a command
    u16 latch_first_word = 0;
    u16 latch_second_word = 0;
    VdpAccess access_code = VdpAccess::none;
    u16 access_address = 0;

    u16 dma_length = 0;
    u32 dma_source = 0; // in words for a transfer, in bytes for a copy
    VdpDmaMode dma_mode = VdpDmaMode::transfer;
    bool dma_fill_armed = false; // a fill waits for its data word
    u32 dma_remaining = 0;       // the length whose time has yet to pass
    VdpDmaType dma_type = VdpDmaType::to_vram;

    u16 status = vdp_status_fifo_empty;
    u8 pending_irq = 0;
    u8 sprite_dirty = vdp_sprites_changed;
    int current_line = 0;
    int total_lines = 262;
    int visible_lines = 224;

    bool operator==(const VdpState&) const = default;
};

inline VdpState vdp_state;

// Four palettes of sixteen colours, 0000BBB0GGG0RRR0. The renderer reads them afresh at each line.
using VdpCram = std::array<u16, 64>;

// Plane A's and plane B's value for each pair of columns. The rest can only be read back.
using VdpVsram = std::array<u16, 64>;
constexpr int vdp_vsram_used = 40;

inline std::array<u16, 0x8000> vdp_vram;
inline VdpCram vdp_cram;
inline VdpVsram vdp_vsram;

// VRAM by the byte: the one at address a is at a ^ 1.
inline std::span<u8, 0x10000> vdp_vram_bytes() {
    return std::span<u8, 0x10000>(reinterpret_cast<u8*>(vdp_vram.data()), 0x10000);
}

// For a start: leaves nothing of the previous game, nor of an add-on's DMA reader. The caller sets
// the PAL bit and the line total afterwards.
void vdp_power_on();

// For a hard reset, which register 23, VSRAM above word 39 and the line counts survive. The caller
// sets the PAL bit afterwards.
void vdp_reset();

// 240 on a PAL console whose game asks for them, else 224.
int vdp_lines_to_show(bool pal);

void vdp_set_register(u32 reg, u8 value);

// The same on any record, for a `reg` below vdp_register_count, without touching the 68000.
void vdp_store_register(VdpState& state, u32 reg, u8 value);

// Brings the fields that follow from the registers up to date.
void vdp_derive_layout(VdpState& state);

void vdp_write_control(u16 word);
void vdp_write_data_word(u16 word);
void vdp_write_data_byte(u8 byte);
u16 vdp_read_data();
u16 vdp_read_status();
u16 vdp_peek_status(); // what that would give, leaving every bit as it is
u8 vdp_read_hcounter();
u8 vdp_read_vcounter();

// The H counter in H32 and in H40 at each 68000 cycle of a line.
using VdpHcounterTable = std::array<std::array<u8, 2>, 512>;
extern const VdpHcounterTable vdp_hcounter_table;

// Drives the main 68000's interrupt level from `pending_irq` and the enable bits.
void vdp_update_irq();

// The main 68000 takes an interrupt. Returns the level that is pending after it.
u8 vdp_acknowledge_interrupt();

} // namespace kesh
