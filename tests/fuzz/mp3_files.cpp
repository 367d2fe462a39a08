// MP3 files of a disc's audio tracks: their tags, first frame and length, and their sound.
#include <algorithm>

#include "fuzz/fuzz_reader.h"
#include "support/id3.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Mp3Files : public FuzzReader {
public:
    // Also a tag whose size, damaged, runs past the end of the file, before the audio.
    std::vector<Seed> seeds() const override {
        std::vector<Seed> seeds;
        for (NamedFile& track : mp3_tracks())
            seeds.push_back({std::move(track.name), std::move(track.data)});
        Bytes damaged = id3_tag(200);
        std::fill(&damaged[6], &damaged[10], 0x7F);
        const Bytes audio = contents(test_disc("track03.mp3"));
        damaged.insert(damaged.end(), audio.begin(), audio.end());
        seeds.push_back({"long_tag.mp3", std::move(damaged)});
        return seeds;
    }

    void read(ByteView input) override { read_mp3(folder_.write("track.mp3", input)); }

    const Path& folder() const override { return folder_.path(); }

private:
    ScratchDirectory folder_;
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Mp3Files>();
}

} // namespace kesh::test
