// The files that games come in: telling their kinds apart, and reading a cartridge's image.
#pragma once

#include <string_view>

#include "base/file.h"

namespace kesh {

enum class RomImageType {
    unreadable,
    genesis,
    genesis_smd, // interleaved
    sega32x,
    sega32x_smd,
    segacd_iso, // sectors of 2048 bytes
    segacd_bin, // sectors of 2352 bytes
    archive,    // with a member whose name tells nothing
};

// Judges a plain file by its contents, and "archive|member" by the member's name.
RomImageType rom_detect_format(std::string_view name);

// A cartridge or BIOS image in the 68000's byte order, with the game's IPS patch applied.
Result<Bytes> rom_read_file(const Path& path, bool interleaved);

} // namespace kesh
