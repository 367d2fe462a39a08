// Frame search finds the frame on which to change the input. The input of the frame before the
// search is kept up for some number of frames, and the keys take over from there while the game
// plays on and shows the outcome.
//
// The commands need a game, and do nothing while a movie plays.
#pragma once

namespace kesh {

// Begins a search, or tries a frame later.
void frame_search_next();

// Tries a frame earlier.
void frame_search_previous();

// Goes back to the frame of the last try, runs it as it was tried, and pauses.
void frame_search_result();

// Forgets the search and its result.
void frame_search_abandon();

} // namespace kesh
