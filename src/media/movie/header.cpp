/*
 * Translates between the 64 bytes that open a movie file and a MovieHeader. Both directions pass
 * through StoredHeader, whose layout is told once for reading and writing. The version in the
 * signature decides which fields count. Encoding starts from the bytes already there, so that
 * whatever the version doesn't cover is written back unchanged.
 */
#include "media/movie/header.h"

#include <algorithm>

#include "base/record.h"
#include "base/text.h"

namespace kesh {

namespace {

constexpr std::string_view signature_start = "Kesh Movie";
constexpr int first_version_with_note = 9;
constexpr int first_version_with_flags = 17;

constexpr u8 flag_pal = 0x80;
constexpr u8 flag_from_state = 0x40;
constexpr u8 flag_three_players = 0x20;

// The RAM cartridge's number is in the last option byte.
using OptionBytes = std::array<u8, 13>;
constexpr int ram_cart_shift = 4;
constexpr int ram_cart_mask = 7;
constexpr int ram_cart_bias = 2;
constexpr int largest_ram_cart = 3;
constexpr u8 spare_bit = 0x80;

struct StoredHeader {
    std::array<u8, 16> signature{};
    u32 rerecord_count = 0;
    std::array<u8, 2> pads{};
    u8 flags = 0;
    u8 unused = 0;
    std::array<u8, movie_note_size> note{};
};

// The order of the calls is the layout of the file: 16 + 4 + 2 + 1 + 1 + 40 bytes make 64.
void describe(Record record, StoredHeader& header) {
    record.field<u8>(header.signature);
    record.field<u32>(header.rerecord_count);
    record.field<u8>(header.pads);
    record.field<u8>(header.flags);
    record.field<u8>(header.unused);
    record.field<u8>(header.note);
}

// As many option bytes as fit behind a text of that length and its NUL.
std::span<u8> option_room(StoredHeader& header, std::size_t text_length) {
    // A note of 20 characters leaves 19 bytes, so all 13 fit; one of 30 leaves 9; from 39 on there
    // are none. The minimum keeps the offset inside the field for a note of 40.
    const std::span<u8> rest =
        std::span(header.note).subspan(std::min(text_length + 1, movie_note_size));
    return rest.first(std::min(rest.size(), OptionBytes().size()));
}

MovieOptions unpack_options(ByteView stored) {
    // Option bytes that had no room stay 0: their tracks count as not played, and the cartridge as
    // unknown.
    OptionBytes bytes{};
    std::ranges::copy(stored, bytes.begin());
    MovieOptions options;
    for (std::size_t track = 0; track < options.tracks_played.size(); ++track)
        options.tracks_played[track] = (bytes[track / 8] >> track % 8 & 1) != 0;
    // A stored 1 gives -1, no cartridge, and 5 gives 3. A stored 0, 6 or 7 gives -2, 4 or 5, which
    // the range check turns away, leaving the size unset.
    const int size = (bytes.back() >> ram_cart_shift & ram_cart_mask) - ram_cart_bias;
    if (size >= MovieOptions::no_ram_cart && size <= largest_ram_cart)
        options.ram_cart_size = size;
    options.spare_bit = (bytes.back() & spare_bit) != 0;
    return options;
}

void pack_options(const MovieOptions& options, std::span<u8> stored) {
    OptionBytes bytes{};
    // Track 10 is bit 2 of byte 1. Tracks 96 to 99 take the low four bits of the last byte, below
    // the cartridge's number.
    for (std::size_t track = 0; track < options.tracks_played.size(); ++track)
        bytes[track / 8] |= options.tracks_played[track] << track % 8;
    if (options.ram_cart_size)
        bytes.back() |= (*options.ram_cart_size + ram_cart_bias) << ram_cart_shift;
    if (options.spare_bit)
        bytes.back() |= spare_bit;
    // Behind a long note the last bytes are dropped, the cartridge's number first.
    std::copy_n(bytes.begin(), stored.size(), stored.begin());
}

Error wrong_signature(const std::string& name, std::string found) {
    // The version's character is not part of the comparison, and a NUL would end the text early
    // for %s.
    found.pop_back();
    std::erase(found, '\0');
    return {text_format(
        "ERROR: File \"%s\" starts with \"%s\" instead of \"Kesh Movie\" and thus cannot be a KMV.",
        text_printable(name).c_str(), text_printable(found).c_str())};
}

} // namespace

Result<MovieHeader> movie_decode_header(ByteView bytes, const std::string& name, bool running_pal) {
    if (bytes.size() < movie_header_size) {
        return Error{
            text_format("ERROR: File \"%s\" is less than 64 bytes and thus cannot be a KMV.",
                        text_printable(name).c_str())};
    }
    StoredHeader stored;
    describe(Record::reader(bytes), stored);

    MovieHeader header;
    header.signature = bytes_as_text(stored.signature);
    if (!header.signature.starts_with(signature_start))
        return wrong_signature(name, header.signature);
    header.rerecord_count = stored.rerecord_count;
    header.pal = running_pal;

    if (header.version() < first_version_with_note) {
        header.controller_types = {0, 0};
        header.note = "None.  Movie version earlier than TEST9.";
        return header;
    }
    header.controller_types = {stored.pads[0] - '0', stored.pads[1] - '0'};
    // A note that fills all 40 bytes has no NUL; the search then stops at the end, and no option
    // bytes are left to unpack.
    header.note.assign(stored.note.begin(), std::ranges::find(stored.note, 0));
    header.options = unpack_options(option_room(stored, header.note.size()));

    if (header.version() >= first_version_with_flags) {
        header.pal = (stored.flags & flag_pal) != 0;
        header.from_state_flag = (stored.flags & flag_from_state) != 0;
        header.three_players = (stored.flags & flag_three_players) != 0;
    }
    return header;
}

void movie_encode_header(const MovieHeader& header, MovieHeaderBytes& bytes) {
    StoredHeader stored;
    describe(Record::reader(bytes), stored);
    header.signature.copy(reinterpret_cast<char*>(stored.signature.data()),
                          stored.signature.size());
    stored.rerecord_count = header.rerecord_count;

    if (header.version() >= first_version_with_note) {
        for (std::size_t port = 0; port < stored.pads.size(); ++port)
            stored.pads[port] = '0' + header.controller_types[port];
        const std::size_t length = std::min(header.note.size(), movie_note_size);
        // The NUL is copied along while it fits: a note of 39 characters keeps it, one of 40
        // doesn't.
        std::copy_n(header.note.c_str(), std::min(length + 1, movie_note_size),
                    stored.note.begin());
        pack_options(header.options, option_room(stored, length));
    }
    if (header.version() >= first_version_with_flags) {
        // Cleared first, so that a flag that is now false doesn't survive from the old bytes; the
        // other five bits stay.
        stored.flags &= ~(flag_pal | flag_from_state | flag_three_players);
        stored.flags |= (header.pal ? flag_pal : 0) |
                        (header.from_state_flag ? flag_from_state : 0) |
                        (header.three_players ? flag_three_players : 0);
    }
    describe(Record::writer(bytes), stored);
}

} // namespace kesh
