/*
 * Builds a tag of zeros with a header, one picture frame's name and false MP3 frames strewn
 * through the rest.
 */
#include "support/id3.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kesh::test {

Bytes id3_tag(std::size_t size) {
    Bytes tag(size);
    // The header's own ten bytes don't count. The size must be at least 14, to hold the frame's
    // name too.
    const std::size_t body = size - 10;
    const std::array<u8, 10> header{'I',
                                    'D',
                                    '3',
                                    3,
                                    0,
                                    0,
                                    static_cast<u8>(body >> 21 & 0x7F),
                                    static_cast<u8>(body >> 14 & 0x7F),
                                    static_cast<u8>(body >> 7 & 0x7F),
                                    static_cast<u8>(body & 0x7F)};
    std::ranges::copy(header, tag.begin());
    const std::string_view frame = "APIC";
    std::ranges::copy(frame, tag.begin() + 10);
    // Starts behind the picture frame's ten-byte header, and the bound keeps the last false frame
    // whole.
    for (std::size_t i = 20; i + 4 <= size; i += 97) {
        const std::array<u8, 4> false_frame{0xFF, 0xFB, 0x90, 0x64};
        std::ranges::copy(false_frame, tag.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return tag;
}

} // namespace kesh::test
