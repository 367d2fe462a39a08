#include <algorithm>

#include "base/byte_order.h"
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
        // 3 seconds at 44100 Hz, and the encoder's delay and padding, which are kept.
        const double seconds = static_cast<double>(samples.size()) / 4 / 44100;
        EXPECT_GE(seconds, 3.0);
        EXPECT_LT(seconds, 3.1);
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

TEST(Mp3, OnlyFramesOfAudioMakeAFileOfAudio) {
    // The frame of information that the encoder puts first holds no audio, and at 128 kbit/s it
    // and each frame after it are 417 or 418 bytes long.
    const test::ScratchDirectory folder;
    struct Case {
        u32 rate;
        u32 channels;
        test::InfoFrame info;
        std::size_t kept; // bytes of the file, or all
        bool audio;
    };
    const std::array<Case, 5> cases{{
        {44100, 2, test::InfoFrame::kept, 0, true},
        {44100, 2, test::InfoFrame::kept, 500, false}, // cut in the first frame of audio
        {22050, 1, test::InfoFrame::kept, 500, false}, // MPEG 2, of less side information
        {44100, 2, test::InfoFrame::kept, 417 + 2 * 418, true},
        {44100, 2, test::InfoFrame::left_out, 500 + 418, true},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, info frame "
                                        << (c.info == test::InfoFrame::kept) << ", " << c.kept);
        Bytes mp3 = test::contents(test::encode_mp3(folder / "tone.mp3",
                                                    test::sine_wave(1, c.rate, c.channels, 441),
                                                    c.rate, c.channels, c.info));
        if (c.kept != 0)
            mp3.resize(c.kept);
        const Result<File> file = File::open(folder.write("cut.mp3", mp3), File::Mode::read);
        ASSERT_TRUE(file);
        const std::optional<Mp3Start> start = mp3_find_start(*file);
        ASSERT_TRUE(start);
        EXPECT_EQ(mp3_plays_audio(*file, *start), c.audio);
    }
}

TEST(Mp3, TheDecoderWritesNothingToTheTerminal) {
    // What a damaged file holds can look like frames of Layer II whose joint stereo reaches past
    // their subbands, of which the library tells the terminal without being asked. They are heard
    // as silence of their length: frames of 104 bytes, at 32 kbit/s and 44100 Hz.
    Bytes frames;
    for (int frame = 0; frame < 20; ++frame) {
        const std::array<u8, 4> header{0xFF, 0xFD, 0x10, 0x70};
        frames.insert(frames.end(), header.begin(), header.end());
        frames.resize(frames.size() + 100);
    }
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    ASSERT_TRUE(decoder);
    Bytes samples;
    testing::internal::CaptureStderr();
    const Status decoded = decoder->decode(frames, samples);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(decoded);
    EXPECT_EQ(samples, Bytes(20 * 1152 * 4, 0));

    // Any other frame of Layer II is decoded as it is.
    const test::ScratchDirectory folder;
    const Path mp2 = folder / "tone.mp2";
    test::run_tool("ffmpeg -v error -f lavfi -i sine=frequency=1000:duration=1:sample_rate=44100 "
                   "-ac 2 -c:a mp2 -b:a 64k -f mp2 '" +
                   mp2.string() + "'");
    testing::internal::CaptureStderr();
    const Bytes tone = decode_file(mp2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NEAR(test::measured_frequency(tone, 0), 1000, 5);
}

TEST(Mp3, EveryFrameIsDecodedAndNothingIsCut) {
    const test::ScratchDirectory folder;
    const Bytes tone = test::sine_wave(1, 44100, 2, 441);
    const Bytes plain = decode_file(
        test::encode_mp3(folder / "plain.mp3", tone, 44100, 2, test::InfoFrame::left_out));
    const Bytes with_info = decode_file(test::encode_mp3(folder / "info.mp3", tone, 44100, 2));
    // Whole frames of 1152 samples, the encoder's delay and padding in them.
    EXPECT_EQ(plain.size() % (1152 * 4), 0u);
    EXPECT_GE(plain.size(), (44100 + 576 + 529) * 4u);
    // The frame of information at the start is a frame of silence like any other, and the
    // frames after it give the same sound, to the rounding of the filter bank.
    ASSERT_EQ(with_info.size(), plain.size() + 1152 * 4);
    EXPECT_TRUE(std::all_of(with_info.begin(), with_info.begin() + 1152 * 4,
                            [](u8 byte) { return byte == 0; }));
    int most = 0;
    for (std::size_t i = 0; i < plain.size(); i += 2) {
        const auto sample = [](const Bytes& from, std::size_t at) {
            return static_cast<int>(static_cast<s16>(load_le<u16>(&from[at])));
        };
        most = std::max(most, std::abs(sample(with_info, i + 1152 * 4) - sample(plain, i)));
    }
    EXPECT_LE(most, 1);
}

TEST(Mp3, TheFirstFrameGivesTheBitRate) {
    const test::ScratchDirectory folder;
    const auto start = [&](ByteView bytes) {
        const Path path = folder.write("start.mp3", bytes);
        const Result<File> file = File::open(path, File::Mode::read);
        return file ? mp3_find_start(*file) : std::nullopt;
    };
    const std::array<std::tuple<Bytes, u64, std::optional<u32>>, 7> cases{{
        {{0xFF, 0xFB, 0x90, 0x64}, 0, 128000}, // MPEG 1
        {{0xFF, 0xF3, 0x10, 0xC4}, 0, 8000},   // MPEG 2
        {{0xFF, 0xE3, 0x80, 0xC4}, 0, 64000},  // MPEG 2.5
        {{0x00, 0x12, 0xFF, 0xFB, 0xE0, 0x00}, 2, 320000},
        {{0xFF, 0xFB, 0x00, 0x64}, 0, std::nullopt}, // free format
        {{0xFF, 0xFD, 0x90, 0x64}, 0, std::nullopt}, // Layer II
        {{0xFF, 0xFB, 0x9C, 0x64}, 0, std::nullopt}, // no sampling rate
    }};
    for (const auto& [bytes, offset, rate] : cases) {
        const std::optional<Mp3Start> found = start(bytes);
        EXPECT_EQ(found.has_value(), rate.has_value()) << static_cast<int>(bytes[2]);
        if (found && rate) {
            EXPECT_EQ(found->offset, offset);
            EXPECT_EQ(found->bit_rate, *rate);
        }
    }

    // Tags are passed over, whatever they hold and however large they are.
    const std::array<u8, 4> frame{0xFF, 0xF3, 0x10, 0xC4};
    for (const std::size_t size : {std::size_t{14}, std::size_t{90000}, std::size_t{300000}}) {
        Bytes tagged = test::id3_tag(size);
        const Bytes second = test::id3_tag(50);
        tagged.insert(tagged.end(), second.begin(), second.end());
        tagged.insert(tagged.end(), frame.begin(), frame.end());
        const std::optional<Mp3Start> found = start(tagged);
        ASSERT_TRUE(found) << size;
        EXPECT_EQ(found->offset, size + 50);
        EXPECT_EQ(found->bit_rate, 8000u);
    }
    // A tag that claims more than the file holds, by a damaged size or a file cut short: the
    // frames are looked for from its start.
    Bytes damaged = test::id3_tag(10'000'000);
    damaged.resize(10);
    damaged.resize(3000); // what it really holds
    EXPECT_FALSE(start(damaged));
    damaged.insert(damaged.end(), frame.begin(), frame.end());
    const std::optional<Mp3Start> found = start(damaged);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, 3000u);
    EXPECT_EQ(mp3_estimated_sectors(16000 * 60, 128000), 60 * 75);
    // 40 GB at 8 kbit/s: three thousand million sectors, which no disc reaches.
    EXPECT_EQ(mp3_estimated_sectors(40'000'000'000, 8000), std::numeric_limits<s32>::max());
}

} // namespace
} // namespace kesh
