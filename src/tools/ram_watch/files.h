// The watch list and its files. These routines ask and tell the user themselves, and return whether
// they did what they are named for.
#pragma once

#include <array>
#include <string>

#include "base/types.h"

namespace kesh {

inline bool ramwatch_autoload = false;             // "AutoLoadWatches"
inline std::array<std::string, 5> ramwatch_recent; // "Recent Watch %d"; any of them can be empty

// The file that the list was loaded from or saved to, if any.
inline std::string ramwatch_file;

// Offers to save a changed list. False means that the user wants to keep it as it is.
bool ramwatch_ask_save();

// The same, and then empties it.
bool ramwatch_clear();

bool ramwatch_save();
bool ramwatch_save_as();

enum class WatchLoad {
    replace,
    append,
    replace_from_copy, // of a temporary file, which is neither saved to nor remembered
};

bool ramwatch_load(const std::string& name, WatchLoad how);
bool ramwatch_open_dialog(WatchLoad how);
bool ramwatch_open_recent(std::size_t slot);

} // namespace kesh
