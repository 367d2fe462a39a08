// Damaged copies of good files, fed to the readers that the user's files go through. Each copy is
// made from a seed, so a fault that shows once shows again.
#pragma once

#include <functional>
#include <random>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace kesh::test {

// KESH_ROBUSTNESS_SEED, or 1.
u64 robustness_seed();

// A short round of `short_round` for CI, unless KESH_ROBUSTNESS_ROUNDS asks for a long one.
u64 robustness_rounds(u64 short_round);

// A number of a stored record: where it lies in the file, and how many bytes it has.
struct StoredField {
    std::size_t offset;
    std::size_t width;
    bool operator==(const StoredField&) const = default;
};

// The numbers that `read` takes from `file` through the record descriptions, once each and in the
// file's order. `read` must read from the bytes that it is given, not from a copy.
std::vector<StoredField> stored_fields(ByteView file, const std::function<void(ByteView)>& read);

// The words and numbers of a text: its runs of letters and digits.
std::vector<StoredField> text_fields(ByteView file);

// The same seed gives the same copies.
class Mutator {
public:
    explicit Mutator(u64 seed) : random_(seed) {}

    // One to four kinds of damage: bit flips, changed bytes, cuts, insertions, runs that are
    // repeated, and lengths or numbers that are far too large.
    Bytes damage(ByteView good);

private:
    std::size_t below(std::size_t limit) { return limit == 0 ? 0 : random_() % limit; }
    void damage_once(Bytes& data);
    void write_wild_number(Bytes& data);

    std::mt19937_64 random_;
};

// What a case does with the file that it is given: true if the reader took it, after running a few
// frames with it.
using ReadFile = std::function<bool(const Path& file)>;

struct MutationCase {
    std::string_view name; // of the file, within the directory
    ByteView good;         // which the reader must take
    ReadFile read;
    std::set<Path> outputs = {}; // files that reading may make, within the directory

    // The numbers of the stored records, and the reader's check of a file in memory, which takes
    // a copy or refuses it without changing anything. Fields of a text are given no check.
    std::vector<StoredField> fields = {};
    std::function<bool(ByteView)> check = {};
    bool text = false;
};

// Feeds the reader the good file and then the damaged copies, each under the same name. Neither may
// crash or hang, and each must leave every other file of the directory as it was.
//
// With fields, every edge value of every field goes through the check first. Those that it takes
// are the ones that the emulation will trust, so the copies that are then read and run hold one of
// them each, as far from the good value as the check let it be.
//
// The directory is named first, so that the copy that brought a crash can be found there.
void feed_damaged_copies(const ScratchDirectory& directory, const MutationCase& test_case);

} // namespace kesh::test
