/*
 * Builds menu items as plain values and reduces a described menu to what the user sees. Texts are
 * translated and given their hotkey as an item is made; conditions are then chained onto it. Items
 * that fail a condition stay in the data until menu_visible drops them along with separators left
 * over.
 */
#include "frontend/menus/menu.h"

#include "base/language.h"
#include "frontend/commands/command_table.h"
#include "platform/input/hotkey_settings.h"

namespace kesh {

namespace {

// A greyed item without a command is only there to be read.
bool leads_somewhere(const MenuItem& item) {
    if (item.command != CommandId::none)
        return gui_command_exists(item.command);
    return !item.items.empty() || item.greyed;
}

} // namespace

// These three work on a temporary and return it by value, so that calls can be chained inside a
// menu's braces without copying the item's texts.
MenuItem MenuItem::mark(bool condition) && {
    marked = condition;
    return std::move(*this);
}

MenuItem MenuItem::grey(bool condition) && {
    greyed = condition;
    return std::move(*this);
}

MenuItem MenuItem::only_if(bool condition) && {
    present = condition;
    return std::move(*this);
}

std::string menu_text(std::string_view text) {
    // The text with its '&' is the first key. The lookup without it serves as the fallback, and
    // falls back in turn to the text itself.
    return gui_translate(text, gui_translate(menu_plain_text(text), text));
}

MenuItem menu_untranslated(const std::string& text, CommandId command) {
    // That one is the desktop's own key.
    const std::string_view fixed_key = command == CommandId::quit ? "Alt F4" : "";
    return {.text = text + input_menu_label(command, fixed_key), .command = command};
}

MenuItem menu_item(std::string_view text, CommandId command) {
    return menu_untranslated(menu_text(text), command);
}

MenuItem menu_item(std::string_view text, std::string_view key, CommandId command) {
    return menu_untranslated(gui_translate(key, text), command);
}

MenuItem menu_submenu(std::string_view text, Menu items) {
    return {.text = menu_text(text), .items = std::move(items)};
}

MenuItem menu_submenu(std::string_view text, std::string_view key, Menu items) {
    return {.text = gui_translate(key, text), .items = std::move(items)};
}

MenuItem menu_separator() {
    return {};
}

std::string menu_plain_text(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character after '&' is copied unseen, so "&&" gives one '&': "Cut && &Paste" becomes
        // "Cut & Paste". A lone '&' at the end is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

std::string menu_literal_text(std::string_view text) {
    std::string literal;
    for (const char character : text)
        literal.append(character == '&' ? 2 : 1, character);
    return literal;
}

Menu menu_visible(Menu menu) {
    Menu visible;
    const auto ends_in_item = [&] { return !visible.empty() && !visible.back().is_separator(); };
    for (MenuItem& item : menu) {
        // Submenus are reduced first, so that one left without items is then dropped by
        // leads_somewhere.
        item.items = menu_visible(std::move(item.items));
        // A separator is kept only after an item. From A, separator, hidden item, separator, B the
        // second separator goes.
        if (item.present && (item.is_separator() ? ends_in_item() : leads_somewhere(item)))
            visible.push_back(std::move(item));
    }
    // At most one separator can be left at the end, since two never follow each other.
    if (!visible.empty() && !ends_in_item())
        visible.pop_back();
    return visible;
}

} // namespace kesh
