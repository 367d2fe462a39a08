// The script windows as the rest of the front end deals with them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"
#include "frontend/menus/menu.h"

namespace kesh {

// "Script 1" to "Script 15".
inline std::array<std::string, 15> script_recent_files;

// With `keep_order` a script stays where it is, and a new one goes to the end if there is room.
void script_recent_add(const std::string& path, bool keep_order);

// Looks in the scripts' directory, the program's and then `directory`.
std::string gui_find_script_relative_file(std::string_view name, std::string_view directory = {});

enum class ScriptOpener {
    user,
    script,       // which leaves the order of the recent scripts as it is
    command_line, // whose window writes the errors that stop its script to standard error too
};

class ScriptWindow;

// Runs a script in a new window, or starts it over in the one that has it, and gives that window.
// It starts once the commands that wait have been carried out.
Result<ScriptWindow*> gui_open_script_window(std::string_view name, std::string_view directory = {},
                                             ScriptOpener opener = ScriptOpener::user);

// The window of a script whose code runs at this moment stays until that has stopped.
void gui_close_script_windows();

Menu menu_scripts();

// Fills `script_hooks`.
void gui_connect_scripts();

} // namespace kesh
