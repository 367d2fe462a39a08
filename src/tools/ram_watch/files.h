// The watch list and its files. These routines ask and tell the user themselves, but for the
// unattended load, which leaves the telling to its caller; all return whether they did what they
// are named for.
#pragma once

#include <array>
#include <string>

#include "base/result.h"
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

// What is wrong with the file is told in a box: after "Error opening file." and the reason when it
// can't be read at all, or as a warning of the watches that couldn't be, which are left out.
bool ramwatch_load(const std::string& name, WatchLoad how);
// The same for a load that nobody may be watching: what kept the list from loading is returned
// rather than shown, and so is the warning, with `warning` set, once the rest is loaded. It still
// asks whether to save a changed list, and warns of one for another machine.
Status ramwatch_load_unattended(const std::string& name, WatchLoad how);
bool ramwatch_open_dialog(WatchLoad how);
bool ramwatch_open_recent(std::size_t slot);

} // namespace kesh
