#include "platform/input/input.h"

#include "host/host.h"
#include "platform/input/hotkeys.h"

namespace kesh {
namespace {

InputState state;

} // namespace

void input_poll() {
    state = host().input.poll(gui_background_input);
    while (const std::optional<KeyPress> press = host().input.take_key_press())
        hotkey_take_press(*press);
    hotkey_take_state(state);
}

const InputState& input_state() {
    return state;
}

bool input_is_key_code_down(KeyCode code) {
    return input_key_code_down(state, code);
}

} // namespace kesh
