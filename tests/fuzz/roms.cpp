// Cartridge images, plain, SMD or 32X: each is opened as the program knows it by its contents, and
// then as a 32X game, as the 32X filter of the Open ROM dialog has it opened.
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
        for (const std::optional<SystemMode> mode :
             {std::optional<SystemMode>(), {SystemMode::sega32x}}) {
            // Closing the last game may have written battery RAM that this one would find.
            rom_free();
            std::filesystem::remove(path() / "game.srm");
            const Path file = write("game.bin", input);
            mode ? load_rom_as(file, *mode) : load_rom(file);
        }
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Roms>();
}

} // namespace kesh::test
