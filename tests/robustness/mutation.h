// Damaged copies of good files, fed to the readers that the user's files go through. Each copy is
// made from a seed, so a fault that shows once shows again.
#pragma once

#include <functional>
#include <random>
#include <set>
#include <string_view>

#include "support/files.h"

namespace kesh::test {

// KESH_ROBUSTNESS_SEED, or 1.
u64 robustness_seed();

// A short round of `short_round` for CI, unless KESH_ROBUSTNESS_ROUNDS asks for a long one.
u64 robustness_rounds(u64 short_round);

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
};

// Feeds the reader the good file and then the damaged copies, each under the same name. Neither may
// crash or hang, and each must leave every other file of the directory as it was.
//
// The directory is named first, so that the copy that brought a crash can be found there.
void feed_damaged_copies(const ScratchDirectory& directory, const MutationCase& test_case);

} // namespace kesh::test
