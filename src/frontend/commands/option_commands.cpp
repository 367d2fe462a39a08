// The configuration, the Sega CD's drive and RAM cartridge, the language and the manual.
#include "base/language.h"
#include "base/text.h"
#include "frontend/commands/command_table.h"
#include "frontend/config/config.h"
#include "frontend/main_window.h"
#include "frontend/manual.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "media/backup_ram.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"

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

// The running game's backup RAM goes to its file with the cartridge that it had, and comes back
// with the new one.
void gui_set_ram_cart(int size) {
    if (size == segacd_ram_cart_size)
        return;
    const bool running = system_segacd_started();
    if (running)
        bram_save();
    segacd_ram_cart_size = size;
    gui_announce(size == segacd_no_ram_cart
                     ? "SegaCD SRAM cart removed"
                     : text_format("SegaCD SRAM cart plugged (%d Kb)", 8 << size));
    if (running)
        bram_load();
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
        {ram_cart_none, [] { gui_set_ram_cart(segacd_no_ram_cart); }},
        {{ram_cart_first, ram_cart_last}, gui_set_ram_cart},
        {{language_first, language_last}, select_language},
        {help, gui_open_help},
        {{manual_page_first, manual_page_last},
         [](int page) { return gui_open_manual(manual_pages[page]); }},
    };
}

} // namespace kesh
