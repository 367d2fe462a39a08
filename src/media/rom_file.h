// The files that games come in: telling their kinds apart, and reading a cartridge's image.
#pragma once

#include <array>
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

// The members of an archive that are never a game or a BIOS.
constexpr auto archive_extensions_rom = std::to_array<std::string_view>(
    {"txt", "nfo", "htm", "html", "jpg", "jpeg",   "png", "bmp", "gif", "mp3", "wav", "lnk",
     "exe", "bat", "kmv", "km2",  "lua", "luasav", "sav", "srm", "brm", "cfg", "wch", "qs*"});

// Judges a plain file by its contents, and "archive|member" by the member's name.
RomImageType rom_detect_format(std::string_view name);

// A cartridge or BIOS image in the 68000's byte order, with the game's IPS patch applied.
Result<Bytes> rom_read_file(const Path& path, bool interleaved);

// The same for a BIOS setting, which may name a member of an archive.
Result<Bytes> rom_load_bios(std::string_view name);

} // namespace kesh
