/*
 * Reads and writes the machine's memories directly, by the addresses that game code uses.
 * any_memory() names the RAMs that are present, and listing, lookup and byte access all draw on it
 * anew at each call. A byte access normalises its address, finds the memory that holds the first
 * byte and goes through ToolMemory::at(), which settles the byte order. Palette lines and patterns
 * go straight to the video memory, with patterns refused inside the tables that the VDP's
 * registers currently place. Byte writes that succeed are reported to tools_hooks, unlike those of
 * palettes and patterns.
 */
#include "tools/memory_access.h"

#include <algorithm>

#include "32x/sys32x.h"
#include "cpu/m68k/m68k.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "segacd/memory.h"
#include "tools/tools_hooks.h"

namespace kesh {
namespace {

// Calls `visit` with each RAM that is present, until it returns true.
template <typename Visit>
bool any_memory(Visit visit) {
    if (visit({0xFF0000, m68k_work_ram, true}) || visit({0xA00000, z80_ram, false}))
        return true;
    if (system_segacd_started()) {
        return visit({0x020000, segacd_prg_ram, true}) ||
               visit({0x200000, segacd_current_word_ram(), true});
    }
    return system_32x_started() && visit({sh2_sdram_address, sh2_sdram, false});
}

u32 plane_size() {
    const u8 sizes = vdp_state.registers[vdp_reg_plane_size];
    // Joins bits 1 and 0 with bits 5 and 4 into one number from 0 to 15: 0x11 becomes 1 | 4 = 5, a
    // table of 8192 bytes.
    switch ((sizes & 0x03) | (sizes >> 2 & 0x0C)) {
    case 1:
    case 4: return 4096;
    case 3:
    case 5:
    case 12: return 8192;
    default: return 2048;
    }
}

// Scripts rely on these very bounds, which are not quite the renderer's: plane B's top address bit
// is ignored, and a table that reaches the end of VRAM protects nothing.
bool in_vdp_table(u16 address) {
    const auto inside = [address](u32 start, u32 size) {
        return static_cast<u16>(start) <= address && address < static_cast<u16>(start + size);
    };
    constexpr std::array<u32, 4> hscroll_sizes = {4, 1012, 1012, 1024};
    const auto& registers = vdp_state.registers;
    // In this mode the window and sprite tables are larger or more coarsely aligned, so the lowest
    // bit of their address fields is dropped.
    const bool h40 = registers[vdp_reg_mode4] & vdp_mode4_h40_either;
    return inside((registers[vdp_reg_plane_a] & 0x38) << 10, plane_size()) ||
           inside((registers[vdp_reg_plane_b] & 0x03) << 13, plane_size()) ||
           inside((registers[vdp_reg_window] & (h40 ? 0x3C : 0x3E)) << 10, h40 ? 4096 : 2048) ||
           inside((registers[vdp_reg_sprites] & (h40 ? 0xFE : 0xFF)) << 9, 640) ||
           inside(registers[vdp_reg_hscroll] << 10, hscroll_sizes[registers[vdp_reg_mode3] & 3]);
}

u8& vram_byte(u16 address) {
    // The bytes lie in host words, so flipping the lowest bit finds the one that the VDP has at
    // this address.
    return vdp_vram_bytes()[address ^ 1];
}

} // namespace

std::vector<ToolMemory> ramsearch_memories() {
    std::vector<ToolMemory> memories;
    any_memory([&](const ToolMemory& memory) {
        memories.push_back(memory);
        // Returning false keeps the visit going, so every RAM that is present gets listed.
        return false;
    });
    return memories;
}

std::optional<ToolMemory> ramsearch_find_memory(u32 address) {
    std::optional<ToolMemory> found;
    any_memory([&](const ToolMemory& memory) {
        if (memory.contains(address))
            found = memory;
        return found.has_value();
    });
    return found;
}

bool ramsearch_is_valid_address(u32 address) {
    return ramsearch_find_memory(ramsearch_normalise_address(address)).has_value();
}

u32 ramsearch_read_address(u32 address, u32 count) {
    address = ramsearch_normalise_address(address);
    std::optional<ToolMemory> memory = ramsearch_find_memory(address);
    // The RAMs are asked first, so the ROM answers just for addresses that none of them holds.
    if (!memory && address < rom_size)
        memory = {0, rom_image, true};
    if (!memory)
        return 0;

    u32 value = 0;
    // The first byte ends up highest. Reading 2 bytes at 0xFFFFFF, where 0x12 is stored, gives
    // 0x1200, as the second lies beyond the work RAM.
    for (u32 byte = address; byte != address + count; ++byte)
        value = value << 8 | (memory->contains(byte) ? memory->at(byte - memory->start) : 0);
    return value;
}

bool ramsearch_write_address(u32 address, u32 value, u32 count) {
    address = ramsearch_normalise_address(address);
    const std::optional<ToolMemory> memory = ramsearch_find_memory(address);
    if (!memory)
        return false;

    // Runs from the last byte to the first, taking the value's low byte each time: 0x1234 with a
    // count of 2 puts 0x34 at the second address and 0x12 at the first. The shift also happens for
    // bytes that are skipped, which keeps the others in place.
    for (u32 byte = address + count; byte-- != address; value >>= 8) {
        if (memory->contains(byte))
            memory->at(byte - memory->start) = static_cast<u8>(value);
    }
    // Reports the normalised address and the full count, even if some bytes fell beyond the end.
    tools_hooks.memory_written(address, count);
    return true;
}

bool ramsearch_write_palette_line(const PaletteLine& colors, u32 line) {
    if (line >= vdp_cram.size() / colors.size())
        return false;
    for (std::size_t index = 0; index < colors.size(); ++index) {
        if (colors[index] != ramsearch_keep_color)
            vdp_cram[line * colors.size() + index] = colors[index];
    }
    return true;
}

bool ramsearch_write_vdp_cell(u16 vram_address, const VdpCell& cell) {
    if (in_vdp_table(vram_address))
        return false;
    // The 16-bit address wraps to 0 after 0xFFFF.
    for (const u8 byte : cell)
        vram_byte(vram_address++) = byte;
    vdp_state.sprite_dirty = vdp_sprites_changed;
    return true;
}

bool ramsearch_read_vdp_cell(u16 vram_address, VdpCell& cell) {
    // On refusal the caller's cell is left as it was.
    if (in_vdp_table(vram_address))
        return false;
    std::ranges::generate(cell, [&] { return vram_byte(vram_address++); });
    return true;
}

} // namespace kesh
