// The cartridge: its image, its header and the header's checksum.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/types.h"

namespace kesh {

constexpr u32 rom_capacity = 6 * 1024 * 1024;
constexpr u32 rom_checksum_address = 0x18E;

// The fields at 0x100-0x1F2. A text holds all the bytes of its field, padding and zeros included.
struct RomHeader {
    std::string console_name;
    std::string release_info;
    std::string domestic_name;
    std::string overseas_name;
    std::string type;
    std::string product_code;
    u16 checksum = 0;
    std::string io_support;
    u32 rom_start = 0;
    u32 rom_end = 0;
    u32 rom_length = 0;
    std::string ram_info;
    u32 sram_start = 0;
    u32 sram_end = 0;
    std::string modem;
    std::string memo;
    std::string countries;
};

// Always host words (address a at offset a ^ 1), and zero from rom_size on. On a Sega CD this is
// the BIOS, and with no game the boot ROM.
alignas(64) inline std::array<u8, rom_capacity> rom_image;
inline u32 rom_size = 0;

// The header of the inserted game. Empty while there is none.
inline std::optional<RomHeader> rom_loaded;

inline bool rom_auto_fix_checksum = false; // the setting "Auto Fix Checksum"

inline u8 rom_byte(u32 address) {
    return rom_image[address ^ 1];
}

// The words of rom_image that are in use.
inline ByteView rom_words() {
    return ByteView(rom_image).first((rom_size + 1) & ~1U);
}

// Of an image in file order. What lies beyond its end counts as zero.
RomHeader rom_read_header(ByteView image);

// Fills rom_image, rom_size and rom_loaded from an image in file order, which is cut at
// rom_capacity. A start follows.
void rom_insert(ByteView image);

// The image in file order, as it is now.
Bytes rom_file_image();

// The sum of the words from 0x200 on; 0 with no game.
u16 rom_header_checksum();

// Writes that sum into the image. rom_loaded keeps the value from the file.
void rom_fix_checksum();

} // namespace kesh
