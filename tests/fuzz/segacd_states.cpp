// Sega CD states, loaded into the running test disc.
#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

// One good state serves as the seed and, as start.qst, as the point that the machine returns to
// before each input.
class SegaCdStates : public FuzzReader, ReaderRig {
public:
    // Members are initialised before this body runs, so good_ already holds the state here.
    SegaCdStates() { write("start.qst", good_); }

    std::vector<Seed> seeds() const override { return {{"game.qst", good_}}; }

    void read(ByteView input) override {
        require(state_load(path() / "start.qst"));
        load_state(write("game.qst", input));
    }

    const Path& folder() const override { return path(); }

private:
    const Bytes good_ = make_segacd_state();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<SegaCdStates>();
}

} // namespace kesh::test
