#include <thread>

#include "segacd/disc/mp3.h"
#include "segacd/disc/track_decoder.h"
#include "segacd/drive_rig.h"
#include "support/files.h"

namespace kesh {
namespace {

class Worker : public testing::Test {
protected:
    Worker() {
        for (const int track : {0, 1}) {
            const Path mp3 = folder_ / ("track" + std::to_string(track) + ".mp3");
            test::encode_mp3(mp3, test::sine_wave(4 + track, 44100, 2, 300 + 200 * track), 44100,
                             2);
            files_.push_back(mp3);
            expected_.push_back(decode(mp3));
        }
    }

    static Bytes decode(const Path& mp3) {
        const Bytes file = test::contents(mp3);
        Result<Mp3Decoder> decoder = Mp3Decoder::create();
        Bytes samples;
        EXPECT_TRUE(decoder->decode(file, samples));
        return samples;
    }

    // All of a track as the drive reads it, a sector at a time.
    static Bytes read_all(TrackDecoder& decoder, u32 track, std::size_t size) {
        Bytes all((size / cd_raw_sector_size + 3) * cd_raw_sector_size);
        for (std::size_t at = 0; at < all.size(); at += cd_raw_sector_size)
            decoder.read(track, at, std::span(all).subspan(at, cd_raw_sector_size), {});
        all.resize(size);
        return all;
    }

    test::ScratchDirectory folder_;
    std::vector<Path> files_;
    std::vector<Bytes> expected_;
};

TEST_F(Worker, ReadsWaitForTheSectorsThemselves) {
    TrackDecoder decoder(files_);
    EXPECT_FALSE(decoder.complete(1));
    CdSector sector{};
    int waits = 0;
    decoder.read(1, 100000, sector, {[&] { ++waits; }});
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(std::ranges::equal(sector, ByteView(expected_[1]).subspan(100000, sector.size())));
    EXPECT_TRUE(read_all(decoder, 1, expected_[1].size()) == expected_[1]);
    EXPECT_TRUE(decoder.complete(1));

    // Past the end, silence.
    decoder.read(1, expected_[1].size() + 10, sector, {});
    EXPECT_EQ(sector, CdSector{});
}

TEST_F(Worker, ATrackSetAsideIsCompletedWithoutAGap) {
    TrackDecoder decoder(files_);
    decoder.request(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CdSector sector{};
    decoder.read(1, 0, sector, {}); // interrupts track 0, wherever it has come to
    EXPECT_TRUE(read_all(decoder, 0, expected_[0].size()) == expected_[0]);
    EXPECT_TRUE(read_all(decoder, 1, expected_[1].size()) == expected_[1]);
}

TEST_F(Worker, ATrackSetAsideIsToldOfAgainAsItIsTakenUp) {
    // Until a request for track 1 finds track 0 still decoding; on the first try but for a machine
    // that runs the worker far faster than the test.
    for (int attempt = 0; attempt < 20; ++attempt) {
        TrackDecoder decoder(files_);
        CdSector sector{};
        decoder.read(0, 0, sector, {});
        decoder.read(1, 0, sector, {});
        // The worker has left track 0 for track 1, done or set aside until track 1 is.
        const bool set_aside = !decoder.complete(0);
        // In that order, so that reading track 0 sets nothing aside.
        read_all(decoder, 1, expected_[1].size());
        read_all(decoder, 0, expected_[0].size());
        std::vector<u32> told;
        while (const std::optional<u32> track = decoder.take_started())
            told.push_back(*track);
        if (set_aside) {
            EXPECT_EQ(told, (std::vector<u32>{0, 1, 0}));
            return;
        }
        EXPECT_EQ(told, (std::vector<u32>{0, 1}));
    }
    ADD_FAILURE() << "track 0 was done each time before track 1 was asked for";
}

TEST_F(Worker, PrefetchedTracksAreDecodedAlone) {
    TrackDecoder decoder(files_);
    decoder.prefetch({0, 1});
    // Decoding under the thread sanitizer on a busy machine can take some seconds.
    for (int wait = 0; wait < 6000 && !(decoder.complete(0) && decoder.complete(1)); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(decoder.complete(0));
    EXPECT_TRUE(decoder.complete(1));
    EXPECT_TRUE(read_all(decoder, 0, expected_[0].size()) == expected_[0]);
}

TEST_F(Worker, ATrackThatCantBeDecodedIsReportedOnce) {
    std::filesystem::remove(files_[1]);
    TrackDecoder decoder(files_);
    CdSector sector{};
    sector.fill(1);
    decoder.read(1, 0, sector, {});
    EXPECT_EQ(sector, CdSector{});
    const std::optional<std::string> failure = decoder.take_failure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("Track 02"), std::string::npos) << *failure;
    EXPECT_FALSE(decoder.take_failure());
}

TEST_F(Worker, StoppingInTheMiddleEnds) {
    auto decoder = std::make_unique<TrackDecoder>(files_);
    decoder->request(0);
    decoder->request(1);
    decoder.reset();
    SUCCEED();
}

} // namespace
} // namespace kesh
