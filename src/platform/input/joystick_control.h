// The low byte of a joystick's key code, taken apart.
#pragma once

#include "platform/input/key_code.h"

namespace kesh {

struct JoystickControl {
    enum class Kind { axis, button, hat };

    static constexpr int first_button = 0x10;
    static constexpr int first_hat = 0x80;
    static constexpr int axis_directions = 10;
    static constexpr int hat_directions = 4;

    constexpr explicit JoystickControl(KeyCode code)
        : device(static_cast<int>(code >> 8 & 0x0F)), direction(static_cast<int>(code & 0x0F)) {
        const int control = static_cast<int>(code & 0xFF);
        if (control >= first_hat) {
            kind = Kind::hat;
            number = control >> 4 & 3;
        } else if (control >= first_button) {
            kind = Kind::button;
            number = control - first_button;
        }
    }

    // Whether a joystick can have it.
    constexpr bool exists() const {
        if (kind == Kind::button)
            return number < static_cast<int>(JoystickState().buttons.size());
        return direction >= 1 &&
               direction <= (kind == Kind::hat ? hat_directions : axis_directions);
    }

    int device;
    Kind kind = Kind::axis;
    int number = 0; // of a button or a hat, from 0
    int direction;  // of an axis or a hat, from 1
};

} // namespace kesh
