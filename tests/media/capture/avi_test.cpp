/*
 * Records short dumps and has ffmpeg and ffprobe read them back, so the files are judged by an
 * outside decoder. The fixture answers the file and compressor dialogs, then the tests pass frames
 * of noise and sound to the writer and stop it before they read the file, since stopping completes
 * it. Some tests look at header bytes directly, and others cover splitting, cancelling and a full
 * disk.
 */
#include "base/byte_order.h"
#include "capture_test.h"
#include "host/avi_file.h"
#include "media/game.h"

namespace kesh {
namespace {

using test::joined;
using test::NoiseScreen;
using testing::ElementsAre;
using testing::HasSubstr;

// An index into the list of compressors, used as the answer to its dialog.
constexpr std::size_t uncompressed = 3;

class Avi : public test::CaptureTest {
protected:
    // Queues one answer for each of the two dialogs. A test that wants the user to cancel leaves
    // an answer out and calls avi_start_from_menu itself.
    bool start(const Path& path, std::size_t compressor = uncompressed) {
        host.dialogs.files = {path};
        host.dialogs.choices = {compressor};
        return avi_start_from_menu(screen.frame(), sound);
    }

    const Path file = directory / "game.avi";
    NoiseScreen screen{1};
    // At 44100 Hz a sixtieth of a second has 735 samples for each of the two channels. This must
    // stay above `sound`, which is initialised from it.
    const std::vector<s16> samples = test::noise<s16>(2 * 735, 1);
    const SoundFrame sound{44100, 2, samples};
};

class EachCompressor : public Avi, public testing::WithParamInterface<std::size_t> {};

TEST_P(EachCompressor, GivesBackThePixelsAndSamples) {
    ASSERT_TRUE(start(file, GetParam()));
    std::vector<u32> pixels;
    std::vector<s16> all_samples;
    // Each frame has its own seed, so one that is lost, repeated or out of order changes the
    // result. The comparison is exact, so every compressor has to be lossless.
    for (unsigned seed = 0; seed < 3; ++seed) {
        NoiseScreen next(seed);
        const std::vector<s16> heard = test::noise<s16>(2 * 735, seed);
        ASSERT_TRUE(avi_write_frame(next.frame()));
        ASSERT_TRUE(avi_write_audio({44100, 2, heard}));
        pixels = joined(pixels, next.expected());
        all_samples = joined(all_samples, heard);
    }
    avi_stop();
    EXPECT_FALSE(avi_dumping);
    EXPECT_TRUE(test::decoded_pixels(file) == pixels);
    EXPECT_TRUE(test::decoded_samples(file) == all_samples);
    EXPECT_THAT(host.dialogs.messages, testing::IsEmpty());
}

// The end of the range is not included, so this runs from 0 to the last compressor in the list.
INSTANTIATE_TEST_SUITE_P(Avi, EachCompressor,
                         testing::Range(std::size_t{0}, avi_compressor_names().size()));

TEST_F(Avi, ACleanDumpOpensWithSoundAndKeepsItsHeight) {
    video_clean_avi = system_pal = true;
    ASSERT_TRUE(start(file));
    // The frame has 240 lines, but a clean dump keeps 224 of them.
    ASSERT_TRUE(avi_write_frame(screen.frame(true, true)));
    avi_stop();
    // 50 frames a second come from PAL. The sound stream has its 735 blocks although the test
    // writes no audio itself.
    EXPECT_EQ(test::probed(file, "width,height,r_frame_rate,sample_rate,channels,nb_frames"),
              "320,224,50/1,1\n44100,2,0/0,735\n");
    // The 224 rows are the middle of the 240 lines, 8 to 231.
    EXPECT_TRUE(test::decoded_pixels(file) == screen.expected(320, 224, 240));

    // A positive height in the bitmap header: the rows are stored from the bottom up.
    const std::string stored = test::text_contents(file);
    // The first "strf" belongs to the video. After it come the chunk's size, the header's size and
    // the width, four bytes each, which puts the height at 16.
    EXPECT_EQ(load_le<s32>(reinterpret_cast<const u8*>(&stored[stored.find("strf") + 16])), 224);
}

TEST_F(Avi, TheSoundHeaderCountsInBlocksAndHasTheLongFormat) {
    ASSERT_TRUE(start(file));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(avi_write_frame(screen.frame()));
        ASSERT_TRUE(avi_write_audio(sound));
    }
    avi_stop();

    const std::string stored = test::text_contents(file);
    const auto u32_at = [&](std::size_t at) {
        return load_le<u32>(reinterpret_cast<const u8*>(&stored.at(at)));
    };
    // "auds" is the first field of the stream header, so the offsets below count from there, and
    // the chunk's name stands 8 bytes before it.
    const std::size_t header = stored.find("auds");
    ASSERT_EQ(stored.substr(header - 8, 4), "strh");
    EXPECT_EQ(u32_at(header + 16), 1) << "initial frames";
    EXPECT_EQ(u32_at(header + 20), 4) << "scale: a block of two 16-bit samples";
    EXPECT_EQ(u32_at(header + 24), 44100 * 4) << "rate: bytes in a second";
    EXPECT_EQ(u32_at(header + 32), 3 * 735) << "length in blocks";
    EXPECT_EQ(u32_at(header + 44), 4) << "sample size";
    // The size is 18: the 16 bytes of the short format and a two-byte count of extra bytes. The
    // length is given because the text contains nulls.
    EXPECT_EQ(stored.substr(header + 56, 8), std::string("strf\x12\0\0\0", 8));
    EXPECT_EQ(stored.substr(header + 64 + 16, 2), std::string(2, '\0')) << "no extra bytes";

    EXPECT_EQ(test::probed(file, "sample_rate,channels,nb_frames"), "3\n44100,2,2205\n");
    EXPECT_TRUE(test::decoded_samples(file) == joined(joined(samples, samples), samples));
}

TEST_F(Avi, AChangeOfWidthOrSoundTakesTheNextFile) {
    video_proper_aspect = avi_fit_height = avi_sound = false;
    // The dot is in the folder's name and the file has no extension, so the number of the next
    // file must go after "game" and not before ".1".
    std::filesystem::create_directory(directory / "take.1");
    ASSERT_TRUE(start(directory / "take.1/game"));
    ASSERT_TRUE(avi_write_frame(screen.frame()));
    // Sound is switched off, so the audio is turned down, but the dump goes on.
    EXPECT_FALSE(avi_write_audio(sound));
    // The width drops from 320 to 256, which starts game002.
    ASSERT_TRUE(avi_write_frame(screen.frame(false)));
    avi_sound = true;
    // Sound appears in a dump without any, which starts game003 and leaves game002 with a single
    // frame.
    ASSERT_TRUE(avi_write_audio({22050, 1, samples}));
    ASSERT_TRUE(avi_write_frame(screen.frame(false)));
    avi_stop();

    const std::string shape = "width,height,sample_rate,channels";
    EXPECT_EQ(test::probed(directory / "take.1/game", shape), "320,240\n");
    // Without the fitted height the file has 240 rows, and the 8 above and the 8 below the picture
    // are black.
    EXPECT_TRUE(test::decoded_pixels(directory / "take.1/game002") == screen.expected(256, 240));
    EXPECT_EQ(test::probed(directory / "take.1/game003", shape), "256,240\n22050,1\n");
    // The later files are named without asking again.
    EXPECT_EQ(host.dialogs.file_requests.size(), 1);
}

TEST_F(Avi, ItSplitsAtTheSizeThatIsSet) {
    // The fifth frame of 210 KB passes a megabyte. 4096 MB is 0 in 32 bits.
    for (const int megabytes : {0, 4096, 1}) {
        avi_split_mb = megabytes;
        ASSERT_TRUE(start(file));
        for (int frame = 0; frame < 7; ++frame)
            ASSERT_TRUE(avi_write_frame(screen.frame()));
        avi_stop();
        EXPECT_EQ(file_exists(directory / "game002.avi"), megabytes == 1);
    }
    // The last run has the limit of 1 MB. Four frames take 840 KB and five take 1050 KB, and the
    // frame that passes the limit stays in the first file, which leaves two of the seven.
    EXPECT_THAT(test::probed(file, "nb_frames"), testing::StartsWith("5\n"));
    EXPECT_THAT(test::probed(directory / "game002.avi", "nb_frames"), testing::StartsWith("2\n"));
}

TEST_F(Avi, ClosingTheGameCompletesTheFile) {
    ASSERT_TRUE(start(file));
    ASSERT_TRUE(avi_write_frame(screen.frame()));
    rom_free();
    EXPECT_FALSE(avi_dumping);
    EXPECT_THAT(test::probed(file, "nb_frames"), testing::StartsWith("1\n"));
}

TEST_F(Avi, AStartThatIsCancelledOrFailsLeavesTheOldFile) {
    directory.write("game.avi", "old");
    // No answers are queued, so the file dialog is cancelled. After the next line the file is
    // chosen and the compressor is not.
    EXPECT_FALSE(avi_start_from_menu(screen.frame(), sound));
    host.dialogs.files = {file};
    EXPECT_FALSE(avi_start_from_menu(screen.frame(), sound));
    EXPECT_THAT(host.dialogs.messages, testing::IsEmpty());

    const bool started = [&] {
        // 100 bytes are too few even for the headers, and the old file must still survive the
        // attempt.
        const test::FullDisk full(100);
        return start(file);
    }();
    EXPECT_FALSE(started || avi_dumping);
    EXPECT_THAT(host.dialogs.messages, ElementsAre(HasSubstr("Failed to open AVI file")));
    EXPECT_EQ(test::text_contents(file), "old");
}

TEST_F(Avi, AFailedWriteEndsTheDumpWithOneMessage) {
    for (const bool only_when_closing : {false, true}) {
        host.dialogs.messages.clear();
        ASSERT_TRUE(start(file));
        ASSERT_TRUE(avi_write_frame(screen.frame()));
        {
            // The limit is the size that the file has now, so nothing more can be added.
            const test::FullDisk full(std::filesystem::file_size(file));
            // Three attempts must still give one message, because the first failure ends the dump.
            // In the second round no frame is written, and the failure comes from what avi_stop
            // has to add.
            for (int frame = 0; frame < 3 && !only_when_closing; ++frame)
                avi_write_frame(screen.frame());
            if (only_when_closing)
                avi_stop();
        }
        EXPECT_FALSE(avi_dumping);
        EXPECT_THAT(host.dialogs.messages, ElementsAre(HasSubstr(file.string())));
        EXPECT_TRUE(test::decoded_pixels(file) == screen.expected()) << "what came before is kept";
    }
}

} // namespace
} // namespace kesh
