/*
 * Checks the 64-byte header of a movie file by decoding samples, changing fields and encoding them
 * again. The encoder writes over bytes that are already there, so each comparison also shows what
 * it leaves alone. The version character decides which fields exist, and the length of the note
 * decides how much room the options behind it get.
 */
#include "media/media_test.h"

namespace kesh::test {
namespace {

using namespace std::literals;

// 258 rerecords, every flag, tracks 0, 9 and 99, and a RAM cartridge of 16 KB.
const Bytes sample = with_text(Bytes(64, '#'), 0,
                               "Kesh Movie TESTA\2\1\0\0"
                               "63\xE5\0by me\0\1\2\0\0\0\0\0\0\0\0\0\0\x38"sv);

MovieHeader decoded(ByteView bytes) {
    return *movie_decode_header(bytes, "run.kmv", false);
}

// Lays the header over old bytes, or over zeros if there are none, so that bytes the encoder does
// not touch show in the result.
std::string encoded_over(const MovieHeader& header, ByteView old) {
    MovieHeaderBytes bytes{};
    std::ranges::copy(old, bytes.begin());
    movie_encode_header(header, bytes);
    return std::string(bytes_as_text(bytes));
}

TEST(MovieHeader, EveryFieldIsReadAndWrittenInItsPlace) {
    MovieHeader header = decoded(sample);
    EXPECT_EQ(header.version(), 17);
    EXPECT_EQ(header.rerecord_count, 258);
    EXPECT_THAT(header.controller_types, ElementsAre(6, 3));
    EXPECT_TRUE(header.pal && header.from_state_flag && header.three_players);
    EXPECT_EQ(header.note, "by me");
    // Track 9 is bit 1 of the second option byte. Track 99 is bit 3 of the thirteenth, 0x38, whose
    // upper 3 is the cartridge size 1 + 2.
    EXPECT_EQ(header.options, (MovieOptions{std::bitset<100>().set(0).set(9).set(99), 1}));
    EXPECT_EQ(encoded_over(header, sample), bytes_as_text(sample));

    header.from_state_flag = false;
    header.options = {.tracks_played = 4, .ram_cart_size = MovieOptions::no_ram_cart};
    EXPECT_EQ(encoded_over(header, sample).substr(22, 22),
              "\xA5\0by me\0\4\0\0\0\0\0\0\0\0\0\0\0\x10#"sv);
}

TEST(MovieHeader, OlderVersionsKeepTheBytesThatTheyLack) {
    const Bytes nine = with_text(sample, 15, "9");
    EXPECT_THAT(decoded(nine).controller_types, ElementsAre(6, 3));
    EXPECT_FALSE(decoded(nine).pal || decoded(nine).three_players);
    EXPECT_EQ(encoded_over(decoded(nine), nine), bytes_as_text(nine));

    const Bytes eight = with_text(sample, 15, "8");
    EXPECT_THAT(decoded(eight).controller_types, ElementsAre(0, 0));
    EXPECT_EQ(decoded(eight).note, "None.  Movie version earlier than TEST9.");
    EXPECT_EQ(encoded_over(decoded(eight), eight), bytes_as_text(eight));
}

TEST(MovieHeader, OptionsTakeWhatRoomTheNoteLeaves) {
    MovieHeader header = decoded(sample);
    // Note, NUL and 13 option bytes share 40 bytes, so 26 + 1 + 13 just fits. A note of 37 leaves
    // two bytes, enough for tracks 0 and 9 (0x201) but not for track 99 or the cartridge. At 39
    // the NUL takes the last byte, and at 40 there is not even a NUL.
    const std::pair<std::size_t, MovieOptions> cases[] = {
        {26, header.options}, {37, {0x201, {}}}, {39, {}}, {40, {}}, {60, {}}};
    for (const auto& [length, options] : cases) {
        header.note.assign(length, 'n');
        const MovieHeader read = decoded(text_as_bytes(encoded_over(header, {})));
        EXPECT_EQ(read.note, header.note.substr(0, 40));
        EXPECT_EQ(read.options, options) << length;
    }
}

TEST(MovieHeader, ARamCartridgeThatWasNeverMadeIsIgnored) {
    EXPECT_EQ(decoded(with_text(sample, 42, "\x50")).options.ram_cart_size, 3);
    EXPECT_FALSE(decoded(with_text(sample, 42, "\x60")).options.ram_cart_size);
    EXPECT_FALSE(decoded(with_text(sample, 42, "\x70")).options.ram_cart_size);
}

} // namespace
} // namespace kesh::test
