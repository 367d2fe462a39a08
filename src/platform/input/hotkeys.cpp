#include "platform/input/hotkeys.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "host/host.h"
#include "platform/command_queue.h"
#include "platform/input/input.h"
#include "platform/input/virtual_keys.h"

namespace kesh {
namespace {

constexpr int repeat_tick_ms = 5;
constexpr int ticks_before_repeat = 60;

struct KeyRepeat {
    bool down = false;
    s64 ticks = 0;
    s64 last_tick = 0;
};

std::bitset<std::tuple_size_v<HotkeyTable>> was_down;
// Hotkeys whose key came as a press since the table was last walked. A window can have the keys
// without counting as active (under X when the keyboard follows the pointer), and with background
// input the key held then must not post the command a second time.
std::bitset<std::tuple_size_v<HotkeyTable>> came_as_press;
int suspensions = 0;
bool was_suspended = false;
KeyRepeat frame_advance;

// Commands that switch the same option count as one.
CommandId effect_of(CommandId command) {
    return command == CommandId::toggle_fps_option ? CommandId::toggle_fps : command;
}

bool taken_from_presses(const HotkeyBinding& hotkey) {
    return hotkey.command != CommandId::none && hotkey.key.virtual_key >= vkey_backspace &&
           (hotkey.key.modifiers & modifier_win) == 0;
}

u32 modifiers_of(const KeyBinding& key) {
    return key.modifiers & key_binding_modifiers;
}

bool is_down(const KeyBinding& key, const InputState& state, u32 modifiers) {
    if (key.empty())
        return false;
    if (key.key_code != 0 && !input_key_code_down(state, key.key_code))
        return false;
    if (key.virtual_key == 0 && key.modifiers == 0)
        return key.key_code != 0;
    return modifiers == modifiers_of(key) &&
           (key.virtual_key == 0 ||
            (key.virtual_key < key_count && state.virtual_keys[key.virtual_key]));
}

} // namespace

bool hotkey_take_press(const KeyPress& press) {
    if (suspensions > 0)
        return false;
    const auto matches = [&](const HotkeyBinding& hotkey) {
        return taken_from_presses(hotkey) && hotkey.key.virtual_key == press.virtual_key &&
               modifiers_of(hotkey.key) == press.modifiers;
    };
    const auto match = std::ranges::find_if(hotkey_table, matches);
    if (match == hotkey_table.end())
        return false;
    command_post(match->command);
    for (std::size_t row = 0; row < hotkey_table.size(); ++row)
        came_as_press[row] = came_as_press[row] || matches(hotkey_table[row]);
    return true;
}

void hotkey_take_state(const InputState& state) {
    const bool suspended = suspensions > 0;
    const bool silent = std::exchange(was_suspended, suspended) || suspended;
    const bool presses_arrive = !gui_background_input || host().display.active();
    const u32 modifiers = input_modifiers(state);

    // Two hotkeys on one key that switch the same thing must not undo each other.
    std::vector<std::pair<KeyBinding, CommandId>> posted;
    const auto posted_already = [&](const HotkeyBinding& hotkey) {
        return std::ranges::find(posted, std::pair{hotkey.key, effect_of(hotkey.command)}) !=
               posted.end();
    };
    for (std::size_t row = 0; row < hotkey_table.size(); ++row) {
        const HotkeyBinding& hotkey = hotkey_table[row];
        const bool down = is_down(hotkey.key, state, modifiers);
        const bool pressed = down && !was_down[row] && !silent;
        was_down[row] = down;

        if (hotkey.held) {
            *hotkey.held = pressed || (*hotkey.held && down && !silent);
        } else if (pressed && !(presses_arrive && taken_from_presses(hotkey)) &&
                   !came_as_press[row] && !posted_already(hotkey)) {
            command_post(hotkey.command);
            posted.emplace_back(hotkey.key, effect_of(hotkey.command));
        }
    }
    came_as_press.reset();
}

HotkeySuspension::HotkeySuspension() {
    ++suspensions;
    was_suspended = true;
}

HotkeySuspension::~HotkeySuspension() {
    --suspensions;
}

bool input_frame_advance_pressed() {
    if (!input_held_frame_advance) {
        frame_advance = {};
        return false;
    }

    // Ticks are counted by the calls, so that frames that take long never build up a backlog.
    const s64 now = host().clock.milliseconds();
    if (frame_advance.down && now - frame_advance.last_tick < repeat_tick_ms)
        return false;
    frame_advance.last_tick = now;
    ++frame_advance.ticks;

    if (!std::exchange(frame_advance.down, true))
        return true;
    return frame_advance.ticks > ticks_before_repeat &&
           frame_advance.ticks % std::max(input_frame_advance_delay, 1) == 0;
}

} // namespace kesh
