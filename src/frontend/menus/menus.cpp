/*
 * Describes the menu bar and the right-click menus. The bar is a table of texts and functions, so
 * a drop-down is described only when its function is called. What is greyed, marked or dropped
 * follows from globals read at that moment: a returned menu is a snapshot and has to be asked for
 * again to show a change.
 */
#include "frontend/menus/menus.h"

#include "base/language.h"
#include "frontend/script/script_windows.h"
#include "machine/cartridge.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/frames/pacing.h"

namespace kesh {

namespace {

using enum CommandId;

constexpr TopMenu top_menus[] = {
    {"&File", menu_file},   {"&Graphics", menu_graphics}, {"&CPU", menu_cpu},
    {"&Sound", menu_sound}, {"&Tools", menu_tools},       {"&Options", menu_options},
    {"&Help", menu_help},
};

Menu idle_context_menu() {
    return {
        menu_item("&Load Last ROM", recent_rom_first).grey(rom_recent_list[0].empty()),
        menu_item("&Open ROM...", open_rom),
        menu_window_size(),
    };
}

// Open Movie is listed twice under opposite conditions. Without a movie it stands among the movie
// items, with one it moves down beside Open ROM, so just one of the two passes its condition.
Menu game_context_menu() {
    const bool movie = movie_main.is_open();
    return {
        menu_item("&Watch Movie From Beginning", watch_from_beginning).only_if(movie),
        menu_item("&Resume Record from Now", resume_recording).only_if(movie),
        menu_item("&Stop Movie", stop_movie).only_if(movie),
        menu_item("&Load Last Movie", recent_movie_first)
            .grey(movie_recent_list[0].empty())
            .only_if(!movie),
        menu_item("&Open Movie...", play_movie).only_if(!movie),
        menu_item("Record &New Movie...", record_movie)
            .mark(movie_main.status == MovieStatus::recording),
        menu_separator(),
        menu_item("&Open ROM...", open_rom),
        menu_item("&Open Movie...", play_movie).only_if(movie),
        menu_separator(),
        menu_item("&Load Last Lua", recent_script_first).grey(script_recent_files[0].empty()),
        menu_item("&Open Lua...", new_script_window),
        menu_separator(),
        menu_item(video_paused ? "&Unpause Emulation" : "&Pause Emulation", pause),
        menu_window_size(),
        menu_item("&Hard Reset", hard_reset),
        menu_avi_dump(),
    };
}

} // namespace

// The span points into a constant with static storage, so callers may keep it.
std::span<const TopMenu> menu_bar() {
    return top_menus;
}

Menu menu_main() {
    Menu menu;
    for (const TopMenu& top : top_menus)
        menu.push_back(menu_submenu(top.text, top.items()));
    return menu;
}

Menu gui_context_menu() {
    return rom_loaded ? game_context_menu() : idle_context_menu();
}

void menu_load_languages() {
    gui_load_language_list(program_path("language.dat"));
}

} // namespace kesh
