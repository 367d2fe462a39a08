// Matching the keys against the hotkeys.
//
// A command whose key is a plain one of the keyboard is posted by the key's press at the main
// window, and again whenever the key repeats. All others are found by comparing the states of the
// devices, as are the plain ones while input is taken in the background.
#pragma once

#include "platform/input/hotkey_table.h"

namespace kesh {

// "Frame Advance Delay Factor": a held key advances every so many ticks of 5 ms.
inline int input_frame_advance_delay = 5;

// The two halves of input_poll.
bool hotkey_take_press(const KeyPress& press); // whether it was a hotkey
void hotkey_take_state(const InputState& state);

// No hotkey acts while one of these lives, nor afterwards until it has been released.
class HotkeySuspension {
public:
    HotkeySuspension();
    HotkeySuspension(const HotkeySuspension&) = delete;
    HotkeySuspension& operator=(const HotkeySuspension&) = delete;
    ~HotkeySuspension();
};

// True when the Frame Advance key goes down, and again and again once it has been held for 0.3 s.
bool input_frame_advance_pressed();

} // namespace kesh
