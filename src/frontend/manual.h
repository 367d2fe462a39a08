// The manual and the notes on games, which outside programs show.
#pragma once

#include <string>

#include "base/result.h"

namespace kesh {

inline std::string gui_manual_path = "manual.exe";     // "Kesh manual path": a program
inline std::string gui_game_help_path = "Quorvan.chm"; // "Quorvan path": a document

bool gui_manual_exists();
// Starts the manual program with a page, such as "index.html", as its argument.
Status gui_open_manual(std::string_view page);

// The Help key: the notes on the Genesis game that runs, or the manual while none does.
Status gui_open_help();

} // namespace kesh
