// Archives that hold a cartridge. The format is known by the contents, whatever the name.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Archives : public FuzzReader, ReaderRig {
public:
    Archives() {
        write("made/game.bin", demo);
        for (const std::string_view command :
             {"7z a -bso0 game.zip game.bin", "7z a -bso0 game.7z game.bin", "gzip -k game.bin"})
            run_tool("cd " + made_.string() + " && " + std::string(command));
    }

    std::vector<Seed> seeds() const override {
        return {{"game.zip", contents(made_ / "game.zip")},
                {"game.7z", contents(made_ / "game.7z")},
                {"game.bin.gz", contents(made_ / "game.bin.gz")}};
    }

    void read(ByteView input) override {
        rom_free();
        std::filesystem::remove(path() / "game.srm");
        load_rom(write("game.zip", input));
    }

    const Path& folder() const override { return path(); }

private:
    const Path made_ = path() / "made";
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Archives>();
}

} // namespace kesh::test
