/*
 * Turns settings and names from the user into full paths by way of program_path, and puts together
 * or takes apart the names around them.
 */
#include "media/directories.h"

#include "base/path.h"
#include "media/archive/archive.h"

namespace kesh {

Path program_path(std::string_view name) {
    if (name.starts_with('\\'))
        return path_resolve(name);
    // Repeated prefixes go too: ".\./roms" becomes "roms".
    while (name.starts_with("./") || name.starts_with(".\\"))
        name.remove_prefix(2);
    const Path joined = gui_program_dir / name;
    return joined.empty() ? "." : path_resolve(joined.native());
}

std::string program_file_name(std::string_view name) {
    const std::string_view file = name.substr(0, archive_outer_size(name, program_path));
    return program_path(file).string().append(name.substr(file.size()));
}

std::string game_file_name(std::string_view directory, std::string_view suffix) {
    std::string name(directory);
    // A directory that ends in a separator has no file name and gets no second separator.
    if (!path_file_name(directory).empty())
        name += '/';
    return name.append(rom_game_name).append(suffix);
}

Path game_file_path(std::string_view directory, std::string_view suffix) {
    return program_path(game_file_name(directory, suffix));
}

std::string_view member_file_name(std::string_view name) {
    // Without a separator, npos + 1 wraps to 0 and the whole name stays.
    return name.substr(name.find_last_of("/\\|") + 1);
}

} // namespace kesh
