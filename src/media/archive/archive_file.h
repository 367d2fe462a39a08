// One archive: 7z, ZIP, RAR, gzip, bzip2, xz, tar, LZH, LZMA, or a file split into numbered pieces.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"

namespace kesh {

struct ArchiveFormatInfo;

struct ArchiveItem {
    // A compressed stream tells its size only by being unpacked.
    static constexpr u64 unknown_size = std::numeric_limits<u64>::max();

    std::string name;
    u64 size = 0; // 0 for an encrypted member too
};

struct ArchiveFile {
    Path path;
    const ArchiveFormatInfo* format = nullptr;

    // The archive's files, without its directories and links. A plain file is its own one item.
    std::vector<ArchiveItem> items;

    bool is_archive() const { return format != nullptr; }
    std::string_view format_name() const;
};

// Recognises and lists a file. `name` is what the user knows it by, where that is not its path.
Result<ArchiveFile> archive_file_open(const Path& path, std::string_view name = {});

// Whether the file is of a kind that holds members, by its first bytes or its extension. Nothing is
// listed.
bool archive_recognised(const Path& path);

// Writes an archive's item to an empty file. Fails unless all of it came out, with the right
// checksum.
Status archive_extract_to_file(const ArchiveFile& archive, std::size_t index, File& target);

// ";*.7z;*.zip" and so on, to be added to the patterns of a file dialog.
std::string archive_filter_extensions();

} // namespace kesh
