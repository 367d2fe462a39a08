/*
 * Describes the file menu with its save slots and recent games. The three slot menus share one
 * builder, which adds ten numbered items after their own commands. The history is read from
 * rom_recent_list at each call, so it follows the list as it is when the menu opens.
 */
#include "frontend/menus/menus.h"
#include "host/netplay_client.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/rom_file.h"
#include "media/state.h"

namespace kesh {

namespace {

using enum CommandId;

// Appends an item for each slot, along the number row.
Menu with_slots(Menu menu, const std::string& verb, CommandId first) {
    constexpr int slot_count = 10;
    menu.push_back(menu_separator());
    for (int key = 0; key < slot_count; ++key) {
        // The number row starts with 1 and ends with 0: key 0 gives slot 1, key 8 slot 9 and key 9
        // slot 0. The command's offset is the key, not the slot, so the text and the command
        // differ by one.
        const int slot = (key + 1) % slot_count;
        MenuItem item = menu_item(verb + " &" + std::to_string(slot), command_at(first, key));
        // Only the menu that selects a slot shows the current one. In the others marked stays
        // empty, which means an item without a check mark, not an unchecked one.
        if (first == select_slot_first)
            item.marked = slot == state_slot;
        menu.push_back(std::move(item));
    }
    return menu;
}

Menu save_menu() {
    return with_slots({menu_item("Quick &Save", "Save State", quick_save),
                       menu_item("&Save State as...", "Save State as", save_state_as)},
                      "Save", save_slot_first);
}

Menu load_menu() {
    return with_slots({menu_item("Quick &Load", "Load State", quick_load),
                       menu_item("&Load State...", "Load State as", load_state_from)},
                      "Load", load_slot_first);
}

Menu slot_menu() {
    return with_slots(
        {menu_item("Previous State", previous_slot), menu_item("Next State", next_slot)}, "Set",
        select_slot_first);
}

// The format is asked of the file for each entry as the menu is built. An unreadable one leaves
// the switch and gets the dashes.
std::string kind_of(std::string_view rom) {
    switch (rom_detect_format(program_file_name(rom))) {
    case RomImageType::genesis:
    case RomImageType::genesis_smd: return "[MD]   - ";
    case RomImageType::sega32x:
    case RomImageType::sega32x_smd: return "[32X]  - ";
    case RomImageType::segacd_iso:
    case RomImageType::segacd_bin: return "[SCD] - ";
    case RomImageType::archive: return "[ZIP]  - ";
    case RomImageType::unreadable: break;
    }
    return "[---]    - ";
}

Menu history_menu() {
    Menu menu;
    for (int index = 0; const std::string& rom : rom_recent_list) {
        // The first empty entry ends the list. As none is skipped, the item's number is also its
        // index in rom_recent_list, which the command's offset relies on.
        if (rom.empty())
            break;
        // A name such as "A&B.bin" becomes "A&&B.bin", or its '&' would be taken for the mark of a
        // letter.
        menu.push_back(menu_item(kind_of(rom) + menu_literal_text(member_file_name(rom)),
                                 command_at(recent_rom_first, index++)));
    }
    return menu;
}

} // namespace

Menu menu_file() {
    return {
        menu_item("&Open ROM", "Open Rom", open_rom),
        menu_item("&Close ROM", "Free Rom", close_rom),
        menu_item("&Boot CD", boot_cd),
        menu_item("&Netplay", netplay).only_if(netplay_bound),
        menu_separator(),
        menu_item("&Game Genie", game_genie),
        menu_separator(),
        menu_submenu("Save State", save_menu()),
        menu_submenu("Load State", load_menu()),
        menu_submenu("C&hange State", slot_menu()),
        menu_separator(),
        menu_submenu("&ROM History", "Rom History", history_menu()),
        menu_separator(),
        menu_item("&Quit", quit),
    };
}

} // namespace kesh
