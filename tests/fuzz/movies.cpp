// Movies of the demo, played read-only and then writable.
#include "fuzz/fuzz_reader.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Movies : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override { return {{"run.kmv", good_}}; }

    // Playing restarts the game. A writable movie may change its file, which is written anew.
    void read(ByteView input) override {
        for (const bool read_only : {true, false})
            play_movie(write("run.kmv", input), read_only);
    }

    const Path& folder() const override { return path(); }

private:
    const Bytes good_ = make_movie();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Movies>();
}

} // namespace kesh::test
