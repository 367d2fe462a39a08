// Input splice: the movie's input from some frame on is put aside while what leads up to it is
// recorded again, and then goes back where that recording stops. A session outlives the program, in
// the settings of its own section.
#pragma once

#include <limits>
#include <string>

#include "base/result.h"
#include "base/types.h"

namespace kesh {

inline std::string splice_movie;     // "SpliceMovie"
inline u32 splice_frame = 0;         // "SpliceFrame": 0 while there is no session
inline std::string splice_temp_file; // "TempFile"
// Kesh's own keys, so that a restart finds where the author's input ends in the session's movie.
// "RecordedFrom" is its `recorded_from`: settings from before the key, whose closed movies end on
// no frame that the author recorded, lack it. "TakeEnd" is its `take_end`, stored as the movie
// closes: while a take goes on inside the movie, its end moves with every frame, so a movie that
// is never closed is taken as it stands, whole.
constexpr u32 splice_nothing_recorded = std::numeric_limits<u32>::max();
inline u32 splice_recorded_from = splice_nothing_recorded;
constexpr u32 splice_no_take_end = std::numeric_limits<u32>::max();
inline u32 splice_take_end = splice_no_take_end;

// Puts aside the open movie's input from `frame` on, counted from 1, and backs the movie up.
Status splice_begin(u32 frame);

// Whether a session waits for the open movie.
bool splice_pending_in_open_movie();

// Puts that input back after the last frame of the movie as its author has played it, and plays
// on. Where the author recorded that frame, the kept input's first frame, which it stands for, is
// left out. It needs the same movie,
// open and writable: another movie would take input that isn't its own, and one made read-only is
// the user's to keep as it is. After an error the session is still pending.
Status splice_finish();

// Where a session waits for the open movie: the first stores where the author's recording begins
// in it as that changes, and where it ends once the movie closes; the second gives that back as
// the movie opens again.
void splice_note_movie_end(bool closing = false);
void splice_recall_movie_end();

// Once the settings have been read: if they hold a session, asks whether to go on with it, and
// otherwise whether to restore the movie from its backup.
void splice_recover();

} // namespace kesh
