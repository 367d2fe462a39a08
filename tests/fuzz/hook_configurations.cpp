// The hook configuration that RAM logging reads, over the running demo.
#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

// The demo is opened and saved once as start.qst. Each read first loads that state, then writes
// the input where log_hooks looks for its configuration, so that what the game did under one input
// is undone before the next.
class HookConfigurations : public FuzzReader, ReaderRig {
public:
    HookConfigurations() {
        open_game("game.bin", demo);
        require(state_save(path() / "start.qst"));
    }

    std::vector<Seed> seeds() const override {
        return {{"hook_log.txt", Bytes(hook_configuration().begin(), hook_configuration().end())}};
    }

    void read(ByteView input) override {
        require(state_load(path() / "start.qst"));
        write("Logs/hook_log.txt", input);
        log_hooks();
    }

    const Path& folder() const override { return path(); }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<HookConfigurations>();
}

} // namespace kesh::test
