// Every hotkey, with its built-in key.
#pragma once

#include <array>
#include <string_view>

#include "host/input_devices.h"
#include "platform/command_id.h"
#include "platform/input/key_code.h"

namespace kesh {

// Whether the hotkeys that act for as long as they are held were down at the last poll.
inline bool input_held_fast_forward = false;
inline bool input_held_frame_advance = false;
inline bool input_held_autofire = false;
inline bool input_held_autohold = false;
inline bool input_held_autoclear = false;

// The bits of KeyBinding::modifiers that stand for a key. A stored binding may have others set,
// which are kept so that it is written back as it was read.
constexpr u32 key_binding_modifiers = modifier_alt | modifier_ctrl | modifier_shift | modifier_win;

// All that is set must be down. With modifiers or a virtual key, the other modifiers must be up.
struct KeyBinding {
    u32 modifiers = 0;
    u32 virtual_key = 0;
    KeyCode key_code = 0;

    // Whether it names no key at all, and so is never down.
    bool empty() const {
        return key_code == 0 && virtual_key == 0 && (modifiers & key_binding_modifiers) == 0;
    }
    bool operator==(const KeyBinding&) const = default;
};

struct HotkeyBinding {
    std::string_view name;
    std::string_view config_key;
    CommandId command = CommandId::none;
    KeyBinding key{};
    bool* held = nullptr;                    // in place of a command
    std::string_view former_config_key = {}; // read where the file has no config_key
};

using HotkeyTable = std::array<HotkeyBinding, 141>;

// A change to a key takes effect at once.
extern HotkeyTable hotkey_table;
extern const HotkeyTable hotkey_defaults;

} // namespace kesh
