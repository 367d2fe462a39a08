// Key codes: one number for a key of the keyboard or a control of a joystick, and their names.
#pragma once

#include <string>

#include "host/input_devices.h"

namespace kesh {

// 0 is no key, and 1 to 255 a scan code. Anything above is a joystick's: the device is in bits 8
// to 11 and the control in the low byte.
//
//     0x01 to 0x04   up, down, left, right
//     0x05 to 0x0A   X rotation, Y rotation and Z, each low and then high
//     0x10 to 0x2F   the buttons
//     0x81 to 0xB4   0x80 + 0x10 * hat + direction: 1 up, 2 right, 3 down, 4 left
using KeyCode = u32;

// Bit 12 keeps the first joystick's codes apart from the scan codes.
constexpr KeyCode input_joystick_code(int device, int control) {
    return 0x1000 | device << 8 | control;
}

// False for a number that can name nothing, as a damaged configuration may hold.
bool input_key_code_valid(KeyCode code);

bool input_key_code_down(const InputState& state, KeyCode code);

// The first joystick control that is on now and wasn't before, or 0. A hat counts only when it
// points straight.
KeyCode input_new_joystick_code(const InputState& before, const InputState& now);

// The modifier_* bits of the keys that are down.
u32 input_modifiers(const InputState& state);

std::string input_scancode_name(KeyCode code);
std::string input_vkey_name(u32 virtual_key);

} // namespace kesh
