// The text of a .wch file. Lines end with a line feed, and fields are separated by tabs.
//
//   0                            the machine: 0 Genesis, 1 Sega CD, 2 32X
//   2                            the number of entries, in decimal
//   00000 00FF0004 w u 0 Player  index, address, size, type, a flag that is not used, note
//   00001 00000000 S S 0 ------  a separator
#pragma once

#include "base/result.h"
#include "machine/system.h"
#include "tools/ram_watch/list.h"

namespace kesh {

struct WatchFile {
    SystemMode mode = SystemMode::genesis;
    std::vector<RamWatchEntry> entries;
    std::size_t unreadable = 0; // entries that were announced, but are missing or malformed
};

std::string ramwatch_format(SystemMode mode, std::span<const RamWatchEntry> entries);

// An error that tells why, for a text that is no watch list.
Result<WatchFile> ramwatch_parse(std::string_view text);

} // namespace kesh
