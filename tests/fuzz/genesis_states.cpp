// Genesis states, with the movie input that they carry: loaded while the movie that they were saved
// in is open, read-only, where the input is compared, and then writable, where it is taken. A state
// saved without a movie, past the movie's end, leaves a gap in the writable one.
#include "fuzz/fuzz_reader.h"
#include "media/movie/movie.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class GenesisStates : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override {
        return {{"game.qst", good_}, {"without_input.qst", bare_}};
    }

    void read(ByteView input) override {
        for (const bool read_only : {true, false}) {
            // Opening the movie restarts the game; a writable one may take the state's input.
            movie_close();
            write("run.kmv", movie_);
            require(movie_play({.path = "run.kmv", .read_only = read_only}));
            load_state(write("game.qst", input));
        }
        movie_close();
    }

    const Path& folder() const override { return path(); }

private:
    const Bytes good_ = make_genesis_state();
    const Bytes movie_ = contents(path() / "run.kmv");
    const Bytes bare_ = make_bare_genesis_state(60);
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<GenesisStates>();
}

} // namespace kesh::test
