// RAM watch lists, loaded over the running demo.
#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

// The demo is opened and saved once as start.qst, and each read loads that state before the input,
// so that the list meets the same RAM every time, whatever the game ran through under the one
// before.
class WatchLists : public FuzzReader, ReaderRig {
public:
    WatchLists() {
        open_game("game.bin", demo);
        require(state_save(path() / "start.qst"));
    }

    std::vector<Seed> seeds() const override { return {{"game.wch", watch_list()}}; }

    void read(ByteView input) override {
        require(state_load(path() / "start.qst"));
        load_watches(write("game.wch", input));
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<WatchLists>();
}

} // namespace kesh::test
