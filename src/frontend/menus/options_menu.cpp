// The Options and Help menus.
#include "base/language.h"
#include "frontend/manual.h"
#include "frontend/menus/menus.h"
#include "machine/cartridge.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"

namespace kesh {

namespace {

using enum CommandId;

// In a larger one the battery RAM hides a part of the ROM, and the game switches it itself.
constexpr u32 largest_rom_beside_sram = 2 * 1024 * 1024;

// The index is both the command's offset from language_first and the number compared with
// gui_language. It therefore has to advance for every name, even for one that gets no item.
void add_languages(Menu& menu) {
    for (int index = 0; const std::string& name : gui_language_list()) {
        const CommandId command = command_at(language_first, index);
        // A list longer than the range of language commands is cut here, so that no item carries
        // an id beyond language_last.
        if (command <= language_last)
            menu.push_back(menu_untranslated(name, command).mark(index == gui_language));
        ++index;
    }
}

Menu cd_drive_menu() {
    const std::vector<std::string> names = real_drive_names();
    // The greyed item keeps the submenu from being empty: add_items in the menu widget takes an
    // item without entries for a plain action.
    if (names.empty())
        return {menu_item("No Drive Detected", "No drive detected", CommandId::none).grey(true)};
    Menu menu;
    for (int index = 0; const std::string& name : names) {
        const CommandId command = command_at(cd_drive_first, index);
        if (command <= cd_drive_last)
            menu.push_back(menu_untranslated(menu_literal_text(name), command)
                               .mark(index == real_drive_selected));
        ++index;
    }
    return menu;
}

// A size is stored as an exponent: 0 is 8 << 0 = 8 Kb and 3 is 8 << 3 = 64 Kb. The largest size is
// included. "None" is a value of its own, not size 0.
Menu ram_cart_menu() {
    Menu menu{
        menu_item("&None", "None", ram_cart_none).mark(segacd_ram_cart_size == segacd_no_ram_cart)};
    for (int size = 0; size <= segacd_largest_ram_cart; ++size) {
        menu.push_back(menu_untranslated("&" + std::to_string(8 << size) + " Kb",
                                         command_at(ram_cart_first, size))
                           .mark(segacd_ram_cart_size == size));
    }
    return menu;
}

// Pages are numbered from manual_page_first, so these numbers have to stay in step with what the
// page commands open. In the last text the doubled ampersand shows as a single one.
Menu manual_items() {
    const auto page = [](int index) { return command_at(manual_page_first, index); };
    return {
        menu_separator(),
        menu_item("&File menu", page(0)),
        menu_item("&Graphics menu", page(1)),
        menu_item("&CPU menu", page(2)),
        menu_item("&Sound menu", page(3)),
        menu_item("&Options menu", page(4)),
        menu_separator(),
        menu_item("&Netplay", page(5)),
        menu_item("&Mega/Sega CD", page(6)),
        menu_item("&FAQ", page(7)),
        menu_item("&Defaults keys && Shortcuts", "Shortcuts", page(8)),
    };
}

} // namespace

// The limit for the SRAM item is inclusive: a rom_size of 2097152 still has it, a larger one does
// not.
Menu menu_options() {
    return {
        menu_item("&Input...", "Input", input_options),
        menu_item("&General...", "General ", general_options),
        menu_item("&Directories...", "Directories", directory_options),
        menu_item("Bios/Misc &Files...", "Bios/Misc Files", file_options),
        menu_separator(),
        menu_submenu("Current CD Drive", cd_drive_menu()),
        menu_submenu("Sega CD SRAM Size", ram_cart_menu()),
        menu_item("SRAM Enabled", toggle_sram)
            .mark(sram_enabled)
            .only_if(system_genesis_started() && rom_size <= largest_rom_beside_sram),
        menu_separator(),
        menu_item("&Load Config...", load_config),
        menu_item("&Save Config As...", save_config_as),
    };
}

// The manual's items bring their own leading separator, so without a manual the menu ends cleanly
// after the languages.
Menu menu_help() {
    Menu menu{menu_item("&About", about), menu_separator()};
    add_languages(menu);
    if (gui_manual_exists()) {
        const Menu manual = manual_items();
        menu.insert(menu.end(), manual.begin(), manual.end());
    }
    return menu;
}

} // namespace kesh
