// Netplay games: the front end's side of the netplay client (host/netplay_client.h). The Netplay
// command hands the client the games of the ROM directory and opens its dialog; when the players
// have agreed on a game, the client calls back, and Kesh runs that game with the exchanged input
// until it is closed.
#pragma once

#include <string>
#include <vector>

#include "base/file.h"

namespace kesh {

// The game's name of each ROM file of `directory` (.bin, .smd, .32x and .zip, in any case): the
// file name without its extension, in lower case, sorted without regard to case. A game that has
// files of two kinds is named twice.
std::vector<std::string> netplay_find_games(const Path& directory);

// The Netplay command. 1 when the dialog ran; 0 without the client or while its dialog is open.
int netplay_start();

// The game callback. Only a name from the list handed to the client is played: 1 when it is none,
// or no cartridge starts; else 0, once the game has been closed.
int netplay_game_callback(char* game, int player, int players);

// One pass of a netplay game, in place of the main loop's or of a waiting script's: the frames
// that have fallen due, with the exchanged input. True when a frame ran, or would have but for
// `run_frames`.
bool netplay_run_pass(bool run_frames);

// At start-up, from beside the executable.
void gui_bind_netplay();

} // namespace kesh
