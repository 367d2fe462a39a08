// libarchive 3.6 doesn't compare the checksum of a RAR member that is stored uncompressed, nor does
// it tell what the checksum is. This reads it from the headers.
#pragma once

#include <optional>

#include "base/file.h"

namespace kesh {

// The CRC-32 in the n-th file header, directories and links counted, if it has one.
std::optional<u32> rar_member_checksum(const File& archive, std::size_t n);

} // namespace kesh
