// States of an add-on, loaded into the running game that the good state was saved in, each input
// from that good state.
#pragma once

#include "fuzz/fuzz_reader.h"
#include "media/state.h"
#include "support/readers.h"

namespace kesh::test {

class AddOnStates : public FuzzReader, ReaderRig {
public:
    // `make` starts the game and saves its good state.
    explicit AddOnStates(Bytes (ReaderRig::*make)()) : good_((this->*make)()) {
        write("start.qst", good_);
    }

    std::vector<Seed> seeds() const override { return {{"game.qst", good_}}; }

    void read(ByteView input) override {
        require(state_load(path() / "start.qst"));
        load_state(write("game.qst", input));
    }

    const Path& folder() const override { return path(); }

private:
    const Bytes good_;
};

} // namespace kesh::test
