// The hotkeys as the configuration, the menus and the Input dialog deal with them.
#pragma once

#include <string>

#include "base/ini.h"
#include "platform/input/hotkey_table.h"

namespace kesh {

// "StateSelectType", 0 to 5: the modifiers of the slots' hotkeys, where the file has none.
inline int input_state_select_type = 5;

// In the section [Input], as "key code,modifiers,virtual key". What is missing or makes no sense
// leaves a hotkey as it is.
void input_read_hotkeys(const Ini& config);
void input_write_hotkeys(Ini& config);

// Such as "Ctrl Shift R", and empty for no key.
std::string input_binding_text(const KeyBinding& key);

// What follows a menu item's text: a tab and the command's key, or nothing when it is unbound. The
// default text stands in for a command that can have no hotkey.
std::string input_menu_label(CommandId command, std::string_view default_text = {});

enum class HotkeyEdit {
    disable,
    use_default,
    revert, // to what it was before the first edit of this run
};

// `row` is an index into hotkey_table.
void input_edit_hotkey(std::size_t row, HotkeyEdit edit);

// Giving 1 or F1 to the first slot's hotkey gives the keys right of it to the other nine.
void input_reassign_hotkey(std::size_t row, const KeyBinding& key);

} // namespace kesh
