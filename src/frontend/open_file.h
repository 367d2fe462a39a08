// Opening what the user names, drops or picks. Errors are left to the caller to report; one without
// a message means that the user has cancelled.
#pragma once

#include <span>
#include <string>

#include "base/file.h"

namespace kesh {

enum class FileType {
    unknown,
    movie,
    rom,
    state,
    battery_ram,
    backup_ram,
    gym,
    script,
    watch_list,
    config,
};

// By how the file begins, or else by its extension, as the name has it, without the dot.
FileType gui_file_type_of(std::string_view extension, const Path& path);

enum class FileOpener {
    user,         // who drops it
    command_line, // for whom a watch list returns what is wrong with it, as the others do, rather
                  // than show it in a box that nobody may be there to close
};

// Does with a file, or with a member of an archive, what its type calls for.
Status gui_open_file_by_type(std::string_view name, FileOpener opener = FileOpener::user);

// The name in the first of the directories that has such a file, or else in the first of all. An
// absolute name, and the member of an "archive|member", stay as they are.
std::string gui_find_relative_file(std::string_view name, std::span<const std::string> directories);
// Looks in the ROM directory, the program directory and then `directory`.
std::string gui_find_rom_relative_file(std::string_view directory, std::string_view name);

Status gui_open_rom(std::string_view name);
Status rom_open_dialog();

} // namespace kesh
