/*
 * Takes the working directory as the program's, clears stale temporary files and installs the Sega
 * CD hooks.
 */
#include "media/media_hooks.h"

#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "media/game_system.h"

namespace kesh {

void media_init() {
    // On failure current_path returns an empty path instead of throwing.
    std::error_code ignored;
    gui_program_dir = std::filesystem::current_path(ignored);
    tempfile_cleanup_stale();
    game_segacd_install_hooks();
}

} // namespace kesh
