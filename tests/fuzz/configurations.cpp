// Kesh.cfg, and any configuration file that the user loads, in the whole program with the demo
// running. Each input is loaded over the good file, so that it starts from the same settings.
#include "frontend/application_test.h"
#include "frontend/config/config.h"
#include "fuzz/fuzz_reader.h"

namespace kesh::test {
namespace {

class Configurations : public FuzzReader, ApplicationRig {
public:
    Configurations() {
        open_demo();
        require_written(config_write(directory / "good.cfg"));
        decline_questions();
    }

    std::vector<Seed> seeds() const override {
        return {{"good.cfg", contents(directory / "good.cfg")}};
    }

    void read(ByteView input) override {
        forget_unconfigured();
        static_cast<void>(config_load(directory / "good.cfg", "good.cfg"));
        static_cast<void>(config_load(directory.write("other.cfg", input), "other.cfg"));
        advance(3);
    }

    const Path& folder() const override { return directory.path(); }

private:
    static void require_written(const Status& status) {
        if (!status)
            throw std::runtime_error(status.error().message);
    }
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<Configurations>();
}

} // namespace kesh::test
