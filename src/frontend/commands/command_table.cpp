/*
 * Finds the row for a command id and runs its handler behind its guards. The tables of the groups
 * are joined on the first lookup, and gui_run_command then checks the guards, calls the handler
 * and hands its Status to media_report. The refusal, the announcement and the flip handlers at the
 * end are shared helpers for the files of the groups.
 */
#include "frontend/commands/command_table.h"

#include <algorithm>
#include <iterator>

#include "base/language.h"
#include "frontend/screen_mode.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "media/game.h"
#include "media/report.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

constexpr Commands (*groups[])() = {
    game_commands,     //
    state_commands,    //
    screen_commands,   //
    layer_commands,    //
    pace_commands,     //
    cpu_commands,      //
    debug_commands,    //
    sound_commands,    //
    movie_commands,    //
    ram_tool_commands, //
    option_commands,   //
    dialog_commands,   //
    script_commands,   //
};

const Command* find_command(CommandId id) {
    // Built once, on the first lookup, and const from then on, so the pointer returned stays valid
    // between calls. If two rows covered the same id, the one from the earlier group would win.
    static const Commands table = [] {
        Commands all;
        for (const auto group : groups)
            std::ranges::move(group(), std::back_inserter(all));
        return all;
    }();
    const auto found = std::ranges::find_if(table, [&](const Command& command) {
        return command_index(id, command.ids.first, command.ids.last).has_value();
    });
    return found == table.end() ? nullptr : &*found;
}

} // namespace

bool gui_command_exists(CommandId id) {
    return find_command(id) != nullptr;
}

void gui_run_command(CommandId id) {
    const Command* const command = find_command(id);
    if (!command || (command->guards & needs_game && !rom_loaded))
        return;
    // The guard bit is tested first, so other commands never bring up the refusal's message.
    if (command->guards & refused_in_netplay && gui_refuse_during_netplay())
        return;
    if (command->guards & leaves_full_screen)
        gui_leave_full_screen();
    // The place counts from the row's first id: the third id of a run gives 2, a row with a single
    // id gives 0.
    media_report(command->handler(static_cast<int>(id) - static_cast<int>(command->ids.first)));
}

bool gui_refuse_during_netplay() {
    if (!gui_netplay_active)
        return false;
    host().dialogs.tell("You can't do this during netplay.  You must first close the rom and "
                        "kaillera client.",
                        "info", MessageIcon::none);
    return true;
}

void gui_announce(std::string_view text) {
    osd_show_message(gui_translate(text));
}

CommandHandler command_flip(bool& setting) {
    return [&setting] { setting = !setting; };
}

CommandHandler command_flip(bool& setting, std::string_view on_text, std::string_view off_text) {
    // Only a reference and two views are captured, so the setting and both texts must outlive the
    // handler.
    return [&setting, on_text, off_text] {
        setting = !setting;
        gui_announce(setting ? on_text : off_text);
    };
}

} // namespace kesh
