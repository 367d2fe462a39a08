// The Sega CD's memories, and who sees which part of word RAM.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

constexpr u32 segacd_prg_window_size = 0x20000;
constexpr u32 segacd_word_ram_size = 0x40000;
constexpr u32 segacd_word_bank_size = segacd_word_ram_size / 2;

// These three are host words: the byte at address a is at offset a ^ 1.
alignas(64) inline std::array<u8, 0x80000> segacd_prg_ram;
alignas(64) inline std::array<u8, segacd_word_ram_size> segacd_word_ram;    // the 2M layout
alignas(64) inline std::array<u8, segacd_word_ram_size> segacd_word_ram_1m; // bank 0, then bank 1

// One of the two layouts is current. A change between them converts the contents.
enum class WordRamMode : u32 {
    main_2m, // returned to the main 68000
    sub_2m,  // given to the sub 68000
    main_has_bank_0,
    main_has_bank_1,
};

inline WordRamMode segacd_memory_mode = WordRamMode::main_2m;

inline bool segacd_word_ram_split() {
    return segacd_memory_mode >= WordRamMode::main_has_bank_0;
}

// All 256 KB, in the current layout.
inline std::span<u8> segacd_current_word_ram() {
    return segacd_word_ram_split() ? segacd_word_ram_1m : segacd_word_ram;
}

inline std::span<u8> segacd_word_bank(bool second) {
    return {&segacd_word_ram_1m[second ? segacd_word_bank_size : 0], segacd_word_bank_size};
}

// What each 68000 has: its bank, or all of the 2M layout, whoever owns that.
inline std::span<u8> segacd_main_word_ram() {
    return segacd_word_ram_split()
               ? segacd_word_bank(segacd_memory_mode == WordRamMode::main_has_bank_1)
               : segacd_word_ram;
}

inline std::span<u8> segacd_sub_word_ram() {
    return segacd_word_ram_split()
               ? segacd_word_bank(segacd_memory_mode == WordRamMode::main_has_bank_0)
               : segacd_word_ram;
}

// The quarter of program RAM that `segacd_prg_bank` selects for the main 68000.
std::span<u8> segacd_prg_window();

// The offset in a bank of the byte that the cell-image view shows at this offset.
u32 segacd_cell_view(u32 offset);

// Bank 0 holds the even words of the 2M layout, and bank 1 the odd ones.
void segacd_wordram_to_1m();
void segacd_wordram_to_2m();

// Keep the two processors' fetch regions in step with the mode and the bank.
void bus_segacd_map_word_ram();
void bus_segacd_map_prg_bank();

// All of the main 68000's.
void bus_segacd_map_main_fetch_regions();

// The battery-backed memories are plain bytes, one to a word of the bus. No start touches them.
constexpr std::size_t segacd_backup_ram_size = 0x2000;
inline std::array<u8, segacd_backup_ram_size> segacd_backup_ram;
inline std::array<u8, 0x10000> segacd_bram_cart;

// The setting "Ram Cart Size": 0 to 3 for 8 KB shifted left by it, or none.
constexpr int segacd_no_ram_cart = -1;
constexpr int segacd_largest_ram_cart = 3;
inline int segacd_ram_cart_size = segacd_largest_ram_cart;

// The register that must hold 1 for the cartridge to take writes.
inline u8 segacd_ram_cart_write_enable = 0;

// The part of `segacd_bram_cart` that the plugged cartridge has; empty without one.
std::span<u8> segacd_ram_cart();

} // namespace kesh
