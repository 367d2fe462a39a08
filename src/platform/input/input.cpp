/*
 * Takes one snapshot of the devices in each poll, from which the hotkeys and all later queries are
 * answered until the next.
 */
#include "platform/input/input.h"

#include "host/host.h"
#include "platform/input/hotkeys.h"
#include "platform/platform_hooks.h"

namespace kesh {
namespace {

constexpr u32 extended_key = 0x80; // in a scan code

InputState state;

} // namespace

void input_poll() {
    state = host().input.poll(gui_background_input);
    while (const std::optional<KeyPress> press = host().input.take_key_press()) {
        if (!hotkey_take_press(*press) && debugview_mode != 0)
            platform_hooks.debug_key_pressed(press->scan_code & ~extended_key);
    }
    // Must follow the presses, since it passes over hotkeys that they have already posted and then
    // forgets them.
    hotkey_take_state(state);
}

const InputState& input_state() {
    return state;
}

bool input_is_key_code_down(KeyCode code) {
    return input_key_code_down(state, code);
}

} // namespace kesh
