// Archives that hold a cartridge. The format is known by the contents, whatever the name.
#include "fuzz/fuzz_reader.h"
#include "media/game.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Archives : public FuzzReader, ReaderRig {
public:
    Archives() {
        made_.write("game.bin", demo);
        for (const std::string_view command :
             {"7z a -bso0 game.zip game.bin", "7z a -bso0 game.7z game.bin", "gzip -k game.bin"})
            run_tool("cd " + made_.path().string() + " && " + std::string(command));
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

private:
    ScratchDirectory made_;
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Archives>();
}

} // namespace kesh::test
