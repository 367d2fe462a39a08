// The movie file: a header of 64 bytes, then 3 bytes of input for each frame.
//
//      0  16  "Kesh Movie TEST" and the version's character: '9' is 9, 'A' is 17
//     16   4  rerecords, little-endian
//     20   2  the pads of players 1 and 2, '3' or '6'                             (from version 9)
//     22   1  bit 7 PAL, bit 6 starts from a state, bit 5 three players           (from version 17)
//     24  40  the author's note, a NUL, and as many of the 13 option bytes as fit (from version 9)
//
// Bit k of the option bytes, counted from bit 0 of the first, is set when the disc's track k was
// played. Bits 100 to 102 are a number: 0 unknown, 1 no RAM cartridge, 2 to 5 one of 8 to 64 KB.
// Bit 103 means nothing, and is kept as it was found.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/types.h"

namespace kesh {

constexpr std::size_t movie_header_size = 64;
constexpr std::size_t movie_frame_size = 3;
constexpr std::size_t movie_note_size = 40;

// What a Sega CD movie needs in order to stay in step.
struct MovieOptions {
    static constexpr int no_ram_cart = -1;

    std::bitset<100> tracks_played;   // from the disc's first track
    std::optional<int> ram_cart_size; // `no_ram_cart`, or 0 to 3 for 8 KB shifted left by it
    bool spare_bit = false;

    bool operator==(const MovieOptions&) const = default;
};

struct MovieHeader {
    std::string signature = "Kesh Movie TESTA";
    u32 rerecord_count = 0;
    std::array<int, 2> controller_types{6, 3}; // buttons; 0 when the version doesn't tell
    bool pal = false;
    bool from_state_flag = false; // it can only be played from a state
    bool three_players = false;   // players 1, 1B and 1C, of three buttons each
    std::string note;
    MovieOptions options;

    int version() const { return signature.back() - '0'; }
};

using MovieHeaderBytes = std::array<u8, movie_header_size>;

// Decodes the start of a file, which errors call `name`. A version that doesn't tell PAL from NTSC
// gets `running_pal`.
Result<MovieHeader> movie_decode_header(ByteView bytes, const std::string& name, bool running_pal);

// Writes the fields that the header's version has. All other bits stay as they are.
void movie_encode_header(const MovieHeader& header, MovieHeaderBytes& bytes);

} // namespace kesh
