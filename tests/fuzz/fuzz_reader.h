// A fuzz target of one of the readers of the user's files. Each input is read as the program reads
// such a file, from the same machine every time, so that a finding reproduces from its file alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/file.h"

namespace kesh::test {

class FuzzReader {
public:
    virtual ~FuzzReader() = default;

    struct Seed {
        std::string name;
        Bytes data;
    };
    // The good files that the corpus starts from, as the program's own tests make them.
    virtual std::vector<Seed> seeds() const = 0;

    // Puts the machine back as it was made, and reads the input as the file.
    virtual void read(ByteView input) = 0;

    // Where the files are made, which is removed when the fuzzer ends. Nothing else is taken down
    // then: Qt may have ended before.
    virtual const Path& folder() const = 0;
};

// Each target's own, made once when the fuzzer starts.
std::unique_ptr<FuzzReader> make_fuzz_reader();

} // namespace kesh::test
