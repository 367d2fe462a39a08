// The two ways to write a patch code: XXXX-XXXX of the Game Genie, and the raw XXXXXX:YYYY.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace kesh {

// A word, and the address on the main bus that it is written to.
struct Patch {
    u32 address = 0;
    u16 value = 0;

    bool operator==(const Patch&) const = default;
};

// Work RAM's mirrors are folded onto its last.
u32 cheat_fold_address(u32 address);

std::optional<Patch> cheat_decode(std::string_view code);

// Supplies the dash or the colon of a code that is written without. It goes by the length alone,
// and gives nothing for one that no code has.
std::optional<std::string> cheat_normalise_code(std::string_view text);

} // namespace kesh
