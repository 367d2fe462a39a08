// Cartridge images, plain, SMD or 32X: each is known by its contents, as the program knows it.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Roms : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override {
        return {{"plain.bin", demo},
                {"smd.bin", interleaved(demo)},
                {"32x.bin", fixture("32x_test.bin")}};
    }

    void read(ByteView input) override {
        // Closing the last game may have written battery RAM that this one would find.
        rom_free();
        std::filesystem::remove(path() / "game.srm");
        load_rom(write("game.bin", input));
    }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Roms>();
}

} // namespace kesh::test
