// CUE sheets of a Sega CD game, opened on the test BIOS with the test disc's tracks beside them.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class GameCueSheets : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override { return {{"game.cue", good_}}; }

    void read(ByteView input) override {
        // The backup RAM is kept under the disc's name when the game closes.
        rom_free();
        std::filesystem::remove(path() / "KESH TEST DISC.brm");
        load_rom(write("game.cue", input));
    }

    const Path& folder() const override { return path(); }

private:
    const Bytes good_ = make_game_disc();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<GameCueSheets>();
}

} // namespace kesh::test
