// Autofire and autohold, which the user switches for a button by pressing it along with a hotkey.
#pragma once

#include "base/types.h"

namespace kesh {

// Looks for such presses in the last poll. For each pass of the main loop.
void input_poll_pad_edges();

// The player's buttons that read opposite to their keys in the coming frame, as in Pad::held.
u16 input_inverted_buttons(int player);

} // namespace kesh
