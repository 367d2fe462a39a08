/*
 * Checks the sound from the mixer's accumulators to the output ring, WAV files and GYM logs. The
 * first cases feed single samples through the conversion and look at scaling, limiting, mixing and
 * softening. The others run the game and compare what the host was given, or what a dump holds,
 * with the frames that were run, also while settings change, the device fails or frames are run
 * ahead.
 */
#include <gmock/gmock.h>

#include "base/byte_order.h"
#include "media/game.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "platform/cpu_features.h"
#include "platform/metronome.h"
#include "platform/video/osd.h"
#include "sound/mixer.h"

namespace kesh {
namespace {

using test::Override;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class SoundConversion : public testing::Test {
protected:
    // A frame that is silent but for one sample.
    static std::vector<s16> heard(int at, s32 left, s32 right, int first, int count) {
        // Both accumulators are cleared first, so calls don't affect each other. The first
        // position counts sample times, but count is in single values: in stereo a count of 2 is
        // one left and right pair.
        sound_left_acc = sound_right_acc = {};
        sound_left_acc[at] = left;
        sound_right_acc[at] = right;
        const auto frame = sound_output_frame().subspan(first * sound_channels(), count);
        return {frame.begin(), frame.end()};
    }

    // 735 is one frame at 44100 Hz and 60 frames a second, and a volume of 256 leaves samples
    // unscaled.
    Override<int> length{sound_frame_samples, 735};
    Override<u16> volume{sound_master_volume, 256};
    Override<bool> packed{blit_mmx, true};
};

TEST_F(SoundConversion, ScalesLimitsAndMixes) {
    EXPECT_THAT(heard(9, 40000, -40000, 9, 2), ElementsAre(32767, -32768));
    // In the packed form the very first sample has a lower limit of -32767 instead of -32768.
    EXPECT_THAT(heard(0, 40000, -40000, 0, 2), ElementsAre(32767, -32767));
    sound_master_volume = 128;
    // Half volume rounds down: 500.5 becomes 500 and -500.5 becomes -501. The plain frame ignores
    // the volume; its value 18 is the left one of pair 9.
    EXPECT_THAT(heard(9, 1001, -1001, 9, 2), ElementsAre(500, -501));
    EXPECT_THAT(sound_plain_frame().samples.subspan(18).front(), 1001);

    sound_master_volume = 256;
    const Override mono(sound_stereo, false);
    EXPECT_THAT(heard(9, 20000, -20000, 9, 1), ElementsAre(0));
    // Each channel is limited and halved before they are added: 16383 + 0. Adding first would give
    // 16384.
    EXPECT_THAT(heard(9, 40000, 1, 9, 1), ElementsAre(16383));
    EXPECT_EQ(sound_plain_frame().samples[9], 20000);
    EXPECT_EQ(sound_plain_frame().samples.size(), 735);
}

// Without the packed form both channels are added before they are limited, and the first sample is
// no different from the others.
TEST_F(SoundConversion, ThePlainFormLimitsTheMix) {
    const Override plain(blit_mmx, false);
    EXPECT_THAT(heard(0, 40000, -40000, 0, 2), ElementsAre(32767, -32768));
    const Override mono(sound_stereo, false);
    // 40001 halves to 20000, which needs no limiting, while -69998 halves to -34999 and is limited
    // to -32768.
    EXPECT_THAT(heard(9, 40000, 1, 9, 1), ElementsAre(20000));
    EXPECT_THAT(heard(0, -70000, 2, 0, 1), ElementsAre(-32768));
    EXPECT_THAT(heard(9, 1001, 3, 9, 1), ElementsAre(502));
}

TEST_F(SoundConversion, SoftensWithinTheFrame) {
    const Override soften(sound_soften_filter, true);
    const Override mono(sound_stereo, false);
    // The mix is 900, spread over five samples with the weights 1, 2, 3, 2 and 1 out of 9.
    EXPECT_THAT(heard(9, 1800, 0, 6, 7), ElementsAre(0, 100, 200, 300, 200, 100, 0));
    // Beyond either end of the frame its outermost sample is repeated. At position 0 the weights
    // 1, 2 and 3 all meet the -900, which gives 6/9 of it, or -600.
    EXPECT_THAT(heard(0, -900, -900, 0, 4), ElementsAre(-600, -300, -100, 0));
    EXPECT_THAT(heard(734, 900, 900, 732, 3), ElementsAre(100, 300, 600));
}

using Sound = MetronomeTest;

TEST_F(Sound, EveryFrameIsPlayedOnceAndInOrder) {
    static std::vector<s16> made;
    // The output runs one frame behind: it opens with a silent frame, and the newest frame hasn't
    // been written yet, so that one is taken off again below.
    made.assign(735 * 2, 0);
    platform_hooks.after_emulation = [] {
        std::ranges::copy(sound_output_frame(), std::back_inserter(made));
    };
    pass_for(300);
    made.resize(made.size() - 735 * 2);
    EXPECT_THAT(made, Not(Each(0)));
    EXPECT_TRUE(host.audio.written == made);
}

TEST_F(Sound, UnpacedFramesSpareTheSegmentThatPlays) {
    host.clock.sleep(55);
    // A segment lasts about 16.7 ms, so at 55 ms the cursor is in the fourth, number 3. Writing
    // there would be heard as a break in the sound that is playing.
    ASSERT_EQ(host.audio.play_segment(), 3);
    run_to(12);
    EXPECT_THAT(host.audio.ring[2], Not(Each(0)));
    EXPECT_THAT(host.audio.ring[3], Each(0));
}

TEST_F(Sound, TheOutputFollowsTheSettingsAndTheRegion) {
    {
        const Override rate(sound_rate, 11025);
        const Override mono(sound_stereo, false);
        const Override europe(system_country, 2);
        restart();
        // 11025 / 50 is 220.5, of which the segment takes 220.
        EXPECT_EQ(host.audio.format, (AudioFormat{11025, 1, 220, 8}));
    }
    ASSERT_TRUE(sound_reopen());
    // The settings are back, but the running game is still at 50 frames a second: 44100 / 50 is
    // 882.
    EXPECT_EQ(host.audio.format, (AudioFormat{44100, 2, 882, 8}));

    system_set_region(region_usa); // as a state can
    // Running a frame is enough for the output to follow the new region; nothing reopens it here.
    run_to(1);
    EXPECT_EQ(host.audio.format.segment_samples, 735);

    const Override enabled(sound_enabled, true);
    // A device that can't be opened switches sound off, and the game goes on by the clock.
    host.audio.broken = true;
    restart();
    EXPECT_FALSE(sound_enabled);
    EXPECT_FALSE(wav_start_dump_command());
    pass_for(100);
    EXPECT_GE(video_frame_count, 5);
}

TEST_F(Sound, AWavDumpHoldsTheFramesAtFullVolumeThroughAChangeOfRate) {
    constexpr std::size_t header_size = 56;
    run_to(2);
    ASSERT_TRUE(wav_start_dump_command());
    EXPECT_FALSE(wav_start_dump_command());
    run_to(5);
    const s32 last_sample = sound_right_acc[734];

    const Override rate(sound_rate, 22050);
    // A WAV header states one rate for the whole file, so the change closes the first file after
    // three frames and goes on in a second. 22050 / 60 is 367.5, and each frame there takes 368
    // pairs.
    sound_reopen();
    run_to(7);
    rom_free();
    EXPECT_FALSE(wav_dumping);

    const Bytes first = test::contents(path() / "metronome_000.wav");
    ASSERT_EQ(first.size(), header_size + 3 * 735 * 4);
    // The file's last two bytes are the right channel of frame 5's last pair, equal to the
    // accumulator and so not scaled by the volume.
    EXPECT_EQ(load_le<s16>(&first[first.size() - 2]), last_sample);
    EXPECT_EQ(test::contents(path() / "metronome_001.wav").size(), header_size + 2 * 368 * 4);
}

TEST_F(Sound, ADumpThatCannotBeMadeSaysWhy) {
    // A file stands where the dumps expect their directory, so neither can be created.
    write("plain", "a file");
    const Override gym(gym_directory, "plain/");
    const Override wav(wav_directory, "plain/");
    EXPECT_FALSE(gym_start_dump());
    EXPECT_THAT(std::string(osd_message()), HasSubstr("Not a directory"));
    EXPECT_FALSE(wav_start_dump_command());
    EXPECT_EQ(osd_message(), "Error in WAV dumping");
}

TEST_F(Sound, AGymDumpPlaysBackAtTheConsolesPace) {
    ASSERT_TRUE(gym_start_dump());
    run_to(30);
    ASSERT_TRUE(gym_stop_dump());

    const Path file = path() / "metronome_000.gym";
    const Bytes dump = test::contents(file);
    // The FM registers, the volume, and for each frame the pitch and its end.
    ASSERT_EQ(dump.size(), 729 + 2 + 30 * 5);
    // An FM write takes three bytes: 1 or 2 for the port, then register and value. The 729 bytes
    // are 243 such writes; a 3 is followed by one byte for the PSG, and a 0 ends the frame.
    EXPECT_THAT((std::array{dump[0], dump[1], dump[3], dump[4], dump[726], dump[727]}),
                ElementsAre(1, 0x30, 2, 0x30, 1, 0x28));
    EXPECT_THAT(Bytes(dump.begin() + 729, dump.begin() + 736),
                ElementsAre(3, 0x90, 3, 0x80, 3, 4, 0));

    EXPECT_FALSE(gym_start_playing(file)) << "a game runs";
    rom_free();
    for (const bool stalled : {false, true}) {
        host.audio.stalled = stalled;
        host.audio.written.clear();
        host.dialogs.files = {file};
        ASSERT_TRUE(gym_start_playing());
        // 30 frames last half a second, so the log is still playing after 350 ms and has ended
        // after 700, whether or not the play cursor moves.
        pass_for(350);
        EXPECT_TRUE(gym_playing);
        pass_for(350);
        EXPECT_FALSE(gym_playing);
        EXPECT_EQ(host.audio.written.size(), 30 * 735 * 2);
        EXPECT_THAT(host.audio.written, Not(Each(0)));
    }
}

// Looking ahead, each frame runs again and again and its state is put back; the dump holds what it
// would hold without.
TEST_F(Sound, AGymDumpLogsEachFrameOnceWhileLookingAhead) {
    const Override ahead(video_latency_frames, 2);
    ASSERT_TRUE(gym_start_dump());
    run_to(30);
    ASSERT_TRUE(gym_stop_dump());

    // The metronome sets the volume once and then in each frame the pitch 2 + 2 * (frame mod 8).
    Bytes expected{3, 0x90};
    // The pitch byte goes from 4 in frame 1 to 16 in frame 7 and starts again at 2 in frame 8. A
    // frame logged twice or out of order would break the sequence.
    for (u32 frame = 1; frame <= 30; ++frame)
        expected.insert(expected.end(), {3, 0x80, 3, static_cast<u8>(2 + 2 * (frame % 8)), 0});
    const Bytes dump = test::contents(path() / "metronome_000.gym");
    ASSERT_GT(dump.size(), 729);
    EXPECT_EQ(Bytes(dump.begin() + 729, dump.end()), expected);
}

TEST_F(Sound, AGymFileEndsAtARecordThatIsCutShort) {
    rom_free();
    // In the second file the 9 is no known record and is passed over, both zeros end a frame, and
    // the last 3 lacks its byte. In the third, the 2 lacks its value after one full frame.
    const std::vector<std::pair<Bytes, std::size_t>> files{
        {{}, 0}, {{0, 9, 0, 3}, 2}, {{1, 0, 0, 0, 2, 0}, 1}};
    for (const auto& [records, frames] : files) {
        host.audio.written.clear();
        ASSERT_TRUE(gym_start_playing(write("cut.gym", records)));
        pass_for(100);
        EXPECT_EQ(osd_message(), "Stop playing GYM");
        EXPECT_EQ(host.audio.written.size(), frames * 735 * 2);
    }
}

} // namespace
} // namespace kesh
