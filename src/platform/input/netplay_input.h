// The input that netplay carries: two bytes a player, in which a set bit is a released button.
//
//     main byte    7 Start, 6 A, 5 B, 4 C, 3 Up, 2 Down, 1 Left, 0 Right
//     extra byte   3 Mode, 2 X, 1 Y, 0 Z; the other bits carry nothing
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

constexpr int netplay_max_players = 4;

// The local player's bytes first; the exchange leaves every player's there, in player order.
inline std::array<u8, 2 * netplay_max_players> netplay_input_buffer{};

// Polls the keys and puts player 1's into the first two bytes. Up wins over Down, and Left over
// Right. A three-button pad leaves the extra byte as it was.
void input_pack_netplay_input();

// Player 1's bytes go to port 1. With two players the second's go to port 2; with more, the
// others' go to the adapter's pads on port 1, and port 2 keeps its state.
void input_set_pads_from_netplay(int players);

} // namespace kesh
