// What libFuzzer calls. With KESH_FUZZ_SEEDS naming a directory, a target writes its seeds there
// and ends instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_reader.h"
#include "support/files.h"

namespace {

kesh::test::FuzzReader* reader = nullptr;

void write_seeds(const kesh::Path& directory) {
    std::filesystem::create_directories(directory);
    for (const kesh::test::FuzzReader::Seed& seed : reader->seeds()) {
        kesh::Result<kesh::File> file =
            kesh::File::open(directory / seed.name, kesh::File::Mode::create);
        if (!file || !file->append(seed.data)) {
            std::fprintf(stderr, "Cannot write the seed %s\n", seed.name.c_str());
            std::exit(1);
        }
    }
}

// libFuzzer would cut inputs, seeds among them, at 1 MiB, which a Sega CD state is past: unless
// told otherwise, inputs may be an eighth longer than the longest seed.
void allow_seed_lengths(int& argc, char**& argv) {
    static std::vector<char*> arguments(argv, argv + argc);
    for (const char* const argument : arguments) {
        if (std::string_view(argument).starts_with("-max_len="))
            return;
    }
    std::size_t longest = 0;
    for (const kesh::test::FuzzReader::Seed& seed : reader->seeds())
        longest = std::max(longest, seed.data.size());
    static std::string flag =
        "-max_len=" + std::to_string(std::max<std::size_t>(4096, longest + longest / 8));
    arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    reader = kesh::test::make_fuzz_reader().release();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(reader->folder(), ignored);
    });
    if (const char* const seeds = std::getenv("KESH_FUZZ_SEEDS")) {
        write_seeds(seeds);
        std::exit(0);
    }
    allow_seed_lengths(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    reader->read(kesh::ByteView(data, size));
    return 0;
}
