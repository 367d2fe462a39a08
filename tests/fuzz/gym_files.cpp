// GYM files, played with the sound on and no game.
#include "fuzz/fuzz_reader.h"
#include "platform/audio/sound_output.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class GymFiles : public FuzzReader, ReaderRig {
public:
    std::vector<Seed> seeds() const override { return {{"game.gym", good_}}; }

    void read(ByteView input) override {
        // The fake keeps every sample that it was given, which would fill the memory.
        host.audio.written.clear();
        play_gym(write("game.gym", input));
    }

    const Path& folder() const override { return path(); }

private:
    Override<bool> enabled_{sound_enabled, true};
    const Bytes good_ = make_gym();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<GymFiles>();
}

} // namespace kesh::test
