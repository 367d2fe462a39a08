#include "platform/input/key_wait.h"

#include <algorithm>
#include <bit>

#include "platform/input/input.h"
#include "platform/input/virtual_keys.h"

namespace kesh {
namespace {

struct ModifierKeys {
    u32 bit;
    KeyCode left;
    KeyCode right;
};

constexpr ModifierKeys modifier_keys[] = {
    {modifier_shift, 42, 54},
    {modifier_alt, 56, 184},
    {modifier_ctrl, 29, 157},
    {modifier_win, 219, 220},
};

bool is_modifier_vkey(u32 key) {
    return (key >= vkey_shift && key <= vkey_alt) || key == vkey_left_win ||
           key == vkey_right_win || (key >= vkey_left_shift && key <= vkey_right_alt);
}

bool is_modifier_scan_code(KeyCode code) {
    return std::ranges::any_of(modifier_keys, [&](const ModifierKeys& keys) {
        return code == keys.left || code == keys.right;
    });
}

// The lowest key that has gone down and is wanted, or 0.
template <typename Wanted>
u32 first_new(const std::bitset<key_count>& before, const std::bitset<key_count>& now,
              Wanted wanted) {
    for (u32 key = 1; key < key_count - 1; ++key) {
        if (now[key] && !before[key] && wanted(key))
            return key;
    }
    return 0;
}

// Tapping a modifier binds that very key. Holding both of a kind binds either of them.
std::optional<KeyBinding> modifier_binding(const InputState& before, const InputState& now) {
    const u32 held = input_modifiers(now);
    for (const auto& [bit, left, right] : modifier_keys) {
        if (held == 0 && input_modifiers(before) == bit)
            return KeyBinding{.key_code = before.scan_codes[right] ? right : left};
        if ((held & bit) && now.scan_codes[left] && now.scan_codes[right])
            return KeyBinding{.modifiers = bit};
    }
    return std::nullopt;
}

} // namespace

KeyWait::KeyWait(Purpose purpose) : purpose_(purpose) {
    // A poll also shows the keys tapped since the one before, which may be long ago while a
    // dialog holds the main loop up: a modifier of a click in the list would seem to be let go.
    input_poll();
    input_poll();
    before_ = input_state();
}

bool KeyWait::poll() {
    if (over_)
        return true;
    input_poll();
    const InputState& now = input_state();
    result_ = new_key(now);
    over_ = result_ || gave_up(now);
    // A pad takes a key code alone; both keys of a modifier leave the button as it was.
    if (purpose_ == Purpose::pad && result_ && result_->key_code == 0)
        result_.reset();
    before_ = now;
    return over_;
}

std::optional<KeyBinding> KeyWait::new_key(const InputState& now) const {
    const bool for_hotkey = purpose_ == Purpose::hotkey;
    const u32 modifiers = input_modifiers(now);

    const u32 virtual_key = first_new(before_.virtual_keys, now.virtual_keys, [&](u32 key) {
        return for_hotkey && !is_modifier_vkey(key);
    });
    if (virtual_key != 0)
        return KeyBinding{.modifiers = modifiers, .virtual_key = virtual_key};

    const KeyCode scan_code = first_new(before_.scan_codes, now.scan_codes, [&](KeyCode code) {
        return !for_hotkey || !is_modifier_scan_code(code);
    });
    if (scan_code != 0)
        return KeyBinding{.modifiers = modifiers, .key_code = scan_code};

    // A pad takes a modifier as it goes down, so only one that was down already gets this far.
    if (const std::optional<KeyBinding> key = modifier_binding(before_, now))
        return key;

    if (const KeyCode control = input_new_joystick_code(before_, now))
        return KeyBinding{.modifiers = modifiers, .key_code = control};
    return std::nullopt;
}

bool KeyWait::gave_up(const InputState& now) const {
    if (input_modifiers(now) == 0 && std::popcount(input_modifiers(before_)) > 1)
        return true;
    return purpose_ == Purpose::pad &&
           first_new(before_.virtual_keys, now.virtual_keys,
                     [](u32 key) { return key <= vkey_last_mouse_button; }) != 0;
}

} // namespace kesh
