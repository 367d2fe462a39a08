// Patch lists of the demo, every code made active and then taken away.
#include "fuzz/fuzz_reader.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class PatchLists : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override {
        return {{"game.pat", Bytes(patch_list().begin(), patch_list().end())}};
    }

    // The codes may reach the cartridge, which is opened anew each time.
    void read(ByteView input) override {
        open_game("game.bin", demo);
        write("game.pat", input);
        apply_patch_list();
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<PatchLists>();
}

} // namespace kesh::test
