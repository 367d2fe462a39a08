// From the players' keys to the buttons of the emulated pads.
#pragma once

#include <string_view>

#include "machine/controllers.h"
#include "platform/input/key_code.h"

namespace kesh {

// By PadButton. Players are numbered as for io_pad.
using PadBindings = std::array<KeyCode, pad_button_count>;

constexpr std::array<PadBindings, io_player_count> input_default_pad_bindings{{
    {200, 208, 203, 205, 28, 54, 30, 31, 32, 44, 45, 46}, // arrows, Enter, RShift, ASD, ZXC
    {21, 35, 34, 36, 22, 20, 37, 38, 50, 23, 24, 25},     // YHGJ, U, T, KLM, IOP
}};

inline std::array<PadBindings, io_player_count> input_pad_bindings = input_default_pad_bindings;

// "LeftRightEnabled": opposite directions can be down together.
inline bool input_left_right_enabled = false;

// "Player 1-B", "P1B" and "Start". A binding is stored as "P1B.Start".
std::string_view input_player_name(int player);
std::string_view input_player_prefix(int player);
std::string_view input_button_name(PadButton button);

// A frame's input, in which a set bit is a released button.
//
//     0-7, 8-15, 16-23, 24-31   Up, Down, Left, Right, A, B, C, Start of players 1, 1-B, 1-C and 2
//     32-35, 36-39              X, Y, Z, Mode of players 1 and 2
using InputWord = u64;
constexpr InputWord input_all_bits = ~InputWord{0};

// That of the last update.
inline InputWord input_last_word = input_all_bits;

// Sets the pads for a frame that no movie plays: polls the keys, applies autofire and autohold,
// lets the scripts have their say, and applies the override.
InputWord input_update_pads();

// Forces the bits of `mask` in the next update. Of several requests, the later wins bit by bit.
void input_set_override(InputWord value, InputWord mask);
void input_drop_override();

InputWord input_get_pads_word();
void input_set_pads_from_word(InputWord word);

// Polls, and gives the bound keys just as they are held. The pads don't change.
InputWord input_read_keys_word();

// The player's buttons whose keys were down at the last poll, as the bits of Pad::held.
u16 input_held_buttons(int player);

} // namespace kesh
