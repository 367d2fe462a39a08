// The keyboard, mouse buttons and joysticks, by the numbers that the configuration file stores.
#pragma once

#include <array>
#include <bitset>
#include <optional>

#include "base/types.h"

namespace kesh {

// A key has two numbers. Its scan code is its place on the keyboard (30 is the key right of Caps
// Lock); its virtual key is what it means in the user's layout (65 is A). The mouse buttons are the
// virtual keys 1, 2 and 4, and a modifier sets both its sided and its plain virtual key.
constexpr int key_count = 256;

constexpr u32 modifier_alt = 1;
constexpr u32 modifier_ctrl = 2;
constexpr u32 modifier_shift = 4;
constexpr u32 modifier_win = 8;

struct JoystickState {
    static constexpr int hat_centred = -1;

    bool present = false;
    int x = 0; // -1000 to 1000
    int y = 0;
    int z = 0x8000; // 0 to 65535
    int x_rotation = 0x8000;
    int y_rotation = 0x8000;
    // Hundredths of a degree, clockwise from up.
    std::array<int, 4> hats{hat_centred, hat_centred, hat_centred, hat_centred};
    std::bitset<32> buttons;
};

struct InputState {
    std::bitset<key_count> scan_codes;
    std::bitset<key_count> virtual_keys;
    std::bitset<key_count> locked_keys; // the virtual keys of the lock keys that are switched on
    std::array<JoystickState, 8> joysticks;
};

struct KeyPress {
    u32 scan_code = 0;
    u32 virtual_key = 0;
    u32 modifiers = 0;
    bool repeat = false;
};

class InputDevices {
public:
    virtual ~InputDevices() = default;

    // What is down now, and keys that went down and up again since the last call. It doesn't pump
    // the window system's events. Unless `background` is set, all is up while neither the main
    // window nor one of its modal dialogs is active.
    virtual const InputState& poll(bool background) = 0;

    // The oldest press not yet taken of a key that was typed at the main window, rather than at a
    // menu, a dialog or a tool window.
    virtual std::optional<KeyPress> take_key_press() = 0;
};

} // namespace kesh
