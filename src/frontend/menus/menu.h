// Menus as plain data. Each is described anew, from the state of the moment, whenever it opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/command_id.h"

namespace kesh {

// A command, a submenu or, without a text, a separator.
struct MenuItem {
    std::string text = {}; // translated; '&' marks its letter, and a tab precedes the hotkey
    CommandId command = CommandId::none;
    std::vector<MenuItem> items = {};
    std::optional<bool> marked = {}; // empty for an item that never has a check mark
    bool greyed = false;
    bool present = true;

    bool is_separator() const { return text.empty(); }

    MenuItem mark(bool condition) &&;
    MenuItem grey(bool condition) &&;
    MenuItem only_if(bool condition) &&;
};

using Menu = std::vector<MenuItem>;

// A text's key in the language file is the text itself, with or without its '&', unless another
// is given.
std::string menu_text(std::string_view text);
MenuItem menu_item(std::string_view text, CommandId command);
MenuItem menu_item(std::string_view text, std::string_view key, CommandId command);
MenuItem menu_untranslated(const std::string& text, CommandId command);
MenuItem menu_submenu(std::string_view text, Menu items);
MenuItem menu_submenu(std::string_view text, std::string_view key, Menu items);
MenuItem menu_separator();

// Without the mark of its letter.
std::string menu_plain_text(std::string_view text);
// For a name from outside, whose every '&' is to be shown.
std::string menu_literal_text(std::string_view text);

// What the user sees: no item that isn't present or whose command has no handler, no empty submenu,
// and separators only between items.
Menu menu_visible(Menu menu);

} // namespace kesh
