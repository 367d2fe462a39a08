#include "segacd/disc/mp3.h"
#include "segacd/drive_rig.h"
#include "support/files.h"

namespace kesh {
namespace {

Bytes decode_file(const Path& mp3) {
    const Bytes file = test::contents(mp3);
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    EXPECT_TRUE(decoder);
    Bytes samples;
    for (std::size_t at = 0; at < file.size(); at += cd_raw_sector_size) {
        const std::size_t count = std::min<std::size_t>(cd_raw_sector_size, file.size() - at);
        EXPECT_TRUE(decoder->decode(ByteView(file).subspan(at, count), samples));
    }
    return samples;
}

TEST(Mp3, EveryRateAndLayoutPlaysAtTheRightPitch) {
    struct Case {
        u32 rate;
        u32 channels;
    };
    const test::ScratchDirectory folder;
    for (const Case c :
         {Case{44100, 2}, Case{22050, 1}, Case{48000, 2}, Case{32000, 1}, Case{24000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const Path mp3 = test::encode_mp3(
            folder / "tone.mp3", test::sine_wave(3, c.rate, c.channels, 1000), c.rate, c.channels);
        const Bytes samples = decode_file(mp3);
        // 3 seconds at 44100 Hz, give or take what the encoder pads.
        EXPECT_NEAR(static_cast<double>(samples.size()) / 4 / 44100, 3.0, 0.06);
        EXPECT_NEAR(test::measured_frequency(samples, 0), 1000, 5);
        EXPECT_NEAR(test::measured_frequency(samples, 1), 1000, 5);
    }
}

TEST(Mp3, TheSameFileDecodesTheSameInAnyPieces) {
    const test::ScratchDirectory folder;
    const Path mp3 =
        test::encode_mp3(folder / "tone.mp3", test::sine_wave(2, 22050, 1, 300), 22050, 1);
    const Bytes whole = decode_file(mp3);
    const Bytes file = test::contents(mp3);
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    ASSERT_TRUE(decoder);
    Bytes pieces;
    for (std::size_t at = 0; at < file.size(); at += 7)
        ASSERT_TRUE(decoder->decode(
            ByteView(file).subspan(at, std::min<std::size_t>(7, file.size() - at)), pieces));
    EXPECT_TRUE(whole == pieces);
}

TEST(Mp3, DamagedFilesGiveNoSoundAndNoCrash) {
    Bytes noise(50000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<u8>(i * 2654435761u >> 13);
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    ASSERT_TRUE(decoder);
    Bytes samples;
    (void)decoder->decode(noise, samples);
    EXPECT_LT(samples.size(), 50000u);

    // A good file cut short plays as far as it goes.
    const test::ScratchDirectory folder;
    Bytes file = test::contents(
        test::encode_mp3(folder / "tone.mp3", test::sine_wave(2, 44100, 2, 500), 44100, 2));
    file.resize(file.size() / 2);
    Result<Mp3Decoder> again = Mp3Decoder::create();
    samples.clear();
    EXPECT_TRUE(again->decode(file, samples));
    EXPECT_NEAR(static_cast<double>(samples.size()) / 4 / 44100, 1.0, 0.1);
}

TEST(Mp3, TheFirstFrameGivesTheBitRate) {
    const std::array<std::pair<Bytes, std::optional<u32>>, 7> cases{{
        {{0xFF, 0xFB, 0x90, 0x64}, 128000}, // MPEG 1
        {{0xFF, 0xF3, 0x10, 0xC4}, 8000},   // MPEG 2
        {{0xFF, 0xE3, 0x80, 0xC4}, 64000},  // MPEG 2.5
        {{0x00, 0x12, 0xFF, 0xFB, 0xE0, 0x00}, 320000},
        {{0xFF, 0xFB, 0x00, 0x64}, std::nullopt}, // free format
        {{0xFF, 0xFD, 0x90, 0x64}, std::nullopt}, // Layer II
        {{0xFF, 0xFB, 0x9C, 0x64}, std::nullopt}, // no sampling rate
    }};
    for (const auto& [start, rate] : cases)
        EXPECT_EQ(mp3_first_bit_rate(start), rate) << static_cast<int>(start[2]);

    // An ID3 tag is passed over, whatever it holds.
    Bytes tagged{'I', 'D',  '3',  3,    0,    0,    0,    0,    0,
                 4,   0xFF, 0xFB, 0x90, 0x64, 0xFF, 0xF3, 0x10, 0xC4};
    EXPECT_EQ(mp3_first_bit_rate(tagged), 8000u);
    EXPECT_EQ(mp3_estimated_sectors(16000 * 60, 128000), 60 * 75);
}

} // namespace
} // namespace kesh
