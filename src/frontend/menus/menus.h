// Kesh's menus. Each routine describes one as it should be now.
#pragma once

#include <span>

#include "frontend/menus/menu.h"

namespace kesh {

struct TopMenu {
    std::string_view text;
    Menu (*items)();
};

std::span<const TopMenu> menu_bar();
// The whole bar as one menu, for a right click in full screen.
Menu menu_main();
// For a right click in a window.
Menu gui_context_menu();

// Reads language.dat anew, so that translators see their changes at once.
void menu_load_languages();

Menu menu_file();
Menu menu_graphics();
Menu menu_cpu();
Menu menu_sound();
Menu menu_tools();
Menu menu_options();
Menu menu_help();

// Items that both the bar and the context menu have.
MenuItem menu_window_size();
MenuItem menu_avi_dump();

} // namespace kesh
