// The Sega CD's backup RAM and RAM cartridge, kept in the game's ".brm" file: the 8 KB of the
// internal memory, then all that the plugged cartridge holds.
#pragma once

#include "base/file.h"

namespace kesh {

// Formats both memories empty, and fills them from the file as far as it reaches.
void bram_load();

// A file that holds more than the memories, written with a larger cartridge, keeps the rest.
void bram_save();

// Both memories freshly formatted, as the BIOS leaves them. The cartridge's unplugged part is 0.
void bram_clear();

// Until the next `bram_load`, the memories never replace the player's file.
void bram_disown();

// Reads a file that the user has picked into both memories, as far as it reaches, and announces it
// as `name`.
Status bram_load_from(const Path& path, std::string_view name);

// The directory block that ends a formatted memory of so many 64-byte blocks.
void bram_format_header(std::size_t blocks, std::span<u8, 64> header);

} // namespace kesh
