// Language files, with every language of one chosen in turn over the running demo.
#include "base/language.h"
#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class LanguageFiles : public FuzzReader, ReaderRig {
public:
    LanguageFiles() {
        open_game("game.bin", demo);
        require(state_save(path() / "start.qst"));
    }

    std::vector<Seed> seeds() const override {
        return {{"language.dat", Bytes(language_file().begin(), language_file().end())}};
    }

    void read(ByteView input) override {
        require(state_load(path() / "start.qst"));
        switch_languages(write("language.dat", input));
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<LanguageFiles>();
}

} // namespace kesh::test
