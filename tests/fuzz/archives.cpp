// Archives that hold a cartridge. The format is known by the contents, whatever the name.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Archives : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override {
        std::vector<Seed> seeds;
        for (const Archive& archive : archives_)
            seeds.push_back({archive.name, archive.data});
        return seeds;
    }

    void read(ByteView input) override {
        rom_free();
        std::filesystem::remove(path() / "game.srm");
        load_rom(write("game.zip", input));
    }

    const Path& folder() const override { return path(); }

private:
    const std::vector<Archive> archives_ = make_archives();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Archives>();
}

} // namespace kesh::test
