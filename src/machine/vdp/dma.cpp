/*
 * Carries out DMA on the VDP's memories at once, then accounts for its duration line by line.
 * vdp_dma_start runs a copy or transfer immediately, but only arms a fill, which vdp_dma_fill
 * performs when its data word arrives. All three end in begin_operation, whose dma_remaining and
 * busy bit vdp_dma_timing then works off.
 */
#include "machine/vdp/dma.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/vdp/memory.h"

namespace kesh {

namespace {

constexpr u32 longest_operation = 0xFFFF;
constexpr u32 source_mask = 0x7FFFFF;
constexpr u32 rom_start_mask = 0x3FFFFE;

// The length that one line takes off an operation: by displayed line, H40 and VdpDmaType.
constexpr u8 rates[2][2][4] = {
    {{83, 167, 166, 83}, {102, 205, 204, 102}},
    {{8, 16, 15, 8}, {9, 18, 17, 9}},
};

std::array<u16, longest_operation> transfer_buffer;

// Clears dma_length, so callers must read it beforehand, and another copy or transfer needs a new
// length.
void begin_operation(VdpDmaType type, u32 length) {
    vdp_state.status |= vdp_status_dma_busy;
    vdp_state.dma_type = type;
    vdp_state.dma_remaining = length;
    vdp_state.dma_length = 0;
}

bool read_source(u32 address, std::span<u16> words) {
    if (address >= rom_size)
        return vdp_dma_reader(address, words);
    static_assert(rom_start_mask + sizeof transfer_buffer <= sizeof rom_image);
    // The mask keeps the start within 4 MB, and the assertion leaves room for the longest transfer
    // after it, so reading past rom_size still stays inside rom_image.
    std::memcpy(words.data(), &rom_image[address & rom_start_mask], words.size_bytes());
    return true;
}

void transfer(VdpAccess target) {
    const std::span words(transfer_buffer.data(), vdp_state.dma_length);
    if (!read_source(vdp_state.dma_source * 2, words))
        return;
    const bool to_vram = target == VdpAccess::write_vram;
    if (!to_vram)
        vdp_state.access_address &= 0x7F;
    vdp_store_words(target, words);
    vdp_state.dma_source = (vdp_state.dma_source + words.size()) & source_mask;
    begin_operation(to_vram ? VdpDmaType::to_vram : VdpDmaType::to_cram_or_vsram, words.size());
    // The first line's cycles are charged here, so a short transfer may already be finished on
    // return.
    m68k_main_take_cycles(vdp_dma_timing());
}

// Like a fill, a copy works on the other byte of each word that it addresses.
void copy() {
    const std::span vram = vdp_vram_bytes();
    const u32 length = vdp_state.dma_length;
    const u16 increment = vdp_state.registers[vdp_reg_increment];
    u16 from = vdp_state.dma_source;
    u16 to = vdp_state.access_address;
    // Overlapping ranges depend on this bytewise order: with `to` one above `from` and an
    // increment of 1, the first byte spreads over the whole range.
    for (u32 i = 0; i < length; ++i, ++from, to += increment)
        vram[to] = vram[from];
    vdp_state.dma_source = from;
    vdp_state.access_address = to;
    vdp_state.sprite_dirty = vdp_sprites_changed;
    begin_operation(VdpDmaType::copy, length);
}

} // namespace

bool vdp_dma_read_work_ram(u32 address, std::span<u16> words) {
    while (!words.empty()) {
        const std::size_t offset = address % m68k_work_ram.size();
        const std::size_t count = std::min(words.size(), (m68k_work_ram.size() - offset) / 2);
        std::memcpy(words.data(), &m68k_work_ram[offset], count * 2);
        words = words.subspan(count);
        address = 0;
    }
    return true;
}

void vdp_dma_start(VdpAccess target) {
    const bool enabled = vdp_state.registers[vdp_reg_mode2] & vdp_mode2_dma;
    const VdpDmaMode mode = vdp_state.dma_mode;
    // Recorded movies rely on a length of 0 doing nothing; the chip takes it for 0x10000.
    const bool has_work = enabled && vdp_state.dma_length != 0;
    if (has_work && mode == VdpDmaMode::copy) {
        copy();
        return;
    }
    // Set again by each command that gets here, so a later one disarms a fill still waiting for
    // its word. Length 0 doesn't prevent arming.
    vdp_state.dma_fill_armed =
        enabled && mode == VdpDmaMode::fill && vdp_state.access_code == VdpAccess::write_vram;
    if (has_work && mode != VdpDmaMode::fill && target != VdpAccess::none)
        transfer(target);
}

void vdp_dma_fill(u16 word) {
    const std::span vram = vdp_vram_bytes();
    const u32 length = vdp_state.dma_length != 0 ? vdp_state.dma_length : longest_operation;
    const u16 increment = vdp_state.registers[vdp_reg_increment];
    u16 address = vdp_state.access_address;
    // The low byte goes first, as the loop may overwrite it. Word 0x1234 at 0x100 with length 3
    // and increment 2 puts 0x34 at 0x101, then 0x12 at 0x100, 0x102, 0x104 and 0x106, leaving the
    // address at 0x108.
    vram[address ^ 1] = word & 0xFF;
    for (u32 i = 0; i <= length; ++i, address += increment)
        vram[address] = word >> 8;
    vdp_state.access_address = address;
    vdp_state.dma_fill_armed = false;
    vdp_state.sprite_dirty = vdp_sprites_changed;
    begin_operation(VdpDmaType::fill, length);
}

int vdp_dma_timing() {
    const bool displayed = vdp_state.current_line < vdp_state.visible_lines &&
                           (vdp_state.registers[vdp_reg_mode2] & vdp_mode2_display);
    const bool h40 = vdp_state.registers[vdp_reg_mode4] & vdp_mode4_h40;
    const VdpDmaType type = vdp_state.dma_type;
    const u32 rate = rates[displayed][h40][static_cast<int>(type)];

    u32 cycles = system_m68k_line_cycles;
    // At a rate of 102 and 488 cycles a line, a length of 250 takes two whole lines, leaving 148
    // and then 46, and a last share of 220 cycles.
    if (vdp_state.dma_remaining > rate) {
        vdp_state.dma_remaining -= rate;
    } else {
        // The last line's share, rounded down in 16.16 fixed point.
        cycles = ((cycles << 16) / rate * std::exchange(vdp_state.dma_remaining, 0)) >> 16;
        vdp_state.status &= ~vdp_status_dma_busy;
    }
    // Fills and copies stay busy just as long but cost the 68000 nothing.
    const bool holds_the_bus = type == VdpDmaType::to_vram || type == VdpDmaType::to_cram_or_vsram;
    return holds_the_bus ? static_cast<int>(cycles) : 0;
}

} // namespace kesh
