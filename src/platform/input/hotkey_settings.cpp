/*
 * Carries hotkeys between the table in memory and their outside forms: numbers in the
 * configuration, text in the menus and edits from the user. Reading replaces just the keys of the
 * table's rows, never their commands. Both editing routines call revert_copy before they change
 * anything, since the first call takes the copy and would otherwise take the edit with it. The
 * slot commands are handled as runs of ten, both when a setting picks their modifiers and when one
 * key is spread over all of them.
 */
#include "platform/input/hotkey_settings.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"
#include "platform/input/virtual_keys.h"

namespace kesh {
namespace {

constexpr std::string_view section = "Input";
constexpr int slot_count = 10;
constexpr KeyCode scan_code_pause = 197;

struct SlotRun {
    CommandId first;
    std::array<u32, 6> modifiers; // by "StateSelectType"
};

// Loading lists four values, so types 4 and 5 give it 0, no modifier. In every type the three runs
// differ, as their slots would otherwise share keys: type 5 loads with the bare key, saves with
// Shift and selects with Ctrl.
constexpr SlotRun slot_runs[] = {
    {CommandId::load_slot_first, {modifier_ctrl, modifier_ctrl, modifier_shift, modifier_shift}},
    {CommandId::save_slot_first,
     {modifier_shift, 0, modifier_ctrl, 0, modifier_ctrl, modifier_shift}},
    {CommandId::select_slot_first,
     {0, modifier_shift, 0, modifier_ctrl, modifier_shift, modifier_ctrl}},
};

// Filled once and never renewed, so a revert goes back past any number of edits.
std::optional<HotkeyTable> hotkey_revert_copy;

const SlotRun* slot_run_of(CommandId command) {
    for (const SlotRun& run : slot_runs) {
        if (command_index(command, run.first, command_at(run.first, slot_count - 1)))
            return &run;
    }
    return nullptr;
}

// The numbers that a list with commas begins with. They are stored as signed numbers, but a
// negative one is taken for the same 32 bits as an unsigned one.
std::vector<u32> leading_numbers(std::string_view text) {
    std::vector<u32> numbers;
    for (const std::string_view piece : text_split(text, ',')) {
        const std::string_view digits = text_trim(piece);
        s64 number = 0;
        // Parsing stops at the first character that is no digit, so "12x" counts as 12. A piece
        // that is empty, has no number or is out of range ends the list, but those before it are
        // kept. Both -1 and 4294967295 become 0xFFFFFFFF.
        if (std::from_chars(digits.begin(), digits.end(), number).ec != std::errc() ||
            number < INT32_MIN || number > UINT32_MAX)
            break;
        numbers.push_back(static_cast<u32>(number));
    }
    return numbers;
}

// Three numbers are kept as they stand, as they are written back. Bits that are no modifier are
// ignored, and a key code of no joystick or a virtual key of no key is never down.
std::optional<KeyBinding> parse_binding(std::string_view text) {
    const std::vector<u32> numbers = leading_numbers(text);
    KeyBinding key;
    // Numbers after the third are ignored, while exactly two, or a lone 0, are refused. "0,0,0" is
    // accepted as a binding without a key, which is how a disabled hotkey stays disabled when it
    // is read back.
    if (numbers.size() >= 3)
        key = {.modifiers = numbers[1], .virtual_key = numbers[2], .key_code = numbers[0]};
    else if (numbers.size() != 1 || numbers[0] == 0)
        return std::nullopt;
    else if (numbers[0] == scan_code_pause) // an older form, with a key code alone
        key.virtual_key = vkey_pause;
    else
        key.key_code = numbers[0];
    return key;
}

const HotkeyTable& revert_copy() {
    if (!hotkey_revert_copy)
        hotkey_revert_copy = hotkey_table;
    return *hotkey_revert_copy;
}

} // namespace

void input_read_hotkeys(const Ini& config) {
    // A negative setting becomes a huge index here, which the size check below turns away.
    const auto select_type = static_cast<std::size_t>(input_state_select_type);
    for (HotkeyBinding& hotkey : hotkey_table) {
        std::string text = config.get(section, hotkey.config_key).value_or("");
        if (text.empty() && !hotkey.former_config_key.empty())
            text = config.get(section, hotkey.former_config_key).value_or("");
        const SlotRun* const run = slot_run_of(hotkey.command);
        // The select type counts only where neither config key has text, and it replaces the
        // modifiers alone. Text that can't be parsed leaves the whole key as it was, modifiers
        // included.
        if (!text.empty())
            hotkey.key = parse_binding(text).value_or(hotkey.key);
        else if (run && select_type < run->modifiers.size())
            hotkey.key.modifiers = run->modifiers[select_type];
    }
}

void input_write_hotkeys(Ini& config) {
    for (const HotkeyBinding& hotkey : hotkey_table) {
        const KeyBinding& key = hotkey.key;
        config.set(section, hotkey.config_key,
                   text_format("%d,%d,%d", static_cast<s32>(key.key_code),
                               static_cast<s32>(key.modifiers), static_cast<s32>(key.virtual_key)));
    }
}

std::string input_binding_text(const KeyBinding& key) {
    constexpr std::pair<u32, std::string_view> modifier_names[] = {
        {modifier_ctrl, "Ctrl "},
        {modifier_shift, "Shift "},
        {modifier_alt, "Alt "},
        {modifier_win, "Win "},
    };
    if (key.empty())
        return {};

    std::string text;
    for (const auto& [bit, name] : modifier_names) {
        if (key.modifiers & bit)
            text += name;
    }
    // A binding with both a virtual key and a key code is shown by its virtual key alone.
    return text + (key.virtual_key != 0 ? input_vkey_name(key.virtual_key)
                                        : input_scancode_name(key.key_code));
}

std::string input_menu_label(CommandId command, std::string_view default_text) {
    // Of a command's several hotkeys, the last that is bound.
    const HotkeyBinding* shown = nullptr;
    for (const HotkeyBinding& hotkey : hotkey_table) {
        // The first match is taken even when unbound, so that a command with a hotkey gets an
        // empty label and not the default text. Later matches replace it only if they are bound.
        if (!hotkey.held && hotkey.command == command && (!shown || !hotkey.key.empty()))
            shown = &hotkey;
    }
    const std::string text = shown ? input_binding_text(shown->key) : std::string(default_text);
    return text.empty() ? text : '\t' + text;
}

void input_edit_hotkey(std::size_t row, HotkeyEdit edit) {
    const HotkeyTable& before = revert_copy();
    // A row beyond the table throws here, before the unchecked indexing below is reached.
    KeyBinding& key = hotkey_table.at(row).key;
    switch (edit) {
    case HotkeyEdit::disable: key = {}; break;
    case HotkeyEdit::use_default: key = hotkey_defaults[row].key; break;
    case HotkeyEdit::revert: key = before[row].key; break;
    }
}

void input_reassign_hotkey(std::size_t row, const KeyBinding& key) {
    revert_copy();
    HotkeyBinding& hotkey = hotkey_table.at(row);
    hotkey.key = key;

    const SlotRun* const run = slot_run_of(hotkey.command);
    const bool digits = key.virtual_key == '1';
    // Only the run's first slot spreads its key, and only for 1 or F1. Any other key changes this
    // row alone.
    if (!run || hotkey.command != run->first || !(digits || key.virtual_key == vkey_f(1)))
        return;
    // The table has a run's hotkeys in a row.
    for (int slot = 2; slot <= slot_count; ++slot) {
        // Slot 2 is the row after the first. For digits, slot 10 gives 10 % 10 = 0 and so the 0
        // key, while function keys go on to F10. The modifiers go along: Shift F1 makes slot 3
        // Shift F3.
        hotkey_table[row + slot - 1].key = {
            .modifiers = key.modifiers,
            .virtual_key = digits ? static_cast<u32>('0' + slot % 10) : vkey_f(slot),
        };
    }
}

} // namespace kesh
