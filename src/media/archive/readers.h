// How each kind of archive is listed and unpacked. Only archive_file.cpp needs this.
#pragma once

#include "media/archive/archive_file.h"

namespace kesh {

struct ArchiveReader {
    // `stem` names the one member of a kind that stores no name.
    Result<std::vector<ArchiveItem>> (*list)(const File& archive, const std::string& stem);
    Status (*extract)(const File& archive, std::size_t index, File& target);
};

// libarchive_readers.cpp
extern const ArchiveReader archive_reader_7z;
extern const ArchiveReader archive_reader_zip;
extern const ArchiveReader archive_reader_rar;
extern const ArchiveReader archive_reader_tar;
extern const ArchiveReader archive_reader_lzh;
extern const ArchiveReader archive_reader_bzip2;
extern const ArchiveReader archive_reader_lzma;
extern const ArchiveReader archive_reader_xz;

// stream_readers.cpp
extern const ArchiveReader archive_reader_gzip;
extern const ArchiveReader archive_reader_split;

constexpr std::size_t archive_block_size = 64 * 1024;

} // namespace kesh
