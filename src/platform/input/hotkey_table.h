// Every hotkey, with its built-in key.
#pragma once

#include <array>
#include <string_view>

#include "platform/command_id.h"
#include "platform/input/key_code.h"

namespace kesh {

// Whether the hotkeys that act for as long as they are held were down at the last poll.
inline bool input_held_fast_forward = false;
inline bool input_held_frame_advance = false;
inline bool input_held_autofire = false;
inline bool input_held_autohold = false;
inline bool input_held_autoclear = false;

// All that is set must be down. With modifiers or a virtual key, the other modifiers must be up.
struct KeyBinding {
    u32 modifiers = 0;
    u32 virtual_key = 0;
    KeyCode key_code = 0;

    bool empty() const { return *this == KeyBinding{}; }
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
