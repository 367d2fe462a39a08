/*
 * Builds the menu for debug screens, country and resets from the state of the running system.
 * Items for absent hardware are still described, but only_if marks them as not present, and
 * menu_visible leaves them out. Numbered choices are expressed as offsets from the first command
 * of their range.
 */
#include "frontend/menus/menus.h"
#include "machine/country.h"
#include "machine/system.h"
#include "platform/platform_hooks.h"
#include "segacd/system_segacd.h"

namespace kesh {

namespace {

using enum CommandId;

// Modes count from 1 and commands from 0: mode 4 is offset 3 from debug_screen_first. No item is
// marked while debugview_mode is 0.
MenuItem debug_screen(std::string_view text, int mode) {
    return menu_item(text, command_at(debug_screen_first, mode - 1)).mark(debugview_mode == mode);
}

Menu debug_menu() {
    const bool segacd = system_segacd_started();
    const bool sega32x = system_32x_started();
    return {
        debug_screen("&Genesis - 68000", 1),
        debug_screen("Genesis - &Z80", 2),
        debug_screen("Genesis - &VDP", 3),
        debug_screen("&SegaCD - 68000", 4).only_if(segacd),
        debug_screen("SegaCD - &CDC", 5).only_if(segacd),
        debug_screen("SegaCD - GF&X", 6).only_if(segacd),
        debug_screen("32X - main SH2", 7).only_if(sega32x),
        debug_screen("32X - sub SH2", 8).only_if(sega32x),
        debug_screen("32X - VDP", 9).only_if(sega32x),
    };
}

Menu country_order_menu() {
    // Indexed by the values in system_country_order, where 0 is USA and 1 is Japan. country_menu
    // numbers these two the other way round, so the values can't be exchanged.
    constexpr std::string_view texts[] = {"&USA (NTSC)", "&Japan (NTSC)", "&Europe (PAL)"};
    Menu menu;
    // The command carries the place in the order, not the market. With the order 1, 0, 2 the first
    // item reads Japan and has offset 0.
    for (int place = 0; const int market : system_country_order)
        menu.push_back(menu_item(texts[market], command_at(country_order_first, place++)));
    return menu;
}

MenuItem country(std::string_view text, int number) {
    return menu_item(text, command_at(country_first, number)).mark(system_country == number);
}

Menu country_menu() {
    return {
        menu_item("&Auto detect", country_auto).mark(!system_fixed_region()),
        country("&Japan (NTSC)", 0),
        country("&USA (NTSC)", 1),
        country("&Europe (PAL)", 2),
        country("Japan (PAL)", 3),
        menu_separator(),
        menu_submenu("&Auto detection order", country_order_menu()),
    };
}

} // namespace

Menu menu_cpu() {
    const bool segacd = system_segacd_started();
    const bool sega32x = system_32x_started();
    // One of the two items for reset_main_68000 is present at a time, depending on segacd. The
    // synchro item also appears while no system runs, since value_or then supplies segacd.
    return {
        menu_submenu("&Debug", debug_menu()),
        menu_separator(),
        menu_submenu("&Country", country_menu()),
        menu_separator(),
        menu_item("&Hard Reset", hard_reset),
        menu_item("Reset &main 68000", reset_main_68000).only_if(segacd),
        menu_item("Reset &sub 68000", reset_sub_68000).only_if(segacd),
        menu_item("Reset &68000", "Reset 68K", reset_main_68000).only_if(!segacd),
        menu_item("Reset master SH2", reset_master_sh2).only_if(sega32x),
        menu_item("Reset slave SH2", reset_slave_sh2).only_if(sega32x),
        menu_item("Reset &Z80", reset_z80),
        menu_separator(),
        menu_item("&Perfect SegaCD Synchro", toggle_segacd_sync)
            .mark(segacd_perfect_synchro)
            .only_if(system_mode.value_or(SystemMode::segacd) == SystemMode::segacd),
    };
}

} // namespace kesh
