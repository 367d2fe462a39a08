// The machine's memories as the tools and scripts see them: by the addresses that a player reads in
// a game's code, big-endian whatever the host's layout. Nothing here goes through a bus, so a read
// has no side effect and a write changes memory alone.
//
//   0xFF0000-0xFFFFFF      work RAM
//   0xA00000-0xA01FFF      Z80 RAM
//   0x020000-0x09FFFF      program RAM, all of it        while a Sega CD runs
//   0x200000-0x23FFFF      word RAM, in its present layout    the same
//   0x06000000-0x0603FFFF  SDRAM                         while a 32X runs
//   0 to rom_size - 1      the ROM image, for reading only
#pragma once

#include <array>
#include <optional>

#include "base/types.h"

namespace kesh {

struct ToolMemory {
    u32 start = 0;
    std::span<u8> bytes;
    bool swapped = false; // kept as host words

    bool contains(u32 address) const { return address - start < bytes.size(); }
    u8& at(u32 offset) const { return bytes[swapped ? offset ^ 1 : offset]; }
};

// The RAMs that are present, in the order above. Ask anew each time: the word RAM moves when the
// game changes its layout.
std::vector<ToolMemory> ramsearch_memories();
std::optional<ToolMemory> ramsearch_find_memory(u32 address);

// A sign-extended short address means the same as its low 24 bits.
constexpr u32 ramsearch_normalise_address(u32 address) {
    return address >> 24 == 0xFF ? address & 0xFFFFFF : address;
}

// Whether the address lies in a RAM. The ROM can be read, but is not valid.
bool ramsearch_is_valid_address(u32 address);

// Up to 4 bytes. The first selects the memory; those beyond its end read as 0 and aren't written.
// A write is reported to tools_hooks.memory_written, and is refused outside the RAMs.
u32 ramsearch_read_address(u32 address, u32 count);
bool ramsearch_write_address(u32 address, u32 value, u32 count);

// A colour of `ramsearch_keep_color` leaves its entry as it is. Lines are 0 to 3.
using PaletteLine = std::array<u16, 16>;
constexpr u16 ramsearch_keep_color = 0xFFFF;
bool ramsearch_write_palette_line(const PaletteLine& colors, u32 line);

// A pattern, in the VDP's byte order. One that starts inside a name, sprite or scroll table is
// refused.
using VdpCell = std::array<u8, 32>;
bool ramsearch_write_vdp_cell(u16 vram_address, const VdpCell& cell);
bool ramsearch_read_vdp_cell(u16 vram_address, VdpCell& cell);

} // namespace kesh
