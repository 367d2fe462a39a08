#include "robustness/mutation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "base/byte_order.h"

namespace kesh::test {
namespace {

// Enough to pass every reader's main paths in CI.
constexpr u64 copies_in_ci = 25;

// A copy that takes longer than this has hung the reader, even under the sanitizers.
constexpr unsigned patience_seconds = 120;

u64 setting(const char* name, u64 fallback) {
    const char* const value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 0) : fallback;
}

using DirectoryImage = std::map<Path, Bytes>;

// Of the case's own files, only the names: logs grow with every round.
DirectoryImage directory_image(const Path& directory, const MutationCase& test_case) {
    DirectoryImage image;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const Path name = entry.path().lexically_relative(directory);
        if (!entry.is_regular_file())
            continue;
        const bool own = name == test_case.name || test_case.outputs.contains(name);
        image.emplace(name, own ? Bytes() : contents(entry.path()));
    }
    return image;
}

void expect_left_alone(const DirectoryImage& before, const DirectoryImage& after,
                       const MutationCase& test_case) {
    for (const auto& [name, data] : before) {
        if (name == test_case.name || test_case.outputs.contains(name))
            continue;
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == data) << name << " was changed";
    }
    for (const auto& [name, data] : after) {
        EXPECT_TRUE(before.contains(name) || name == test_case.name ||
                    test_case.outputs.contains(name))
            << name << " was made";
    }
}

} // namespace

u64 robustness_seed() {
    return setting("KESH_ROBUSTNESS_SEED", 1);
}

u64 robustness_rounds(u64 short_round) {
    return setting("KESH_ROBUSTNESS_ROUNDS", short_round);
}

Bytes Mutator::damage(ByteView good) {
    Bytes data(good.begin(), good.end());
    for (std::size_t count = 1 + below(4); count > 0; --count)
        damage_once(data);
    return data;
}

void Mutator::damage_once(Bytes& data) {
    if (data.empty()) {
        data.resize(1 + below(64), static_cast<u8>(random_()));
        return;
    }
    const std::size_t at = below(data.size());
    const std::size_t run = 1 + below(std::min<std::size_t>(data.size() - at, 1 + below(512)));
    switch (below(7)) {
    case 0: data[at] ^= 1 << below(8); break;
    case 1: {
        constexpr std::array<u8, 6> telling{0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
        data[at] = below(2) ? telling[below(telling.size())] : static_cast<u8>(random_());
        break;
    }
    case 2: data.resize(at); break;
    case 3: data.erase(data.begin() + at, data.begin() + at + run); break;
    case 4: {
        Bytes inserted(run);
        for (u8& byte : inserted)
            byte = static_cast<u8>(random_());
        data.insert(data.begin() + at, inserted.begin(), inserted.end());
        break;
    }
    case 5: {
        // Now and then many times over, for the lists and lines that grow without end.
        const Bytes copied(data.begin() + at, data.begin() + at + run);
        const std::size_t at_copy = below(data.size() + 1);
        for (std::size_t copies = below(8) == 0 ? 1 + below(200) : 1; copies > 0; --copies)
            data.insert(data.begin() + at_copy, copied.begin(), copied.end());
        break;
    }
    default: write_wild_number(data); break;
    }
}

// Counts and offsets that lead out of the file, or overflow what holds them: as binary fields, or
// in place of a decimal or hexadecimal number of a text.
void Mutator::write_wild_number(Bytes& data) {
    const std::size_t at = below(data.size());
    const auto digit = std::find_if(data.begin() + at, data.end(),
                                    [](u8 byte) { return (byte >= '0' && byte <= '9'); });
    if (digit != data.end() && below(2)) {
        constexpr std::array<std::string_view, 6> numbers{
            "4294967296", "-1", "99999999999999999999999", "2147483648", "FFFFFFFF", "-0"};
        const auto end =
            std::find_if(digit, data.end(), [](u8 byte) { return !std::isxdigit(byte); });
        const std::string_view number = numbers[below(numbers.size())];
        data.insert(data.erase(digit, end), number.begin(), number.end());
        return;
    }
    const u32 size = static_cast<u32>(data.size());
    const std::array<u32, 6> values{0xFFFFFFFF, 0x80000000, 0x7FFFFFFF,
                                    size + 1,   size * 2,   static_cast<u32>(random_())};
    const u32 value = values[below(values.size())];
    const std::size_t width = below(2) ? 2 : 4;
    if (at + width > data.size())
        return;
    const bool big = below(2);
    if (width == 2) {
        big ? store_be<u16>(&data[at], value) : store_le<u16>(&data[at], value);
    } else {
        big ? store_be<u32>(&data[at], value) : store_le<u32>(&data[at], value);
    }
}

void feed_damaged_copies(const ScratchDirectory& directory, const MutationCase& test_case) {
    std::cerr << "Damaged copies of " << test_case.name << " go to " << directory.path() << '\n';
    const u64 rounds = robustness_rounds(copies_in_ci);
    const u64 base_seed = robustness_seed();
    const u64 seed = base_seed ^ crc32_z(0, reinterpret_cast<const u8*>(test_case.name.data()),
                                         test_case.name.size());
    Mutator mutator(seed);
    u64 taken_copies = 0;
    for (u64 round = 0; round <= rounds; ++round) {
        // The good file first: a reader that refuses it would make every damaged copy pass.
        const Bytes copy = round == 0 ? Bytes(test_case.good.begin(), test_case.good.end())
                                      : mutator.damage(test_case.good);
        const DirectoryImage before = directory_image(directory.path(), test_case);
        const Path file = directory.write(test_case.name, copy);
        alarm(patience_seconds);
        const bool taken = test_case.read(file);
        alarm(0);
        taken_copies += round > 0 && taken;
        if (round == 0) {
            ASSERT_TRUE(taken) << "the good " << test_case.name << " is refused";
        }
        expect_left_alone(before, directory_image(directory.path(), test_case), test_case);
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "after damaged copy " << round
                          << " of KESH_ROBUSTNESS_SEED=" << base_seed;
            return;
        }
    }
    std::cerr << taken_copies << " of " << rounds << " damaged copies were taken\n";
}

} // namespace kesh::test
