// Reading the keyboard and the joysticks. The host owns the devices, so there is nothing to open.
#pragma once

#include "platform/input/key_code.h"

namespace kesh {

// "Allow Background Input": keys count while another window is active, too.
inline bool gui_background_input = false;

// Reads the devices, keeps the held hotkeys current and posts the commands of the others. The
// front end calls it each time it has handled the window system's events.
void input_poll();

// As of the last poll.
const InputState& input_state();
bool input_is_key_code_down(KeyCode code);

} // namespace kesh
