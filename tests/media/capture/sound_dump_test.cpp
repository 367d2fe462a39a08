/*
 * Checks dumps of sound to WAV files and of chip writes to GYM logs by reading back what they
 * leave on disk. A dump is opened with a base path, takes a numbered name such as game_000, is fed
 * and is then closed. The open dump is state that the calls share, so a test opens before it
 * feeds. A full disk is imitated in a short scope, after which the same dump must go on.
 */
#include "capture_test.h"
#include "media/capture/gym.h"
#include "media/capture/wav.h"
#include "sound/sound_hooks.h"

namespace kesh {
namespace {

using namespace std::string_literals;
using test::joined;
using testing::ElementsAre;
using testing::HasSubstr;

class SoundDump : public testing::Test {
protected:
    const test::ScratchDirectory directory;
    const Path base = directory / "game";
    const std::vector<s16> first = test::noise<s16>(1470, 1);
    const std::vector<s16> second = test::noise<s16>(1470, 2);
};

TEST_F(SoundDump, AnEmptyWavIsItsHeader) {
    directory.write("game_000.wav", "old");
    ASSERT_TRUE(wav_open_numbered(base, 44100, 2));
    ASSERT_TRUE(wav_close());
    EXPECT_EQ(test::text_contents(directory / "game_000.wav"), "old");
    // The RIFF size 0x30 is the header's 56 bytes less the first 8, and the byte rate 0x2B110 is
    // 44100 * 4 = 176400. The s suffix keeps the NULs, at which a plain literal would end.
    EXPECT_EQ(test::text_contents(directory / "game_001.wav"),
              "RIFF\x30\0\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x44\xAC\0\0\x10\xB1\2\0\4\0\x10\0"
              "fact\4\0\0\0\0\0\0\0data\0\0\0\0"s);
}

TEST_F(SoundDump, AWavReadsBackAndAChangeOfFormatTakesTheNextFile) {
    ASSERT_TRUE(wav_open_numbered(base, 44100, 2));
    ASSERT_TRUE(wav_write({44100, 2, first}));
    ASSERT_TRUE(wav_write({44100, 2, second}));
    ASSERT_TRUE(wav_write({22050, 1, first}));
    ASSERT_TRUE(wav_close());
    EXPECT_TRUE(test::decoded_samples(directory / "game_000.wav") == joined(first, second));
    EXPECT_TRUE(test::decoded_samples(directory / "game_001.wav") == first);
    EXPECT_EQ(test::probed(directory / "game_001.wav", "sample_rate,channels"), "22050,1\n");
}

TEST_F(SoundDump, AFailedWavWriteLeavesWholeFramesAndTheDumpGoesOn) {
    ASSERT_TRUE(wav_open_numbered(base, 44100, 2));
    ASSERT_TRUE(wav_write({44100, 2, first}));
    const Status written = [&] {
        // The file has 56 + 2940 = 2996 bytes by now, so a limit of 4001 lets in 1005 more: 251
        // stereo frames and one odd byte. None of them may stay.
        const test::FullDisk full(4001);
        return wav_write({44100, 2, first});
    }();
    ASSERT_FALSE(written);
    EXPECT_THAT(written.error().message, HasSubstr("game_000.wav"));
    EXPECT_EQ(test::contents(directory / "game_000.wav").size(), 56 + 2 * first.size());

    // It is a complete file before it is closed.
    ASSERT_TRUE(wav_write({44100, 2, second}));
    EXPECT_TRUE(test::decoded_samples(directory / "game_000.wav") == joined(first, second));
    EXPECT_TRUE(wav_close());
}

TEST_F(SoundDump, AMissingDirectoryIsNotTakenForAFullOne) {
    for (const Status& opened : {wav_open_numbered(directory / "missing/game", 44100, 2),
                                 gym_open_numbered(directory / "missing/game")}) {
        ASSERT_FALSE(opened);
        EXPECT_THAT(opened.error().message, HasSubstr("missing/game_000"));
    }
}

TEST_F(SoundDump, AGymLogHasNoGapAfterAFailedWrite) {
    ASSERT_TRUE(gym_open_numbered(base));
    ASSERT_TRUE(sound_hooks.logging);
    sound_hooks.ym2612_written(0, 0x28, 0xF0);
    ASSERT_TRUE(gym_end_frame());
    sound_hooks.ym2612_written(1, 0xB4, 0xC0);
    const Status written = [&] {
        // The log holds 4 bytes and this frame adds 4, so a limit of 6 cuts it in half. The half
        // is taken back, and the frame comes out whole at the close, ahead of the PSG write.
        const test::FullDisk full(6);
        return gym_end_frame();
    }();
    EXPECT_FALSE(written);
    EXPECT_THAT(test::contents(directory / "game_000.gym"), ElementsAre(1, 0x28, 0xF0, 0));

    sound_hooks.psg_written(0x9F);
    ASSERT_TRUE(gym_close());
    EXPECT_FALSE(sound_hooks.logging);
    EXPECT_THAT(test::contents(directory / "game_000.gym"),
                ElementsAre(1, 0x28, 0xF0, 0, 2, 0xB4, 0xC0, 0, 3, 0x9F));
}

} // namespace
} // namespace kesh
