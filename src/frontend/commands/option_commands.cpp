// The configuration, the Sega CD's drive, the language and the manual.
#include "base/language.h"
#include "frontend/commands/command_table.h"
#include "frontend/config/config.h"
#include "frontend/main_window.h"
#include "frontend/manual.h"
#include "machine/sram.h"
#include "segacd/disc/real_drive.h"

namespace kesh {

namespace {

constexpr std::string_view manual_pages[] = {
    "helpfilemenu.html",  "helpgraphicsmenu.html", "helpcpumenu.html",
    "helpsoundmenu.html", "helpoptionmenu.html",   "helpnetplay.html",
    "helpmegacd.html",    "helpfaq.html",          "helpkeys.html",
};

// Only a drive that was found can be chosen.
void select_cd_drive(int index) {
    if (static_cast<std::size_t>(index) < real_drive_names().size())
        real_drive_selected = index;
}

void select_language(int index) {
    gui_language = index;
    main_window().translate_menu_bar();
}

} // namespace

Commands option_commands() {
    using enum CommandId;
    return {
        {save_config, [] { return config_write(config_path()); }},
        {save_config_as, config_save_as_dialog, leaves_full_screen},
        {load_config, config_load_dialog, refused_in_netplay | leaves_full_screen},
        {toggle_sram, command_flip(sram_enabled)},
        {{cd_drive_first, cd_drive_last}, select_cd_drive},
        {{language_first, language_last}, select_language},
        {help, gui_open_help},
        {{manual_page_first, manual_page_last},
         [](int page) { return gui_open_manual(manual_pages[page]); }},
    };
}

} // namespace kesh
