#include "segacd/memory.h"

#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "machine/system.h"

namespace kesh {

namespace {

constexpr u32 main_word_ram_address = 0x200000;
constexpr u32 main_prg_window_address = 0x020000;
constexpr u32 sub_word_ram_address = 0x080000;
constexpr u32 sub_bank_address = 0x0C0000;

// The main 68000's regions, in the order in which they are looked up.
enum MainRegion : std::size_t { bios, work_ram, word_ram, prg_window, work_ram_f0, work_ram_ef };
enum SubRegion : std::size_t { prg_ram, sub_word_ram };

// The cell-image view cuts the bank into five zones of rows. The view shows each zone row by row,
// while the bank keeps each column of 8 dots, two words wide, together over all the zone's rows.
struct CellZone {
    u32 base; // in words, of the view and of the bank alike
    u32 row_words;
    u32 rows;
};

constexpr std::array<CellZone, 5> cell_zones = {{
    {0x0000, 512, 64},
    {0x8000, 256, 64},
    {0xC000, 128, 64},
    {0xE000, 128, 32},
    {0xF000, 128, 32},
}};

using CellTable = std::array<u16, segacd_word_bank_size / 2>;

constexpr CellTable make_cell_table() {
    CellTable table{};
    for (const CellZone& zone : cell_zones) {
        for (u32 row = 0; row < zone.rows; ++row) {
            for (u32 k = 0; k < zone.row_words; ++k) {
                table[zone.base + row * zone.row_words + k] =
                    static_cast<u16>(zone.base + 2 * zone.rows * (k >> 1) + 2 * row + (k & 1));
            }
        }
    }
    return table;
}

constexpr CellTable segacd_cell_table = make_cell_table();

} // namespace

std::span<u8> segacd_prg_window() {
    return std::span(segacd_prg_ram)
        .subspan(segacd_prg_bank % segacd_prg_ram.size(), segacd_prg_window_size);
}

u32 segacd_cell_view(u32 offset) {
    offset %= segacd_word_bank_size;
    return 2 * u32{segacd_cell_table[offset >> 1]} + (offset & 1);
}

void segacd_wordram_to_1m() {
    const std::span<u8> bank0 = segacd_word_bank(false);
    const std::span<u8> bank1 = segacd_word_bank(true);
    for (u32 word = 0; word < segacd_word_bank_size; word += 2) {
        bank0[word] = segacd_word_ram[2 * word];
        bank0[word + 1] = segacd_word_ram[2 * word + 1];
        bank1[word] = segacd_word_ram[2 * word + 2];
        bank1[word + 1] = segacd_word_ram[2 * word + 3];
    }
}

void segacd_wordram_to_2m() {
    const std::span<u8> bank0 = segacd_word_bank(false);
    const std::span<u8> bank1 = segacd_word_bank(true);
    for (u32 word = 0; word < segacd_word_bank_size; word += 2) {
        segacd_word_ram[2 * word] = bank0[word];
        segacd_word_ram[2 * word + 1] = bank0[word + 1];
        segacd_word_ram[2 * word + 2] = bank1[word];
        segacd_word_ram[2 * word + 3] = bank1[word + 1];
    }
}

// The cell-image view rearranges words, so no code runs from it.
void bus_segacd_map_word_ram() {
    if (segacd_word_ram_split()) {
        m68k_main_fetch_regions[word_ram] = {main_word_ram_address, segacd_main_word_ram()};
        m68k_sub_fetch_regions[sub_word_ram] = {sub_bank_address, segacd_sub_word_ram()};
    } else {
        m68k_main_fetch_regions[word_ram] = {main_word_ram_address, segacd_word_ram};
        m68k_sub_fetch_regions[sub_word_ram] = {sub_word_ram_address, segacd_word_ram};
    }
}

// Code runs from the window even while the sub 68000 keeps the data reads from it.
void bus_segacd_map_prg_bank() {
    m68k_main_fetch_regions[prg_window] = {main_prg_window_address, segacd_prg_window()};
}

void bus_segacd_map_main_fetch_regions() {
    m68k_main_fetch_regions = {};
    m68k_main_fetch_regions[bios] = {0x000000, rom_words()};
    m68k_main_fetch_regions[work_ram] = {0xFF0000, m68k_work_ram};
    m68k_main_fetch_regions[work_ram_f0] = {0xF00000, m68k_work_ram};
    m68k_main_fetch_regions[work_ram_ef] = {0xEF0000, m68k_work_ram};
    m68k_sub_fetch_regions[prg_ram] = {0x000000, segacd_prg_ram};
    bus_segacd_map_word_ram();
    bus_segacd_map_prg_bank();
}

std::span<u8> segacd_ram_cart() {
    if (segacd_ram_cart_size == segacd_no_ram_cart)
        return {};
    const int size = std::clamp(segacd_ram_cart_size, 0, segacd_largest_ram_cart);
    return std::span(segacd_bram_cart).first(segacd_backup_ram_size << size);
}

} // namespace kesh
