/*
 * Writes small disc images, cue sheets and audio files into a scratch folder, opens them with
 * cdimage_open, and checks the table of contents, warnings and sectors that come of it. An open
 * disc lives in globals such as cdd_toc, cdimage_header and cdimage_audio_missing, so a test that
 * compares two discs copies what it needs before opening the second. Sectors are read through the
 * drive and the CD controller's buffer, as the emulated machine gets them. Much of the arithmetic
 * is in sectors of 1/75 second: 150 is the 2 second pause or lead-in, and 294 is what a sheet
 * takes off an MP3 track's length.
 */
#include <algorithm>
#include <thread>

#include <gmock/gmock.h>

#include "base/text.h"
#include "segacd/cdda.h"
#include "segacd/disc/cue_sheet.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/mp3.h"
#include "segacd/drive_rig.h"
#include "segacd/segacd_hooks.h"
#include "support/files.h"

namespace kesh {
namespace {

using testing::HasSubstr;

constexpr s32 data_sectors = 750; // 10 seconds
// 4 seconds, at 75 sectors a second.
constexpr s32 audio_sectors = 300;

// Block 0 is at 0:02:00, so a block's time is that of block + 150. The last case is the end of the
// range: 99 * 4500 + 59 * 75 + 74 - 150 = 449849.
TEST(DiscTimes, BlocksAndTimes) {
    const std::array<std::pair<s32, Msf>, 5> cases{{
        {-200, {0, 0, 0}},
        {-150, {0, 0, 0}},
        {0, {0, 2, 0}},
        {4500 * 3 + 75 * 7 + 9 - 150, {3, 7, 9}},
        {449849, {99, 59, 74}},
    }};
    for (const auto& [lba, time] : cases) {
        EXPECT_EQ(cdimage_lba_to_msf(lba), time) << lba;
        // Blocks before -150 are held at 0:00:00, so their time can't lead back to them.
        if (lba >= -150) {
            EXPECT_EQ(cdimage_msf_to_lba(time), lba);
        }
    }
}

// Entry n - 1 is track n, and the entry after the last track is the lead-out. The table is filled
// by hand, so this needs no disc.
TEST(DiscTimes, TheTrackOfATime) {
    CdToc toc;
    toc.first = 1;
    toc.last = 3;
    toc.entries[0] = {true, 1, {0, 2, 0}};
    toc.entries[1] = {false, 2, {1, 0, 0}};
    toc.entries[2] = {false, 3, {1, 0, 0}}; // starts with track 2
    toc.entries[3] = {false, 4, {2, 0, 0}};
    const std::array<std::pair<Msf, u32>, 5> cases{{
        {{0, 0, 0}, 1}, // the lead-in counts as the first track
        {{0, 59, 74}, 1},
        {{1, 0, 0}, 2}, // of two that start together, the first
        {{1, 59, 74}, 2},
        {{5, 0, 0}, 3}, // the lead-out counts as the last
    }};
    for (const auto& [time, track] : cases)
        EXPECT_EQ(toc.track_at(time), track) << int{time.minute} << ":" << int{time.second};
    // Numbers outside the disc's tracks go to the nearest one, 1 or 3 here.
    EXPECT_EQ(toc.clamp(0), 1);
    EXPECT_EQ(toc.clamp(99), 3);
}

// Gives a test its own folder and shorthand for opening, playing and reading. The disc itself is
// global state, which is why the destructor closes it.
class Disc : public test::DriveTest {
protected:
    // The body runs before folder_ is destroyed, so the disc is closed while the folder with its
    // files still stands.
    ~Disc() override { cdimage_close(); }

    Path write(std::string_view name, ByteView data) const { return folder_.write(name, data); }
    Path write(std::string_view name, std::string_view text) const {
        return folder_.write(name, text);
    }
    Path at(std::string_view name) const { return folder_ / name; }

    // Opens the image, failing the test on an error.
    DiscWarnings open(const Path& path) {
        // A failed opening has already failed the test when the empty list is returned, so a
        // caller's check for no warnings can't hide it.
        Result<DiscWarnings> opened = cdimage_open(path);
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().message);
        return opened ? *opened : DiscWarnings{};
    }

    // The counterpart of open() for images that must be refused. An image that opens after all
    // gives "opened", which doesn't contain the message a caller looks for.
    std::string failure(const Path& path) {
        Result<DiscWarnings> opened = cdimage_open(path);
        return opened ? "opened" : opened.error().message;
    }

    static s32 start(u32 track) { return cdd_toc.start_lba(track); }

    // The track that the drive plays for a PLAY command at this time.
    static u32 play(s32 lba) {
        // Goes through the drive's own command with a time, as a game would, so the answer depends
        // on the table of contents that the image produced.
        test::drive_play(cdimage_lba_to_msf(lba));
        return cdd_current_track;
    }

    // An MP3 file of 128 kbit/s lasts as long as its size at 16000 bytes a second.
    static s32 estimated_sectors(const Path& mp3) {
        // 48000 bytes make 3 seconds, or 225 sectors. The results are compared exactly with the
        // table of contents, so the float arithmetic and the rounding down matter.
        return static_cast<s32>(static_cast<float>(std::filesystem::file_size(mp3)) / 16000.0f *
                                75.0f);
    }

    // What the drive delivers into the controller's buffer at this position.
    static Bytes sector_at(s32 lba, bool data) {
        // The drive is set by hand instead of by a command: the kind of track, the decoder
        // switched on, and the position. Data is returned as the 2048 bytes after the block's
        // 4-byte header, audio as the full 2352. The current track is not changed here, so tests
        // that want a certain MP3 track choose and queue it first.
        segacd_cdd_control = data ? segacd_cdd_data_track : 0;
        cdc_state.ctrl[0] = 0x84;
        cdd_position = lba;
        cdimage_read_sector();
        const u32 size = data ? cd_data_sector_size : cd_raw_sector_size;
        const u8* from = &cdc_buffer[cdc_state.pt + (data ? 4 : 0)];
        return {from, from + size};
    }

    // Every track and the lead-out start after the one before, and a PLAY at a track's time plays
    // that track.
    static void expect_each_track_on_its_own() {
        // Runs one past the last track to take in the lead-out. The starts must differ, since of
        // two tracks that start together the drive finds the first, and the other could not be
        // played.
        for (u32 track = 2; track <= cdd_toc.last + 1u; ++track) {
            EXPECT_GT(cdimage_msf_to_lba(cdd_toc.entries[track - 1].start), start(track - 1))
                << track;
        }
        for (u32 track = 1; track <= cdd_toc.last; ++track)
            EXPECT_EQ(play(start(track)), track);
    }

    // The start of a long MP3 file that costs nothing to make: frames of silence at 8 kbit/s,
    // 22050 Hz mono, 26 bytes each of a header and zeros. They fill more than the first sector of
    // the file, which the drive then plays: it stops at the first sector in which the decoder
    // finds no frame, and plays none of it.
    static Bytes quiet_mp3_frames() {
        Bytes frames;
        // 100 frames of 26 bytes are 2600 bytes, which is past the end of a sector whether it is
        // counted as 2048 or 2352.
        for (int frame = 0; frame < 100; ++frame) {
            const std::array<u8, 4> header{0xFF, 0xF3, 0x10, 0xC4};
            frames.insert(frames.end(), header.begin(), header.end());
            frames.resize(frames.size() + 22);
        }
        return frames;
    }

    // Data then audio, in one file of raw sectors.
    Bytes one_file() const {
        // The audio begins at sector 750 of the file, which a sheet calls 00:10:00.
        Bytes image = test::data_track(data_sectors, cd_raw_sector_size);
        const Bytes audio = test::audio_track(audio_sectors, 40);
        image.insert(image.end(), audio.begin(), audio.end());
        return image;
    }

    test::ScratchDirectory folder_;
};

TEST_F(Disc, AOneFileSheetPlacesItsAudioTrack) {
    const Bytes image = one_file();
    write("game.bin", image);
    write("game.cue", "FILE \"game.bin\" BINARY\n"
                      "  TRACK 01 MODE1/2352\n"
                      "    INDEX 01 00:00:00\n"
                      "  TRACK 02 AUDIO\n"
                      "    INDEX 00 00:08:00\n"
                      "    INDEX 01 00:10:00\n");
    EXPECT_TRUE(open(at("game.cue")).empty());
    EXPECT_EQ(cdimage_source, DiscSource::cue_sheet);
    EXPECT_TRUE(cdimage_disc_present);
    EXPECT_EQ(cdd_toc.first, 1);
    EXPECT_EQ(cdd_toc.last, 2);
    EXPECT_EQ(cdd_toc.entries[0], (CdTocEntry{true, 1, {0, 2, 0}}));
    // 00:10:00 in the file is block 750. The pause moves it to 900, and the lead-in makes that
    // 1050 sectors, or 0:14:00. INDEX 00 doesn't move the start.
    EXPECT_EQ(cdd_toc.entries[1], (CdTocEntry{false, 2, {0, 14, 0}})) << "4 seconds after INDEX 01";
    EXPECT_EQ(cdd_toc.lead_out().start, cdimage_lba_to_msf(data_sectors + audio_sectors + 150));
    // In a raw sector 16 bytes of sync and header come before the data, so 0x110 in the file is
    // 0x100 in the data track.
    EXPECT_TRUE(std::ranges::equal(cdimage_header, ByteView(image).subspan(0x110, 512)));

    EXPECT_EQ(sector_at(5, true), test::data_sector(5));
    // The data track reaches up to the audio, 12 seconds; past it the last of its sectors stands.
    EXPECT_EQ(sector_at(2000, true), Bytes(&image[899 * 2352 + 16], &image[899 * 2352 + 2064]));
    // Audio from (position - 150) sectors into the file, 16 bytes on.
    const s32 audio = start(2) + 20;
    // Block 920 is sector 770 of the file, because the pause that was added on the disc isn't in
    // the file. The audio is delivered from 16 bytes into that sector.
    const std::size_t offset = (audio - 150) * 2352 + 16;
    EXPECT_EQ(sector_at(audio, false), Bytes(&image[offset], &image[offset + 2352]));
}

TEST_F(Disc, ASheetWithAFileForEachTrackIsTheSameDisc) {
    // Between them, 2 seconds of silence.
    Bytes image = test::data_track(data_sectors, cd_raw_sector_size);
    // The new bytes are zeros, so here the pause is part of the file, and INDEX 01 stands at 12
    // seconds where the audio really begins.
    image.resize(image.size() + 150 * cd_raw_sector_size);
    const Bytes audio = test::audio_track(audio_sectors, 40);
    image.insert(image.end(), audio.begin(), audio.end());
    write("one/game.bin", image);
    write("one/game.cue", "FILE \"game.bin\" BINARY\n"
                          "  TRACK 01 MODE1/2352\n"
                          "    INDEX 01 00:00:00\n"
                          "  TRACK 02 AUDIO\n"
                          "    INDEX 01 00:12:00\n"); // 10 seconds of data and 2 of pause
    const std::size_t data_size = data_sectors * 2352;
    // Starts at the silence and not at the audio: the second file holds the pause, as its INDEX 00
    // and INDEX 01 say. The sheet also spells the names in lower case, so the files must be found
    // regardless of case.
    const Bytes audio_file(image.begin() + data_size, image.end());
    write("each/Game (Track 1).bin", ByteView(image).first(data_size));
    write("each/Game (Track 2).bin", audio_file);
    write("each/game.cue", "FILE \"game (track 1).bin\" BINARY\n"
                           "  TRACK 01 MODE1/2352\n"
                           "    INDEX 01 00:00:00\n"
                           "FILE \"game (track 2).bin\" BINARY\n"
                           "  TRACK 02 AUDIO\n"
                           "    INDEX 00 00:00:00\n"
                           "    INDEX 01 00:02:00\n");

    // Returns copies, since the second opening replaces the global table. The blocks include the
    // last of the data, 749, and two beyond it, where both forms must agree as well.
    const auto disc = [&](std::string_view sheet) {
        open(at(sheet));
        std::vector<Bytes> sectors;
        for (const s32 lba : {0, 1, 749, 750, 900})
            sectors.push_back(sector_at(lba, true));
        for (s32 lba = start(2); lba < start(2) + audio_sectors + 20; lba += 37)
            sectors.push_back(sector_at(lba, false));
        return std::pair(cdd_toc, sectors);
    };
    const auto one = disc("one/game.cue");
    const auto each = disc("each/game.cue");
    EXPECT_TRUE(one.first == each.first);
    EXPECT_TRUE(one.second == each.second);
    // The first five entries are data, so entry 5 is the first sector of track 2.
    EXPECT_TRUE(one.second[5] == Bytes(audio.begin() + 16, audio.begin() + 16 + 2352))
        << "the audio track from 16 bytes into its INDEX 01";
    // 900 sectors to INDEX 01, 150 of pause and 150 of lead-in are 1200, or 16 seconds.
    EXPECT_EQ(each.first.entries[1].start, (Msf{0, 16, 0}));
}

TEST_F(Disc, ANameInTheSheetIsNotItsType) {
    // "prison" holds "ISO", and "binary.mp3" "BINARY": only the word after the name counts.
    write("game.bin", test::data_track(data_sectors, cd_raw_sector_size));
    test::encode_mp3(at("Prison.mp3"), test::sine_wave(6, 44100, 2, 441), 44100, 2);
    // Raw sectors under an MP3 file's name, with the type BINARY: choosing by the extension would
    // give them to the decoder.
    write("binary.mp3", one_file());
    write("game.cue", "file game.bin binary\n"
                      "track 01 mode1/2352\n"
                      "index 01 00:00:00\n"
                      "file \"prison.mp3\" mp3\n"
                      "track 02 audio\n"
                      "index 01 00:00:00\n"
                      "file binary.mp3 binary\n"
                      "track 03 audio\n"
                      "index 01 00:00:00\n");
    EXPECT_TRUE(open(at("game.cue")).empty());
    EXPECT_EQ(cdd_toc.last, 3);
    EXPECT_EQ(start(2), data_sectors + 150) << "an MP3 track 2 seconds after the data";
    // A sector well inside the track must hold the decoded tone. Compressed bytes taken for
    // samples would not measure as 441 Hz.
    EXPECT_NEAR(test::measured_frequency(sector_at(start(2) + 100, false), 0), 441, 30);
    EXPECT_FALSE(cdimage_audio_missing);
}

TEST_F(Disc, AGapAtTheEndOfTheFileBeforeBelongsToTheNextTrack) {
    // Data, then track 2's audio with 2 seconds of track 3's gap after it, then track 3's audio.
    Bytes image = test::data_track(data_sectors, cd_raw_sector_size);
    // 450 sectors: 300 of track 2 and then the 150 that the sheet gives to track 3 as its gap.
    const Bytes two = test::audio_track(audio_sectors + 150, 40);
    const Bytes three = test::audio_track(audio_sectors, 90);
    image.insert(image.end(), two.begin(), two.end());
    image.insert(image.end(), three.begin(), three.end());
    write("one/game.bin", image);
    write("one/game.cue", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                          "TRACK 02 AUDIO\nINDEX 01 00:10:00\n"
                          "TRACK 03 AUDIO\nINDEX 00 00:14:00\nINDEX 01 00:16:00\n");
    write("each/data.bin", ByteView(image).first(data_sectors * 2352));
    write("each/two.bin", two);
    write("each/three.bin", three);
    // Track 3 is split between two files: its INDEX 00 is 4 seconds into two.bin, and its INDEX 01
    // opens three.bin.
    write("each/game.cue", "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                           "FILE two.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                           "TRACK 03 AUDIO\nINDEX 00 00:04:00\n"
                           "FILE three.bin BINARY\nINDEX 01 00:00:00\n");
    const auto disc = [&](std::string_view sheet) {
        EXPECT_TRUE(open(at(sheet)).empty()) << sheet;
        std::vector<Bytes> sectors;
        for (const u32 track : {2u, 3u}) {
            // Steps of 61 sectors sample each track from its start to near its end without reading
            // it whole.
            for (s32 lba = start(track); lba < start(track) + audio_sectors; lba += 61)
                sectors.push_back(sector_at(lba, false));
        }
        return std::pair(cdd_toc, sectors);
    };
    const auto one = disc("one/game.cue");
    const auto each = disc("each/game.cue");
    EXPECT_EQ(one.first, each.first);
    EXPECT_TRUE(one.second == each.second);
    // INDEX 01 at 16 seconds of the joined file is 1200 sectors; with the pause and the lead-in it
    // is 1500, or 20 seconds.
    EXPECT_EQ(each.first.entries[2].start, (Msf{0, 20, 0}));
    open(at("each/game.cue"));
    EXPECT_TRUE(sector_at(start(3), false) == Bytes(three.begin() + 16, three.begin() + 16 + 2352))
        << "track 3 from its own file";
}

TEST_F(Disc, AMissingFileOfOneTrackMovesNoOtherTrackBeforeIt) {
    // Track 3's audio is its own file's, whatever came before it.
    const Bytes three = test::audio_track(audio_sectors, 90);
    write("data.bin", test::data_track(data_sectors, cd_raw_sector_size));
    write("three.bin", three);
    // The second number is how many sectors of three.bin come before its INDEX 01. With none, the
    // track starts at the file's first sector.
    const std::array<std::pair<const char*, s32>, 2> cases{{
        {"INDEX 01 00:00:00", 0}, // its gap at the end of the missing file
        {"INDEX 00 00:00:00\nINDEX 01 00:02:00", 150},
    }};
    for (const auto& [three_index, gap] : cases) {
        SCOPED_TRACE(three_index);
        write("game.cue", "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                          "FILE two.bin BINARY\nTRACK 02 AUDIO\n"
                          "INDEX 00 00:00:00\nINDEX 01 00:02:00\n"
                          "FILE three.bin BINARY\nTRACK 03 AUDIO\n" +
                              std::string(three_index) + "\n");
        const DiscWarnings warnings = open(at("game.cue"));
        // The data and three.bin are there, so the missing two.bin must give the one warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0].text, HasSubstr("two.bin\" for track 02"));
        // The missing file still counts for the 2 seconds its INDEX 01 names, and the usual pause
        // comes on top: 750 + 150 + 150.
        EXPECT_EQ(start(2), data_sectors + 150 + 150);
        EXPECT_GT(start(3), start(2));
        EXPECT_EQ(cdd_toc.track_at(start(3)), 3u);
        EXPECT_EQ(sector_at(start(2), false), Bytes(2352, 0));
        // Reads 7 sectors into the track, past the file's own gap. With a gap of 150 this is byte
        // 157 * 2352 + 16 = 369280 of three.bin.
        const std::size_t from = static_cast<std::size_t>(gap + 7) * 2352 + 16;
        EXPECT_TRUE(sector_at(start(3) + 7, false) ==
                    Bytes(three.begin() + from, three.begin() + from + 2352));
        // The gap comes out of the file's 300 sectors, so with one of 150 the track itself lasts
        // 150.
        EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(3) + audio_sectors - gap);
    }
}

TEST_F(Disc, AnIsoBesideTheSheetTakesTheDataFilesPlace) {
    write("game.iso", test::data_track(data_sectors));
    const Path mp3 = test::encode_mp3(at("two.mp3"), test::sine_wave(6, 44100, 2, 441), 44100, 2);
    const auto length =
        static_cast<s32>(static_cast<float>(std::filesystem::file_size(mp3)) / 16000.0f * 75.0f) -
        294;
    // A name with no file behind it, and the sheet's own name, which exists but can't be the data.
    // In both cases game.iso must be used without a warning.
    for (const char* data : {"missing.bin", "game.cue"}) {
        SCOPED_TRACE(data);
        write("game.cue", "FILE " + std::string(data) +
                              " BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                              "FILE two.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
        EXPECT_TRUE(open(at("game.cue")).empty());
        EXPECT_EQ(start(2), data_sectors + 150) << "2 seconds after the data";
        // With one MP3 track there is a single pause before it and another between its end and the
        // lead-out.
        EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(2) + length + 150);
        EXPECT_EQ(cdd_toc.track_at(data_sectors - 1), 1u);
        EXPECT_EQ(sector_at(data_sectors - 1, true), test::data_sector(data_sectors - 1));
    }

    // The audio that the missing file held is missing too, and takes a sector of its own.
    write("game.cue", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:12:00\n");
    const DiscWarnings warnings = open(at("game.cue"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0].text, HasSubstr("game.bin\" for track 02."));
    // INDEX 01 at 00:12:00 is sector 900, with the pause after it. The length of the missing audio
    // is unknown, so the track gets one sector, enough to keep its start apart from the lead-out.
    EXPECT_EQ(start(2), 900 + 150);
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(2) + 1);
    expect_each_track_on_its_own();
    EXPECT_EQ(sector_at(data_sectors - 1, true), test::data_sector(data_sectors - 1));
}

TEST_F(Disc, DamagedSheetsAreRefused) {
    write("game.bin", test::data_track(10, cd_raw_sector_size));
    // Each sheet breaks one rule, beside the part of the message that names it. The last one reads
    // well as a sheet, but a disc can't begin with audio.
    const std::array<std::pair<const char*, const char*>, 9> cases{{
        {"", "names no tracks"},
        {"TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "before any FILE"},
        {"FILE game.bin BINARY\nTRACK 150 AUDIO\n", "no track number from 1 to 99"},
        {"FILE game.bin BINARY\nTRACK 02 MODE1/2352\n", "track 02 stands where track 01"},
        {"FILE game.bin BINARY\nTRACK 01 MODE1/2352\nTRACK 02 AUDIO\n", "track 01 has no INDEX"},
        {"FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:61:00\n", "no time"},
        // What a sheet holds is quoted with its control characters escaped.
        {"FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 \x1B[2J\n",
         "\"\\x1B[2J\" is no time"},
        {"FILE \"game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "closing quote"},
        {"FILE game.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "not a data track"},
    }};
    for (const auto& [sheet, message] : cases) {
        write("game.cue", sheet);
        EXPECT_THAT(failure(at("game.cue")), HasSubstr(message)) << sheet;
    }
    // Nothing was open before the loop, and a refused sheet must not leave a half-opened disc
    // behind.
    EXPECT_FALSE(cdimage_disc_present);
}

TEST_F(Disc, ALaterDataTrackIsMeasuredInItsOwnSectors) {
    // A second data track in a file of its own, of 750 sectors unless it is missing, and audio
    // after it.
    write("data.bin", test::data_track(data_sectors, cd_raw_sector_size));
    write("data2.bin", test::data_track(750, cd_raw_sector_size));
    write("data2.iso", test::data_track(750));
    const Bytes three = test::audio_track(audio_sectors, 90);
    write("three.bin", three);
    struct Case {
        const char* file;
        const char* mode;
        s32 sectors;
        bool missing;
    };
    // The same 750 sectors come in files of different sizes, 2352 or 2048 bytes to a sector.
    // Dividing by the wrong one would move track 3.
    const std::array<Case, 4> cases{{
        {"data2.bin", "MODE1/2352", 750, false},
        {"data2.iso", "MODE1/2048", 750, false},
        {"data2.iso", "MODE2/2048", 750, false},
        {"gone.iso", "MODE1/2048", 1, true}, // a sector of its own, as a missing file holds
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.mode);
        write("game.cue",
              text_format("FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                          "FILE %s BINARY\nTRACK 02 %s\nINDEX 01 00:00:00\n"
                          "FILE three.bin BINARY\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n",
                          c.file, c.mode));
        const DiscWarnings warnings = open(at("game.cue"));
        if (c.missing) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].caption, "Cue File Warning");
            EXPECT_EQ(warnings[0].text,
                      "Couldn't find data file \"" + at(c.file).string() + "\" for track 02.");
        } else {
            EXPECT_TRUE(warnings.empty());
        }
        EXPECT_FALSE(cdimage_audio_missing) << "no audio is missing";
        // Data follows data without a pause. The 150 sectors come in before the audio of track 3,
        // so that starts at 750 + 750 + 150 = 1650, or at 901 when the second file is missing.
        EXPECT_EQ(start(2), data_sectors);
        EXPECT_EQ(start(3), data_sectors + c.sectors + 150);
        EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(3) + audio_sectors);
        // three.bin is read from its own beginning, so the offset doesn't depend on how long track
        // 2 was.
        const std::size_t from = 7 * 2352 + 16;
        EXPECT_TRUE(sector_at(start(3) + 7, false) ==
                    Bytes(three.begin() + from, three.begin() + from + 2352));
    }
}

TEST_F(Disc, AnImageThatCantBeReadIsReportedAndChangesNothing) {
    write("good.iso", test::data_track(data_sectors));
    open(at("good.iso"));
    // Copies of the open disc's state, to be compared after five images have been refused.
    const CdToc toc = cdd_toc;
    const DiscHeader header = cdimage_header;

    write("music.iso", Bytes(4096, 0x55));
    EXPECT_THAT(failure(at("music.iso")), HasSubstr("not the data track of a Sega CD disc"));
    EXPECT_THAT(failure(at("absent.iso")), HasSubstr("absent.iso"));
    // 0x180 bytes, less than one sector, so the file ends before the disc's header is complete.
    write("short.iso", ByteView(test::data_track(1)).first(0x180));
    EXPECT_THAT(failure(at("short.iso")), HasSubstr("too short"));
    write("sheet.cue", "FILE missing.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    EXPECT_THAT(failure(at("sheet.cue")), HasSubstr("missing.bin"));
    // An escape character in a file name, which the message must show as text and not pass on to a
    // terminal.
    write("sheet.cue", "FILE \"\x1B[2J.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    EXPECT_THAT(failure(at("sheet.cue")), HasSubstr("/\\x1B[2J.bin\""));

    EXPECT_EQ(cdd_toc, toc);
    EXPECT_EQ(cdimage_header, header);
    // The table alone could be right while the file behind it was closed, so a sector is read too.
    EXPECT_EQ(sector_at(3, true), test::data_sector(3)) << "the good disc still plays";
}

TEST_F(Disc, MissingAndWaveTracksArePlayedAsSilenceWithAWarning) {
    write("game.bin", test::data_track(data_sectors, cd_raw_sector_size));
    // Exists, unlike three.wav, since the two cases are worded differently. The 3000 bytes of 0x11
    // in four.mp3 hold no frame at all.
    write("two.wav", "RIFF");
    write("four.mp3", Bytes(3000, 0x11));
    // An OGG file, in which what looks like a frame of 128 kbit/s follows the first page's header.
    Bytes ogg(64, 0);
    std::ranges::copy(std::string_view("OggS\0\2"), ogg.begin());
    for (const u8 byte : {0xFF, 0xFB, 0x90, 0x64})
        ogg.push_back(byte);
    for (int i = 0; i < 45000; ++i)
        ogg.push_back(static_cast<u8>(i * 37 & 0x7F));
    write("six.mp3", ogg);
    write("game.cue", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "FILE two.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE three.wav WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE four.mp3 MP3\nTRACK 04 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE five.mp3 MP3\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE six.mp3 MP3\nTRACK 06 AUDIO\nINDEX 01 00:00:00\n");
    const DiscWarnings warnings = open(at("game.cue"));
    // One for each of the five audio tracks, in the order of the sheet, which the indexes below
    // depend on.
    ASSERT_EQ(warnings.size(), 5u);
    for (const DiscWarning& warning : warnings)
        EXPECT_EQ(warning.caption, "Cue File Warning");
    EXPECT_THAT(warnings[0].text, HasSubstr("for track 02 because WAV files are not supported."));
    EXPECT_THAT(warnings[1].text,
                HasSubstr("for track 03, and WAV files are not supported anyway"));
    EXPECT_THAT(warnings[2].text, HasSubstr("for track 04 because it holds no MP3 audio"));
    EXPECT_EQ(warnings[3].text,
              "Couldn't find audio file \"" + at("five.mp3").string() + "\" for track 05.");
    EXPECT_THAT(warnings[4].text, HasSubstr("for track 06 because it holds no MP3 audio"));
    EXPECT_TRUE(cdimage_audio_missing);
    EXPECT_EQ(cdd_toc.last, 6);
    // Unplayable tracks still need different starts, or a PLAY for one would reach another.
    expect_each_track_on_its_own();
    EXPECT_EQ(sector_at(start(3), false), Bytes(2352, 0));
}

TEST_F(Disc, AnMp3FileHoldsAudioWhenTheDrivePlaysAFramePastItsFrameOfInformation) {
    write("game.iso", test::data_track(data_sectors));
    const std::string sheet = "FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
                              "FILE two.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
    write("game.cue", sheet);
    // Cut within its first frame of audio, after the frame of information of 417 bytes.
    Bytes cut = test::contents(
        test::encode_mp3(at("tone.mp3"), test::sine_wave(1, 44100, 2, 441), 44100, 2));
    // 417 bytes of information leave 83 bytes of the first audio frame, too few to decode.
    cut.resize(500);
    // Two damaged files, each with a frame of information among junk. From that frame on, the
    // drive's decoder finds frames after it in the first; it finds none in the second, in which
    // frames are found only by a decoder that begins past that frame. The last file is cut as
    // the one above, with a check word after each frame's header.
    struct Case {
        const char* file;
        bool plays;
        s32 sectors; // from the track to the lead-out
    };
    // A track that can't play starts right after the data, at 750, and the lead-out stays where
    // the pause would have ended, so 150 sectors lie between them. The playable file adds its own
    // 17 sectors.
    const std::array<Case, 4> cases{{
        {"damaged_plays.mp3", true, 17 + 150},
        {"damaged_silent.mp3", false, 150},
        {"", false, 150},
        {"cut_with_crc.mp3", false, 150},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The empty name stands for the file cut above; the others are copied from the fixtures
        // over the one of the case before.
        if (*c.file)
            std::filesystem::copy_file(test::fixture_path("segacd_disc") / c.file, at("two.mp3"),
                                       std::filesystem::copy_options::overwrite_existing);
        else
            write("two.mp3", cut);
        const DiscWarnings warnings = open(at("game.cue"));
        EXPECT_EQ(cdimage_audio_missing, !c.plays);
        if (c.plays) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].text, "Couldn't use audio file \"" + at("two.mp3").string() +
                                            "\" for track 02 because it holds no MP3 audio "
                                            "that can be played.");
        }
        EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start) - start(2), c.sectors);
        cdd_current_track = 2;
        cdda_queue_current_track();
        // Counts the sectors with sound in them. The warning says what the loader decided, and
        // this says whether the drive agrees, over the full length of the track.
        int heard = 0;
        for (s32 sector = 0; sector < c.sectors; ++sector)
            heard += sector_at(start(2) + sector, false) != Bytes(2352, 0);
        EXPECT_EQ(heard > 0, c.plays) << heard;
    }
}

TEST_F(Disc, Mp3TracksFollowTheDataAndEachOther) {
    write("game.bin", test::data_track(data_sectors, cd_raw_sector_size));
    const Bytes tone = test::sine_wave(6, 44100, 2, 441);
    const Path two = test::encode_mp3(at("two.mp3"), tone, 44100, 2);
    test::encode_mp3(at("three.mp3"), tone, 44100, 2);
    write("game.cue", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "FILE \"two.mp3\" MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE \"three.mp3\" MP3\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_TRUE(open(at("game.cue")).empty());
    // A track is the file's size at 16000 bytes a second, less 294 sectors.
    const auto length =
        static_cast<s32>(static_cast<float>(std::filesystem::file_size(two)) / 16000.0f * 75.0f) -
        294;
    EXPECT_EQ(start(2), data_sectors + 150);
    // The pause comes once, after the data: MP3 tracks follow one another directly, and another
    // 150 sectors come after the last.
    EXPECT_EQ(start(3), start(2) + length);
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(3) + length + 150);

    // Its sectors are the decoded tone, 16 bytes on.
    cdd_current_track = 2;
    cdda_queue_current_track();
    const Bytes sector = sector_at(start(2) + 75, false);
    EXPECT_NEAR(test::measured_frequency(sector, 0), 441, 30);
}

TEST_F(Disc, AnMp3TrackPlaysTheSameBehindATagOfAnySize) {
    write("game.iso", test::data_track(data_sectors));
    const Path plain =
        test::encode_mp3(at("plain.mp3"), test::sine_wave(3, 44100, 2, 441), 44100, 2);
    const Bytes audio = test::contents(plain);
    // The expected sound comes from decoding the plain file in one go, without a tag or the drive.
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    ASSERT_TRUE(decoder);
    Bytes expected;
    ASSERT_TRUE(decoder->decode(audio, expected));

    // A cover picture, and a tag whose size runs past the end of its file.
    Bytes damaged = test::id3_tag(50'000'000);
    // Cut to the 10 bytes of the tag's header and filled up with zeros, so the size it states
    // reaches far beyond the file. Skipping by that size would lose all the audio.
    damaged.resize(10);
    damaged.resize(3000);
    for (const Bytes& tag : {test::id3_tag(90000), damaged}) {
        SCOPED_TRACE(tag.size());
        Bytes tagged = tag;
        tagged.insert(tagged.end(), audio.begin(), audio.end());
        // The name with a number beside game.iso makes this track 2, without a sheet. In that case
        // the 294 sectors are not taken off the length.
        write("game 02.mp3", tagged);
        EXPECT_TRUE(open(at("game.iso")).empty());
        EXPECT_FALSE(cdimage_audio_missing);
        ASSERT_EQ(cdd_toc.last, 2);
        // The length is the whole file's at 16000 bytes a second, the tag counted.
        const auto length = static_cast<s32>(static_cast<float>(tagged.size()) / 16000.0f * 75.0f);
        EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(2) + length + 150);

        cdd_current_track = 2;
        cdda_queue_current_track();
        // The start, and 1 and 2 seconds in. Sound from the tag's bytes, or a start that is off by
        // some samples, would break the exact comparison.
        for (const s32 sector : {0, 75, 150}) {
            const std::size_t from = static_cast<std::size_t>(sector) * 2352 + 16;
            EXPECT_TRUE(sector_at(start(2) + sector, false) ==
                        Bytes(expected.begin() + from, expected.begin() + from + 2352))
                << sector;
        }
    }
}

TEST_F(Disc, ATrackThatCantPlayTakesNoOtherTracksPlace) {
    write("game.bin", test::data_track(data_sectors, cd_raw_sector_size));
    const Bytes tone = test::sine_wave(6, 44100, 2, 441);
    const Path mp3 = test::encode_mp3(at("tone.mp3"), tone, 44100, 2);
    const auto length =
        static_cast<s32>(static_cast<float>(std::filesystem::file_size(mp3)) / 16000.0f * 75.0f) -
        294;
    // By track from 2: whether its file plays, and where each track and the lead-out start, as so
    // many track lengths and sectors after the first audio track's place, 2 seconds after the
    // data. One that can't play takes a sector where the next would start, or the pause after the
    // data.
    struct Case {
        std::vector<bool> plays;
        std::vector<std::pair<s32, s32>> starts;
    };
    // A pair {a, b} stands for 900 + a * length + b. In the first case {2, 151} puts the lead-out
    // after two songs, one sector for the missing file and the 150 of the pause. In the second {0,
    // -150} is block 750, right after the data, so the song after it still starts at 900.
    const std::array<Case, 4> cases{{
        {{true, false, true}, {{0, 0}, {1, 0}, {1, 1}, {2, 151}}},    // one missing between two
        {{false, true, true}, {{0, -150}, {0, 0}, {1, 0}, {2, 150}}}, // the first missing
        {{true, true, false}, {{0, 0}, {1, 0}, {2, 150}, {2, 151}}},  // the last missing
        {{true, false, false, true}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 152}}}, // one a WAV file
    }};
    for (const auto& [plays, starts] : cases) {
        std::string sheet = "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
        for (std::size_t i = 0; i < plays.size(); ++i) {
            // The third file, track 4, is named as a WAV when it can't play, and the others as
            // MP3s. Both must be placed alike.
            const char* file = plays[i] ? "\"tone.mp3\" MP3"
                               : i == 2 ? "gone.wav WAVE"
                                        : "gone.mp3 MP3";
            sheet += text_format("FILE %s\nTRACK %02zu AUDIO\nINDEX 01 00:00:00\n", file, i + 2);
        }
        SCOPED_TRACE(sheet);
        write("game.cue", sheet);
        // One warning for each file that is missing, and none for the songs.
        EXPECT_EQ(open(at("game.cue")).size(),
                  static_cast<std::size_t>(std::ranges::count(plays, false)));
        ASSERT_EQ(cdd_toc.last, plays.size() + 1);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const u32 track = static_cast<u32>(i) + 2;
            // Taken from the entries themselves, because the last value of i is the lead-out and
            // not a track.
            const s32 lba = cdimage_msf_to_lba(cdd_toc.entries[track - 1].start);
            EXPECT_EQ(lba, data_sectors + 150 + starts[i].first * length + starts[i].second)
                << track;
            // Each track after the one before it, where the drive finds it; those that play keep
            // their length, and the last of them the pause after it.
            EXPECT_GT(lba, start(track - 1)) << track;
            if (track <= cdd_toc.last) {
                EXPECT_EQ(cdd_toc.track_at(lba), track);
            }
            if (i < plays.size() && plays[i]) {
                // A song may be followed by the pause as well, so the distance to the next start
                // is at least its length.
                EXPECT_GE(cdimage_msf_to_lba(cdd_toc.entries[track].start) - lba, length) << track;
            }
        }
        EXPECT_EQ(cdd_toc.track_at(data_sectors - 1), 1u) << "the data track is whole";
    }
}

TEST_F(Disc, ADataTrackAfterMp3TracksStartsAfterThem) {
    write("data.bin", test::data_track(data_sectors, cd_raw_sector_size));
    const s32 data2_sectors = 300; // its own sectors, of 2048 bytes
    write("data2.iso", test::data_track(300));
    std::array<s32, 3> lengths{};
    for (int i = 0; i < 3; ++i) {
        const std::string name(1, static_cast<char>('A' + i));
        const Path mp3 = test::encode_mp3(at(name + ".mp3"),
                                          test::sine_wave(7, 44100, 2, 300 + 200 * i), 44100, 2);
        // About 525 sectors for 7 seconds, less 294. The three are kept apart because different
        // tones need not give files of exactly the same size.
        lengths[i] = estimated_sectors(mp3) - 294;
    }
    write("game.cue", "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "FILE A.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE B.mp3 MP3\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE data2.iso BINARY\nTRACK 04 MODE1/2048\nINDEX 01 00:00:00\n"
                      "FILE C.mp3 MP3\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_TRUE(open(at("game.cue")).empty());
    ASSERT_EQ(cdd_toc.last, 5);
    // The first MP3 takes the place of the raw sectors after the data, where the second data
    // track's file begins; that track follows the MP3 tracks before it, and the last MP3 follows
    // it by 2 seconds.
    const std::array<s32, 5> starts{0, data_sectors, data_sectors + lengths[0],
                                    data_sectors + lengths[0] + lengths[1],
                                    data_sectors + data2_sectors + lengths[0] + lengths[1] + 150};
    for (u32 track = 1; track <= 5; ++track) {
        EXPECT_EQ(start(track), starts[track - 1]) << track;
        EXPECT_EQ(cdd_toc.entry(track).data, track == 1 || track == 4) << track;
    }
    // The lead-out counts what the MP3 tracks before the raw sectors add once more, as it does
    // where BINARY audio follows them.
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start),
              starts[4] + lengths[2] + 150 + lengths[0] + lengths[1]);
    expect_each_track_on_its_own();
    // The PLAY sets the drive's data bit from the table of contents, which the next check reads.
    // That is why it comes last.
    EXPECT_EQ(play(start(4)), 4u);
    EXPECT_TRUE(segacd_cdd_control & segacd_cdd_data_track) << "the drive reads it as data";
}

TEST_F(Disc, ShortMp3TracksStartAndPlayEachOnItsOwn) {
    // Jingles of 2 and 1.5 seconds between two songs: the length that a sheet gives an MP3 track,
    // 294 sectors less than its file, would leave them none.
    write("game.bin", test::data_track(data_sectors, cd_raw_sector_size));
    struct Song {
        const char* name;
        double seconds;
        double frequency;
    };
    const std::array<Song, 4> songs{
        {{"two.mp3", 6, 441}, {"three.mp3", 2, 441}, {"four.mp3", 1.5, 441}, {"five.mp3", 6, 882}}};
    std::string sheet = "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    std::vector<s32> lengths;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const Path mp3 = test::encode_mp3(
            at(songs[i].name), test::sine_wave(songs[i].seconds, 44100, 2, songs[i].frequency),
            44100, 2);
        const s32 sectors = estimated_sectors(mp3);
        // Those that are long enough keep a sheet's length, and the others their file's.
        lengths.push_back(sectors > 294 ? sectors - 294 : sectors);
        sheet += text_format("FILE %s MP3\nTRACK %02zu AUDIO\nINDEX 01 00:00:00\n", songs[i].name,
                             i + 2);
    }
    // These two guard the test itself: the encoder must have made a song longer than 294 sectors
    // and a jingle shorter than that, or the case would not be covered.
    ASSERT_GT(lengths[0], 0);
    ASSERT_LT(lengths[1], 294);
    write("game.cue", sheet);
    EXPECT_TRUE(open(at("game.cue")).empty());
    // A running sum: each track has to start exactly where the lengths before it end, and the
    // pause is added again before the lead-out.
    s32 expected = data_sectors + 150;
    for (u32 track = 2; track <= 5; ++track) {
        EXPECT_EQ(start(track), expected) << track;
        EXPECT_EQ(play(start(track)), track);
        expected += lengths[track - 2];
    }
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), expected + 150);

    // Track 5 is the song of its own file.
    EXPECT_EQ(play(start(5)), 5u);
    cdda_queue_current_track();
    // The other three files hold 441 Hz, so 882 shows that the decoder opened the file of track 5.
    EXPECT_NEAR(test::measured_frequency(sector_at(start(5) + 75, false), 0), 882, 30);
}

TEST_F(Disc, AFileWhoseTypeIsNotKnownPlaysNoNoise) {
    // Placed as the BINARY file before it would place it, and heard only if it is one.
    write("data.bin", test::data_track(data_sectors, cd_raw_sector_size));
    const Bytes two = test::audio_track(audio_sectors, 40);
    write("three.bin", test::audio_track(audio_sectors, 90));
    const auto sheet = [](const std::string& file) {
        return "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
               "FILE " +
               file +
               "\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
               "FILE three.bin BINARY\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n";
    };
    write("two.bin", two);
    write("game.cue", sheet("two.bin BINARY"));
    EXPECT_TRUE(open(at("game.cue")).empty());
    // The table for the file declared as BINARY, which the cases below must match whether their
    // file plays or not.
    const CdToc binary = cdd_toc;

    // The name, the word after it with its space, and whether it is heard. The contents are the
    // same raw samples each time, so the outcome depends on the name and the word alone.
    const std::array<std::tuple<std::string, const char*, bool>, 6> cases{{
        {"two.ogg", " OGG", false},
        {"two.flac", " FLAC", false},
        {"two.raw", "", false},
        {"two.mp3", "", false}, // no word, and after a BINARY file
        {"two.wav", "", false},
        {"two.bin", "", true},
    }};
    for (const auto& [name, word, plays] : cases) {
        SCOPED_TRACE(name + word);
        write(name, two);
        write("game.cue", sheet("\"" + name + "\"" + word));
        const DiscWarnings warnings = open(at("game.cue"));
        EXPECT_EQ(cdd_toc, binary) << "every track where it was";
        EXPECT_EQ(cdimage_audio_missing, !plays);
        const Bytes sector = sector_at(start(2) + 10, false);
        if (plays) {
            EXPECT_TRUE(warnings.empty());
            // Byte 10 * 2352 + 16 of the file, for the tenth sector after the start.
            EXPECT_TRUE(sector ==
                        Bytes(two.begin() + 10 * 2352 + 16, two.begin() + 11 * 2352 + 16));
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].caption, "Cue File Warning");
            EXPECT_THAT(warnings[0].text,
                        HasSubstr(name + "\" for track 02 because its type is not known"));
            EXPECT_EQ(sector, Bytes(2352, 0));
        }
        // Removed so that a later case can't find an earlier one's file in the folder.
        std::filesystem::remove(at(name));
    }

    // After an MP3 file, an MP3 file without a word is one.
    const Path mp3 = test::encode_mp3(at("song.mp3"), test::sine_wave(6, 44100, 2, 441), 44100, 2);
    std::filesystem::copy_file(mp3, at("more.mp3"));
    write("game.cue", "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "FILE song.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
                      "FILE more.mp3\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_TRUE(open(at("game.cue")).empty());
    // An entry without a word follows the kind of the file before it: after MP3 it is decoded and
    // has an MP3 track's length, where after BINARY above it was silent.
    EXPECT_EQ(start(3), start(2) + estimated_sectors(mp3) - 294);
}

// The sheet for one_file(), with its audio at 10 seconds. The tests below write it in other
// encodings and with other line ends.
const std::string one_file_sheet = "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 00:10:00\n";

TEST_F(Disc, ASheetOpensWithAByteOrderMarkAndAnyLineEnds) {
    write("game.bin", one_file());
    // Puts another ending in place of each newline, leaving the words alone, so a difference in
    // the result comes from the line ends.
    const auto ends = [](std::string_view end) {
        std::string sheet;
        for (const char c : one_file_sheet)
            sheet += c == '\n' ? std::string(end) : std::string(1, c);
        return sheet;
    };
    for (const std::string& sheet :
         {"\xEF\xBB\xBF" + one_file_sheet, ends("\r\n"), ends("\r"), ends("\r\r\n")}) {
        SCOPED_TRACE(sheet);
        write("game.cue", sheet);
        EXPECT_TRUE(open(at("game.cue")).empty());
        EXPECT_EQ(cdd_toc.last, 2);
        // The last line's INDEX decides this start, so the sheet was read to its end. Lone
        // carriage returns taken for ordinary characters would have left one long line.
        EXPECT_EQ(start(2), data_sectors + 150);
    }
    // The misspelt line is passed over, and the TRACK after it has no file. The 2 in the message
    // shows that a lone carriage return also counts as a line.
    write("game.cue", ends("\r").replace(0, 4, "FLIE"));
    EXPECT_THAT(failure(at("game.cue")), HasSubstr("at line 2: a track comes before any FILE"));
}

// The text in UTF-16 or UTF-32, in either byte order, with or without a mark.
std::string wide_text(std::u32string_view text, std::size_t width, bool big_endian, bool mark) {
    std::u32string all = mark ? U"\uFEFF" : U"";
    all += text;
    std::string bytes;
    for (const char32_t c : all) {
        // Picks the bytes from the top down for big-endian and from the bottom up otherwise: F in
        // two bytes is 00 46 or 46 00. Characters above U+FFFF would need pairs in UTF-16, which
        // this doesn't make.
        for (std::size_t i = 0; i < width; ++i)
            bytes += static_cast<char>(c >> 8 * (big_endian ? width - 1 - i : i) & 0xFF);
    }
    return bytes;
}

std::u32string widened(std::string_view ascii) {
    // Each byte becomes a character of its own, so this is right for ASCII and not for UTF-8.
    return {ascii.begin(), ascii.end()};
}

TEST_F(Disc, ASheetInUtf16OrUtf32IsRefusedAsText) {
    write("game.bin", one_file());
    // Whatever its first characters are: a title in letters beyond Latin, of which some are
    // written with a zero byte.
    for (const std::u32string& title : {std::u32string(), std::u32string(U"TITLE \"Игра 一\"\n")}) {
        for (const std::size_t width : {2u, 4u}) {
            for (const bool big_endian : {false, true}) {
                for (const bool mark : {false, true}) {
                    SCOPED_TRACE(text_format("title %d, width %zu, big endian %d, mark %d",
                                             !title.empty(), width, big_endian, mark));
                    write("game.cue",
                          wide_text(title + widened(one_file_sheet), width, big_endian, mark));
                    EXPECT_THAT(failure(at("game.cue")),
                                HasSubstr(text_format("game.cue\" is not text that Kesh reads: it "
                                                      "is saved as UTF-%zu.",
                                                      width * 8)));
                }
            }
        }
    }
    // The same letters in UTF-8 must still open, so the refusal is for the encoding and not for
    // the title.
    write("game.cue", "TITLE \"Игра 一\"\n" + one_file_sheet);
    EXPECT_EQ(failure(at("game.cue")), "opened") << "in UTF-8";
}

TEST_F(Disc, TheSheetsOwnNameIsQuotedAsEveryNameIs) {
    write("game.bin", test::data_track(10, cd_raw_sector_size));
    const Bytes hour = quiet_mp3_frames();
    // At 8 kbit/s a second takes 1000 bytes, so 3600000 bytes last an hour.
    std::filesystem::resize_file(write("hour.mp3", hour), 3'600'000);
    const std::string data = "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    std::string missing = data;
    std::string hours = data;
    for (int track = 2; track <= 31; ++track) {
        if (track <= 4)
            missing += text_format("FILE %d.bin BINARY\nTRACK %02d AUDIO\nINDEX 01 99:00:00\n",
                                   track, track);
        hours += text_format("FILE hour.mp3 MP3\nTRACK %02d AUDIO\nINDEX 01 00:00:00\n", track);
    }
    // The refusals come from different stages, from reading the text to adding up the disc, and
    // each one quotes the sheet's path.
    const std::array<std::pair<std::string, const char*>, 6> cases{{
        {wide_text(widened(data), 2, false, false), "\" is not text that Kesh reads"},
        {"", "\" names no tracks."},
        {"FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:61:00\n",
         "\" is damaged at line 3"},
        {"FILE game.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "\" is not a data track."},
        {missing, "\" are too large for a disc"},
        {hours, "\" would last longer than 255:59:74"},
    }};
    const Path sheet = at("\x1B[2J.cue");
    for (const auto& [text, refusal] : cases) {
        SCOPED_TRACE(refusal);
        write("\x1B[2J.cue", text);
        const std::string message = failure(sheet);
        EXPECT_THAT(message, HasSubstr("/\\x1B[2J.cue" + std::string(refusal)));
        // The escaped name could stand in the message beside the raw one, so the raw character is
        // looked for separately.
        EXPECT_EQ(message.find('\x1B'), std::string::npos);
    }
}

TEST_F(Disc, FilesAndDiscsLongerThanTimesCanTellAreRefused) {
    // Sparse files: nothing is read of them but their first bytes.
    const auto sparse = [&](std::string_view name, ByteView start, std::uintmax_t size) {
        std::filesystem::resize_file(write(name, start), size);
    };
    const Bytes mp3_header = quiet_mp3_frames();
    write("game.iso", test::data_track(data_sectors));
    open(at("game.iso"));
    const CdToc before = cdd_toc;

    const auto mp3_tracks = [](int count, const char* file) {
        std::string sheet = "FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n";
        // The songs are tracks 2 to count + 1; a count of 98 therefore fills the disc up to track
        // 99.
        for (int track = 2; track < count + 2; ++track)
            sheet += text_format("FILE %s MP3\nTRACK %02d AUDIO\nINDEX 01 00:00:00\n", file, track);
        return sheet;
    };
    std::string data_sheet = "FILE huge.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    // A track for every minute of the file, so the last one begins at 98 minutes and most of the
    // 60 GB belongs to it.
    for (int track = 2; track <= 99; ++track)
        data_sheet += text_format("TRACK %02d AUDIO\nINDEX 01 %02d:00:00\n", track, track - 1);
    const std::uintmax_t gb = 1'000'000'000;
    struct Case {
        const char* file;
        std::uintmax_t size;
        std::string sheet; // none: the file beside the image
        const char* refusal;
    };
    // Sizes that overflow a sum in sectors. 40 GB at 1000 bytes a second are 3,000,000,000
    // sectors, beyond a signed 32-bit number. Of the jingles one has 22,500,000 and fits, but 98
    // of them don't. The 3 GB of raw audio are about 283 minutes, past what a time can tell.
    const std::array<Case, 5> cases{{
        {"game 02.mp3", 40 * gb, "", "game 02.mp3\" is too large for a disc"},
        {"jingle.mp3", 300'000'000, mp3_tracks(98, "jingle.mp3"), "jingle.mp3\" is too large"},
        {"huge.bin", 60 * gb, data_sheet, "huge.bin\" is too large for a disc"},
        {"song.bin", 3 * gb,
         "FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE song.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         "song.bin\" is too large for a disc"},
        // An hour each, 30 times over.
        {"hour.mp3", 3'600'000, mp3_tracks(30, "hour.mp3"), "game.cue\" would last longer than"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::array<u8, 16> raw_start{0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0};
        // huge.bin is the disc's first track and has to begin as a data track, or it would be
        // refused for that and not for its size.
        if (c.sheet.starts_with("FILE huge.bin")) {
            sparse(c.file, test::data_track(1, cd_raw_sector_size), c.size);
        } else {
            sparse(c.file,
                   std::string_view(c.file).ends_with(".mp3") ? ByteView(mp3_header)
                                                              : ByteView(raw_start),
                   c.size);
        }
        // Without a sheet the image is opened, and the loader finds the MP3 file by its name.
        const Path path = c.sheet.empty() ? at("game.iso") : write("game.cue", c.sheet);
        EXPECT_THAT(failure(path), HasSubstr(c.refusal));
        EXPECT_EQ(cdd_toc, before) << "the disc that was open stays";
        std::filesystem::remove(at(c.file));
        // A sheet left behind would be preferred to the image beside it, so the folder is put back
        // as it was.
        std::filesystem::remove(at("game.cue"));
    }
}

// The hook's lambda captures nothing and so has nowhere else to record the tracks.
std::vector<int> tracks_told;

TEST_F(Disc, EachTrackThatBeginsToDecodeIsShown) {
    write("game.iso", test::data_track(data_sectors));
    const Bytes tone = test::sine_wave(3, 44100, 2, 441);
    test::encode_mp3(at("game 02.mp3"), tone, 44100, 2);
    test::encode_mp3(at("game 03.mp3"), tone, 44100, 2);
    open(at("game.iso"));
    // The hooks are global. They are put back at the end, so a check that leaves the test early
    // must not be added in between.
    const SegaCdHooks hooks = segacd_hooks;
    tracks_told.clear();
    segacd_hooks.track_loading = [](int track) { tracks_told.push_back(track); };

    // Decoded ahead, while nothing reads it: the next frame tells of it.
    CdTrackSet wanted;
    // Bits count from 0, so bit 2 asks for track 3.
    wanted.set(2);
    cdda_prefetch(wanted);
    // The worker runs below everything else, which on a busy machine can keep it waiting long.
    for (int wait = 0; wait < 12000 && tracks_told.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cdimage_report_decoding();
    }
    EXPECT_EQ(tracks_told, std::vector<int>{3});
    // Reading that track asks for no other decoding. A read in the lead-out, which the last track
    // reaches over, waits until all of it is decoded, so that nothing is left to take up again.
    sector_at(cdimage_msf_to_lba(cdd_toc.lead_out().start) + 1000, false);
    cdimage_report_decoding();
    EXPECT_EQ(tracks_told, std::vector<int>{3});
    // Reading another one begins its own.
    sector_at(start(2) + 10, false);
    // Here no report was asked for: the read itself tells of track 2, and the order of the two is
    // kept.
    EXPECT_EQ(tracks_told, (std::vector<int>{3, 2}));
    segacd_hooks = hooks;
}

TEST_F(Disc, AudioBesideASingleImageIsFoundByNumber) {
    write("game.iso", test::data_track(data_sectors));
    const Bytes tone = test::sine_wave(5, 44100, 2, 441);
    test::encode_mp3(at("game 02.mp3"), tone, 44100, 2);
    test::encode_mp3(at("game 03.mp3"), tone, 44100, 2);
    EXPECT_TRUE(open(at("game.iso")).empty());
    EXPECT_EQ(cdimage_source, DiscSource::single_image);
    EXPECT_EQ(cdd_toc.last, 3);
    // Without a sheet no pause is put in before the audio.
    EXPECT_EQ(start(2), data_sectors) << "right after the data";

    test::encode_mp3(at("GAME 00.MP3"), tone, 44100, 2);
    write("game_05.wav", "RIFF");
    EXPECT_TRUE(open(at("game.iso")).empty()) << "a WAV track beside an image is no warning";
    // A WAV file gives no warning here, so this flag is how a caller learns that some audio can't
    // be heard.
    EXPECT_TRUE(cdimage_audio_missing);
    EXPECT_EQ(cdd_toc.last, 5);
    // A WAV file stands for 1000 sectors of silence, which the lead-out follows.
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), start(5) + 1000 + 150);
}

TEST_F(Disc, ASheetBesideAnImageIsPreferred) {
    write("game.bin", one_file());
    write("GAME.CUE", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:12:00\n");
    // The image itself is chosen, but the sheet of the same name wins, although its own name is in
    // capitals.
    open(at("game.bin"));
    EXPECT_EQ(cdimage_source, DiscSource::cue_sheet);
    EXPECT_EQ(cdd_toc.last, 2);
    open(at("GAME.CUE"));
    EXPECT_EQ(cdimage_source, DiscSource::cue_sheet);
}

TEST_F(Disc, AudioThatRunsPastTheDiscMovesIntoTheDataTrack) {
    // Sparse files: a long data track, and MP3 files of 8 kbit/s that would last for days.
    const auto sparse = [&](std::string_view name, ByteView start, std::uintmax_t size) {
        const Path path = write(name, start);
        std::filesystem::resize_file(path, size);
    };
    const Bytes mp3_header = quiet_mp3_frames();
    sparse("game.iso", test::data_track(1), 20000 * 2048);
    // 5743 seconds at 1000 bytes each, times 75. The track and its pause take 430875 sectors,
    // which leaves 18974 of the disc's 449849 before it.
    sparse("game 02.mp3", mp3_header, 5743000); // 430725 sectors
    EXPECT_TRUE(open(at("game.iso")).empty());
    EXPECT_EQ(start(2), 20000 - 1026);
    EXPECT_EQ(cdimage_msf_to_lba(cdd_toc.lead_out().start), 449849);

    // 75000 sectors more than before. Making room for them would leave less than nothing of the
    // data track, so its start is held at a minimum and a warning is given.
    sparse("game 02.mp3", mp3_header, 5743000 + 1000 * 1000);
    const DiscWarnings warnings = open(at("game.iso"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].caption, "CD Loading Warning");
    EXPECT_THAT(warnings[0].text, HasSubstr("longer than the maximum of 99:59:74"));
    // 118 * 75 = 8850.
    EXPECT_EQ(start(2), 8850) << "the data track keeps 118 seconds";
}

TEST_F(Disc, PlayDeliversFromTheSixthTick) {
    write("game.bin", one_file());
    write("game.cue", "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:12:00\n");
    open(at("game.cue"));
    cdc_state.ctrl[0] = 0x84;
    // INDEX 01 at 12 seconds, the pause and the lead-in add up to 16 seconds, so this PLAY goes to
    // the start of track 2.
    segacd_cdd_command_regs = {3, 0, 0, 0, 1, 6}; // 00:16:00
    cdd_process_command();
    EXPECT_TRUE(cdda_ring.restart);
    int ticks = 0;
    // Counts the ticks until the position moves, which is when a sector has been delivered. The
    // limit of 20 makes a drive that stays still a failed check and not an endless loop.
    while (cdd_position == start(2) && ticks < 20) {
        cdd_update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(cdda_ring.restart) << "the first sector starts the ring over";
    cdd_process_command();
    cdd_update();
    // The same command again, now that the drive is already playing: the five ticks of delay are
    // left out.
    EXPECT_EQ(cdd_position, start(2) + 1) << "playing on, the next tick delivers";
}

TEST_F(Disc, AKeptDiscIsOpenedAgainAsItWas) {
    write("game.iso", test::data_track(data_sectors));
    open(at("game.iso"));
    // A mark to see whether closing clears the record of used tracks even while the tracks are
    // kept.
    cdd_tracks_used.set(0);
    cdimage_close(KeepTracks::yes);
    EXPECT_FALSE(cdd_tracks_used[0]);
    // With the file gone from the folder, the disc can be opened again just from what the close
    // kept.
    std::filesystem::remove(at("game.iso"));
    open(at("game.iso"));
    EXPECT_EQ(sector_at(1, true), test::data_sector(1)) << "the file stayed open";
    cdimage_close(KeepTracks::no);
    // This close let the file go, so the same path now fails. That also shows the success above
    // didn't come from the folder.
    EXPECT_NE(failure(at("game.iso")), "opened");
}

TEST_F(Disc, TheDataFileOfASheet) {
    write("game.bin", test::data_track(1, cd_raw_sector_size));
    constexpr std::string_view track = "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    write("game.cue", "REM a comment\nFILE \"GAME.BIN\" BINARY\n" + std::string(track));
    const Result<Path> data = cdimage_find_data_file(at("game.cue"));
    ASSERT_TRUE(data);
    // The path has the spelling of the file in the folder and not the sheet's, and the comment
    // line is passed over.
    EXPECT_EQ(*data, at("game.bin"));
    // A sheet that names itself as its data: the image of the same name beside it is returned
    // instead, as when the disc is opened.
    write("other.cue", "FILE other.cue BINARY\n" + std::string(track));
    write("other.iso", test::data_track(1));
    const Result<Path> iso = cdimage_find_data_file(at("other.cue"));
    ASSERT_TRUE(iso);
    EXPECT_EQ(*iso, at("other.iso"));
}

} // namespace
} // namespace kesh
