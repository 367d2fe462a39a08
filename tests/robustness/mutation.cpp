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
#include "base/record.h"

namespace kesh::test {
namespace {

// Enough to pass every reader's main paths in CI.
constexpr u64 copies_in_ci = 25;

// A copy that takes longer than this has hung the reader, even under the sanitizers.
constexpr unsigned patience_seconds = 120;

// Each field of a record is damaged in one copy of every five, each time with the next of the
// values that the check takes, the farthest first: the short round gives each field five of them. A
// text's fields, which have no check, are damaged one at a time.
constexpr std::size_t field_turns = 5;

std::vector<StoredField>* fields_being_read = nullptr;
const u8* file_being_read = nullptr;
std::size_t size_being_read = 0;

void note_field(const u8* field, std::size_t width) {
    if (field < file_being_read || field + width > file_being_read + size_being_read)
        return;
    fields_being_read->push_back({static_cast<std::size_t>(field - file_being_read), width});
}

u64 field_value(ByteView file, StoredField field) {
    u64 value = 0;
    for (std::size_t index = field.width; index-- > 0;)
        value = value << 8 | file[field.offset + index];
    return value;
}

Bytes little_endian(u64 value, std::size_t width) {
    Bytes bytes(width);
    for (u8& byte : bytes) {
        byte = static_cast<u8>(value);
        value >>= 8;
    }
    return bytes;
}

// The ends of the field's width and of its signed range, large powers of two and the neighbours of
// its value, the farthest from that value first.
std::vector<Bytes> number_edges(ByteView file, StoredField field) {
    const u64 mask = field.width >= 8 ? ~u64{0} : (u64{1} << 8 * field.width) - 1;
    const u64 value = field_value(file, field);
    const u64 sign = (mask >> 1) + 1;
    std::vector<u64> values{0, 1, mask, sign - 1, sign, value + 1, value - 1};
    for (const int bit : {8, 16, 20, 24, 31})
        values.push_back(u64{1} << bit);
    const auto distance = [&](u64 other) { return other > value ? other - value : value - other; };
    std::vector<u64> edges;
    for (u64 edge : values) {
        edge &= mask;
        if (edge != value && std::ranges::find(edges, edge) == edges.end())
            edges.push_back(edge);
    }
    std::ranges::stable_sort(edges, std::greater(), distance);
    std::vector<Bytes> bytes;
    for (const u64 edge : edges)
        bytes.push_back(little_endian(edge, field.width));
    return bytes;
}

// A word or number of a text at its ends, and with what would end it inside.
std::vector<Bytes> text_edges(ByteView file, StoredField field) {
    const Bytes word(file.begin() + field.offset, file.begin() + field.offset + field.width);
    const auto with_inside = [&](u8 inside) {
        Bytes changed = word;
        changed.insert(changed.begin() + 1, inside);
        return changed;
    };
    const auto text = [](std::string_view characters) {
        return Bytes(characters.begin(), characters.end());
    };
    std::vector<Bytes> edges{
        with_inside(0), Bytes(word.size(), 'F'), Bytes(word.size(), '0'), with_inside('\t'),
        text("-1"),     text("4294967296")};
    std::erase(edges, word);
    return edges;
}

void replace(Bytes& data, StoredField field, ByteView with) {
    data.erase(data.begin() + field.offset, data.begin() + field.offset + field.width);
    data.insert(data.begin() + field.offset, with.begin(), with.end());
}

// For each field, the values that the check takes, or all of them when there is no check.
std::vector<std::vector<Bytes>> edges_taken(const MutationCase& test_case) {
    std::vector<std::vector<Bytes>> taken;
    Bytes data(test_case.good.begin(), test_case.good.end());
    for (const StoredField& field : test_case.fields) {
        std::vector<Bytes> edges = test_case.text ? text_edges(test_case.good, field)
                                                  : number_edges(test_case.good, field);
        if (test_case.check) {
            std::erase_if(edges, [&](const Bytes& edge) {
                std::ranges::copy(edge, data.begin() + field.offset);
                const bool refused = !test_case.check(data);
                std::copy_n(test_case.good.begin() + field.offset, field.width,
                            data.begin() + field.offset);
                return refused;
            });
        }
        taken.push_back(std::move(edges));
    }
    return taken;
}

// The fields of this copy's turn, each with the value of this round, as long as the check takes
// them together. From the last field to the first, so that a text's places stay where they were.
Bytes edge_copy(const MutationCase& test_case, const std::vector<std::vector<Bytes>>& taken,
                u64 copy) {
    Bytes data(test_case.good.begin(), test_case.good.end());
    const std::size_t turns = test_case.text
                                  ? test_case.fields.size()
                                  : std::min<std::size_t>(field_turns, test_case.fields.size());
    for (std::size_t index = test_case.fields.size(); index-- > 0;) {
        if (index % turns != copy % turns || taken[index].empty())
            continue;
        const StoredField field = test_case.fields[index];
        const Bytes& edge = taken[index][copy / turns % taken[index].size()];
        const Bytes before(data.begin() + field.offset, data.begin() + field.offset + field.width);
        replace(data, field, edge);
        if (test_case.check && !test_case.check(data))
            replace(data, {field.offset, edge.size()}, before);
    }
    return data;
}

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

std::vector<StoredField> stored_fields(ByteView file, const std::function<void(ByteView)>& read) {
    std::vector<StoredField> fields;
    fields_being_read = &fields;
    file_being_read = file.data();
    size_being_read = file.size();
    record_field_listener = note_field;
    read(file);
    record_field_listener = nullptr;
    std::ranges::sort(fields, {}, &StoredField::offset);
    const auto [first, last] = std::ranges::unique(fields);
    fields.erase(first, last);
    // A field read as parts of another counts once, in its widest reading.
    const std::vector<StoredField> all = fields;
    std::erase_if(fields, [&](const StoredField& field) {
        return std::ranges::any_of(all, [&](const StoredField& other) {
            return other.width > field.width && other.offset <= field.offset &&
                   field.offset + field.width <= other.offset + other.width;
        });
    });
    return fields;
}

std::vector<StoredField> text_fields(ByteView file) {
    std::vector<StoredField> fields;
    for (std::size_t at = 0; at < file.size();) {
        if (!std::isalnum(file[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < file.size() && std::isalnum(file[at]))
            ++at;
        fields.push_back({start, at - start});
    }
    return fields;
}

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
    const std::vector<std::vector<Bytes>> edges = edges_taken(test_case);
    const u64 edge_rounds = test_case.fields.empty() ? 0 : rounds;
    u64 taken_copies = 0;
    for (u64 round = 0; round <= rounds + edge_rounds; ++round) {
        // The good file first: a reader that refuses it would make every damaged copy pass.
        const Bytes copy = round == 0        ? Bytes(test_case.good.begin(), test_case.good.end())
                           : round <= rounds ? mutator.damage(test_case.good)
                                             : edge_copy(test_case, edges, round - rounds - 1);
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
    std::cerr << taken_copies << " of " << rounds + edge_rounds << " damaged copies were taken\n";
}

} // namespace kesh::test
