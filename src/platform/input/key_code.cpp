/*
 * Tells whether a key code is down, whether it can name anything, and which joystick control has
 * just come on. Codes below key_count index the scan-code bits directly; larger ones are split by
 * JoystickControl and looked up in the InputState that the caller passes. The search for a new
 * control compares two such states, device by device, in an order of controls that is built once.
 */
#include "platform/input/key_code.h"

#include <cstdlib>
#include <vector>

#include "platform/input/joystick_control.h"
#include "platform/input/virtual_keys.h"

namespace kesh {
namespace {

using Kind = JoystickControl::Kind;

constexpr int joystick_count = std::tuple_size_v<decltype(InputState::joysticks)>;
constexpr int quarter_turn = 9000;

// Directions pair up by axis, odd for the low end and even for the high one. Direction 8 gives (8
// - 1) / 2 = 3, the Y rotation, and is down above 49151. The first two axes are centred on 0 and
// the others between their two thresholds.
bool axis_down(const JoystickState& stick, int direction) {
    const std::array axes{stick.y, stick.x, stick.x_rotation, stick.y_rotation, stick.z};
    const int axis = (direction - 1) / 2;
    const bool centred_on_zero = axis < 2;
    if (direction % 2 == 1)
        return axes[axis] < (centred_on_zero ? -500 : 16383);
    return axes[axis] > (centred_on_zero ? 500 : 49151);
}

// The sectors overlap, so that a diagonal is both of its directions.
bool hat_down(int angle, int direction) {
    constexpr int reach = 6750;
    if (angle == JoystickState::hat_centred)
        return false;
    // The second test handles the wrap at a full turn. At 31500, up is 31500 away, which is at
    // least 36000 - 6750 = 29250, so it is down, and so is left at a distance of 4500.
    const int away = std::abs(angle - (direction - 1) * quarter_turn);
    return away <= reach || away >= 4 * quarter_turn - reach;
}

// A hat must match exactly, or one that passes through a diagonal could bind the neighbouring
// direction. The device isn't checked before it is used as an index, so the caller must keep it
// below joystick_count.
bool down_for_binding(const InputState& state, KeyCode code) {
    const JoystickControl control(code);
    const JoystickState& stick = state.joysticks[control.device];
    if (control.kind == Kind::hat)
        return stick.present &&
               stick.hats[control.number] == (control.direction - 1) * quarter_turn;
    return input_key_code_down(state, code);
}

// The main stick goes first and the other axes last, as they tend to move along with the rest.
std::vector<int> controls_by_priority() {
    std::vector<int> controls;
    const auto add = [&](int first, int count) {
        for (int control = first; control < first + count; ++control)
            controls.push_back(control);
    };
    add(0x01, 4);
    for (int hat = 0; hat < 4; ++hat)
        add(JoystickControl::first_hat + hat * 0x10 + 1, JoystickControl::hat_directions);
    add(JoystickControl::first_button, 32);
    add(0x05, 6);
    return controls;
}

} // namespace

bool input_key_code_valid(KeyCode code) {
    if (code < key_count)
        return true;
    const JoystickControl control(code);
    // The device comes from four bits and can be as high as 15, so it has to be compared with the
    // array's size before anything indexes with it.
    return control.device < joystick_count && control.exists();
}

bool input_key_code_down(const InputState& state, KeyCode code) {
    if (code < key_count)
        return code != 0 && state.scan_codes[code];
    if (!input_key_code_valid(code))
        return false;

    const JoystickControl control(code);
    const JoystickState& stick = state.joysticks[control.device];
    if (!stick.present)
        return false;
    switch (control.kind) {
    case Kind::axis: return axis_down(stick, control.direction);
    case Kind::button: return stick.buttons[control.number];
    case Kind::hat: return hat_down(stick.hats[control.number], control.direction);
    }
    return false;
}

KeyCode input_new_joystick_code(const InputState& before, const InputState& now) {
    static const std::vector<int> controls = controls_by_priority();
    for (int device = 0; device < joystick_count; ++device) {
        // One that was only just plugged in may have axes that rest at an end.
        if (!before.joysticks[device].present)
            continue;
        for (const int control : controls) {
            const KeyCode code = input_joystick_code(device, control);
            if (down_for_binding(now, code) && !down_for_binding(before, code))
                return code;
        }
    }
    return 0;
}

u32 input_modifiers(const InputState& state) {
    const auto& keys = state.virtual_keys;
    return (keys[vkey_shift] ? modifier_shift : 0) | (keys[vkey_ctrl] ? modifier_ctrl : 0) |
           (keys[vkey_alt] ? modifier_alt : 0) |
           (keys[vkey_left_win] || keys[vkey_right_win] ? modifier_win : 0);
}

} // namespace kesh
