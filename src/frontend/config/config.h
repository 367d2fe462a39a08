// The configuration file. Reading it applies it; writing it keeps whatever else the file holds.
#pragma once

#include "base/file.h"

namespace kesh {

constexpr std::string_view config_splice_section = "Splice";

// "Priority", of the main thread: 0 low, 1 normal, and 2, 3 and 5 ever higher.
inline int gui_priority = 1;

// Kesh.cfg in the program directory.
Path config_path();

// Reads that file. Without it, and after an error, every setting has its default.
Status config_read_at_start();
// Reads a file that the user has picked, and announces it as `name`. An error changes nothing.
Status config_load(const Path& path, std::string_view name);
// If the settings hold an unfinished input splice, asks what is to become of it.
void gui_offer_splice_recovery();

Status config_write(const Path& path);
// Brings one section of Kesh.cfg up to date at once, or just one key of it.
Status config_write_section(std::string_view section, std::string_view key = {});

Status config_load_dialog();
Status config_save_as_dialog();

} // namespace kesh
