// RAM search, RAM watch, the hex editor and the patch codes.
#include "frontend/commands/command_table.h"
#include "frontend/tools/hex_window.h"
#include "frontend/tools/patch_dialog.h"
#include "frontend/tools/ram_search_window.h"
#include "frontend/tools/ram_watch_window.h"

namespace kesh {

Commands ram_tool_commands() {
    using enum CommandId;
    return {
        {ram_search, [] { open_tool_window<RamSearchWindow>(); }},
        {ram_watch, [] { open_tool_window<RamWatchWindow>(); }},
        {hex_editor, [] { open_tool_window<HexWindow>(); }},
        {game_genie, [] { PatchDialog().run(); }, refused_in_netplay | leaves_full_screen},
    };
}

} // namespace kesh
