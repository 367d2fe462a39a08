// IPS patches: "PATCH", records, "EOF". A record is an offset of 3 bytes and a length of 2, both
// big-endian, and that many bytes. A length of 0 marks a run: a count of 2 bytes and one value.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

// The image never grows: what lies beyond it is dropped. A patch that is cut short is an error, but
// what it did hold stays applied.
Status rom_apply_ips(std::span<u8> image, ByteView patch);

} // namespace kesh
