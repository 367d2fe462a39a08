// The main 68000's address space: a handler for each page, in tables that each machine brings.
#pragma once

#include <array>

#include "base/byte_order.h"

namespace kesh {

// A handler gets the whole 24-bit address, which may be odd for a word too.
using BusReadByte = u8 (*)(u32 address);
using BusReadWord = u16 (*)(u32 address);
using BusWriteByte = void (*)(u32 address, u8 value);
using BusWriteWord = void (*)(u32 address, u16 value);

struct BusReadPage {
    BusReadByte byte;
    BusReadWord word;
};

struct BusWritePage {
    BusWriteByte byte;
    BusWriteWord word;
};

constexpr u32 bus_main_address_mask = 0xFFFFFF;

// Read pages are 512 KB, write pages 1 MB.
constexpr u32 bus_main_read_page(u32 address) {
    return address >> 19 & 31;
}

constexpr u32 bus_main_write_page(u32 address) {
    return address >> 20 & 15;
}

struct BusMainTableSet {
    std::array<BusReadPage, 32> read;
    std::array<BusWritePage, 16> write;
    std::array<BusWriteByte, 16> patch; // for patch codes; null means the page's ordinary write
};

// The tables in force. An add-on changes single pages here; every reset selects its set afresh.
extern BusMainTableSet bus_main_pages;
void bus_main_select_map(const BusMainTableSet& set);

extern const BusMainTableSet bus_main_genesis_set;

// What every machine has, the VDP and work RAM, with all other pages unmapped. An add-on builds its
// set from this, its own handlers and pages of the Genesis set.
BusMainTableSet bus_main_common_set();

// Reads of the VDP's page. The Z80 sees the same status and counters.
constexpr u32 bus_main_vdp_base = 0xC00000;
u8 bus_main_vdp_read_byte(u32 address);
u16 bus_main_vdp_read_word(u32 address);

u8 bus_main_read_byte(u32 address);
u16 bus_main_read_word(u32 address);
void bus_main_write_byte(u32 address, u8 value);
void bus_main_write_word(u32 address, u16 value);

// The write of a patch code: it reaches the ROM too, and the access hook sees it with a PC of 0.
void bus_main_patch_write_byte(u32 address, u8 value);

// The cartridge's bank registers serve read pages 1 to 7. They switch data reads only, never code.
void bus_main_switch_bank(u32 page, u32 bank);

// For each of those pages the bank plus 1, or 0 while it is unswitched.
using BusRomBanks = std::array<u8, 7>;
const BusRomBanks& bus_main_rom_banks();
void bus_main_set_rom_banks(const BusRomBanks& banks);

// The half of a word that a byte access at this address means.
constexpr u8 bus_byte_of_word(u16 word, u32 address) {
    return static_cast<u8>(address & 1 ? word : word >> 8);
}

// The word after a byte was written to one of its two addresses.
constexpr u16 bus_word_with_byte(u16 word, u32 address, u8 value) {
    return static_cast<u16>(address & 1 ? (word & 0xFF00) | value : (word & 0x00FF) | value << 8);
}

// A word of a memory that is kept as host words. No alignment is enforced: an odd offset gives the
// host word that starts there, and the last byte pairs with the first.
inline u16 bus_load_word(ByteView memory, u32 offset) {
    if (offset + 1 == memory.size()) [[unlikely]]
        return static_cast<u16>(memory.back() | memory.front() << 8);
    return load_le<u16>(&memory[offset]);
}

inline void bus_store_word(std::span<u8> memory, u32 offset, u16 value) {
    if (offset + 1 == memory.size()) [[unlikely]] {
        memory.back() = static_cast<u8>(value);
        memory.front() = static_cast<u8>(value >> 8);
        return;
    }
    store_le<u16>(&memory[offset], value);
}

} // namespace kesh
