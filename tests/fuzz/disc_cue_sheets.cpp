// CUE sheets of a disc, which the drive then reads all over.
#include "fuzz/fuzz_reader.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class DiscCueSheets : public FuzzReader {
public:
    std::vector<Seed> seeds() const override {
        return {{"game.cue", Bytes(sheet_.begin(), sheet_.end())}};
    }

    void read(ByteView input) override {
        reset_drive();
        open_disc(folder_.write("game.cue", input));
    }

    const Path& folder() const override { return folder_.path(); }

private:
    ScratchDirectory folder_;
    const std::string_view sheet_ = write_disc_tracks(folder_);
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<DiscCueSheets>();
}

} // namespace kesh::test
