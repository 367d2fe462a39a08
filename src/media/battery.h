// The cartridge's battery RAM, which lasts from one run to the next in the game's ".srm" file.
#pragma once

#include "base/file.h"

namespace kesh {

// Fills the battery RAM from the game's file, or with zeros when there is none.
void sram_load();

// Writes up to the last byte that isn't 0, rounded up to a power of two. With none, writes nothing.
void sram_save();

// Zeroes the battery RAM. Until the next `sram_load` its contents are not the player's, and never
// replace the player's file.
void sram_clear();

// Reads a file that the user has picked, and announces it as `name`.
Status sram_load_from(const Path& path, std::string_view name);

} // namespace kesh
