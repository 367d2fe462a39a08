// The frames of a netplay game. Each exchanges the players' input through the netplay client
// before it runs, so that both machines run the same frames with the same input.
#pragma once

namespace kesh {

// The last exchange's result: -1 once the client has ended the game, and no exchange follows.
inline int netplay_exchange_state = 0;

// Readies the exchange for a new game: every button released.
void netplay_reset_exchange();

// Runs the frames that the clock has made due, at most 6, and draws the last. `local_player` is
// the client's number for this player, or 0 when it sends nothing.
void netplay_run_frames(int local_player, int players);

} // namespace kesh
