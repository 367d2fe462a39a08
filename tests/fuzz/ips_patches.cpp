// IPS patches, applied to the demo as it opens.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

// The demo is written once, and each input replaces the patch beside it before the image is opened
// again, as patching happens on opening.
class IpsPatches : public FuzzReader, ReaderRig {
public:
    IpsPatches() { write("game.bin", demo); }

    std::vector<Seed> seeds() const override { return {{"game.ips", ips_patch()}}; }

    void read(ByteView input) override {
        // Closing comes before the removal, since it may write game.srm.
        rom_free();
        std::filesystem::remove(path() / "game.srm");
        write("game.ips", input);
        load_rom(path() / "game.bin");
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<IpsPatches>();
}

} // namespace kesh::test
