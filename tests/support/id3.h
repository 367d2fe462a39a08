// ID3 tags as taggers put them before the audio of an MP3 file, for the tests of the disc's MP3
// tracks and the readers of their files.
#pragma once

#include <cstddef>

#include "base/file.h"

namespace kesh::test {

// An ID3 tag of so many bytes, all told, whose picture holds what looks like MP3 frames.
Bytes id3_tag(std::size_t size);

} // namespace kesh::test
