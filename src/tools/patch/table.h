// The running game's patch codes, which are written before every frame and after every write on the
// bus that comes near them, and the .pat file that keeps them.
//
// The file has a line for each code: the code, a tab or blanks, its name, and CR LF. Which codes
// are active is not kept, so that every game starts with none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/types.h"

namespace kesh {

struct PatchCode {
    std::string code;
    std::string name;
    bool active = false;

    bool operator==(const PatchCode&) const = default;
};

constexpr std::size_t cheat_capacity = 256;
constexpr std::size_t cheat_name_limit = 239;

const std::vector<PatchCode>& patch_codes();

// A code as the user has typed it: nothing, unless it has the length of one.
std::optional<PatchCode> cheat_typed_code(std::string_view code, std::string_view name);

// Puts back what the codes have replaced in a Genesis cartridge. The next frame patches it again.
void cheat_restore_rom();

// Replaces the table. A code that can't be decoded stays in it, but is never written.
void cheat_set_codes(std::vector<PatchCode> codes);

void cheat_apply_all();
void cheat_reapply_range(u32 address, u32 size);

// The file is written only when codes have been added or removed, and never for an empty table. Its
// lines that hold no code are kept.
void cheat_load_pat();
Status cheat_save_pat();

} // namespace kesh
