// MP3 files of a disc's audio tracks: their tags, first frame and length, and their sound.
#include "fuzz/fuzz_reader.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Mp3Files : public FuzzReader {
public:
    std::vector<Seed> seeds() const override {
        std::vector<Seed> seeds;
        for (NamedFile& track : mp3_tracks())
            seeds.push_back({std::move(track.name), std::move(track.data)});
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
