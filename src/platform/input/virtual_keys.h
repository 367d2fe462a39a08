// The virtual keys that Kesh refers to by name. A digit or a capital letter is its own character.
#pragma once

#include "base/types.h"

namespace kesh {

constexpr u32 vkey_last_mouse_button = 4;
constexpr u32 vkey_backspace = 8; // the first of the keyboard's
constexpr u32 vkey_tab = 9;
constexpr u32 vkey_enter = 13;
constexpr u32 vkey_shift = 16;
constexpr u32 vkey_ctrl = 17;
constexpr u32 vkey_alt = 18;
constexpr u32 vkey_pause = 19;
constexpr u32 vkey_escape = 27;
constexpr u32 vkey_left_win = 91;
constexpr u32 vkey_right_win = 92;
constexpr u32 vkey_numpad0 = 96;
constexpr u32 vkey_left_shift = 160; // the first of the six sided modifiers
constexpr u32 vkey_right_alt = 165;  // and the last
constexpr u32 vkey_equals = 187;
constexpr u32 vkey_comma = 188;
constexpr u32 vkey_minus = 189;
constexpr u32 vkey_period = 190;
constexpr u32 vkey_slash = 191;
constexpr u32 vkey_grave = 192;
constexpr u32 vkey_backslash = 220;

// F1 to F24.
constexpr u32 vkey_f(int number) {
    return 111 + number;
}

} // namespace kesh
