// What scripts keep in files: the data beside a state, and their persisted globals. Each input is
// read as both.
#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class ScriptDataFiles : public FuzzReader, ReaderRig {
public:
    ScriptDataFiles() { require(state_save(path() / "start.qst")); }

    std::vector<Seed> seeds() const override {
        std::vector<Seed> seeds;
        for (const ScriptData& file : files_)
            seeds.push_back({file.name, contents(path() / file.name)});
        return seeds;
    }

    void read(ByteView input) override {
        for (const ScriptData& file : files_) {
            require(state_load(path() / "start.qst"));
            write(file.name, input);
            read_script_data(file.script);
        }
    }

    const Path& folder() const override { return path(); }

private:
    const std::vector<ScriptData> files_ = make_script_data();
};

} // namespace

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<ScriptDataFiles>();
}

} // namespace kesh::test
