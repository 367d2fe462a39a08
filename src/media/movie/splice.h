// Input splice: the movie's input from some frame on is put aside while what leads up to it is
// recorded again, and then goes back where that recording stops. A session outlives the program, in
// three settings.
#pragma once

#include <string>

#include "base/result.h"
#include "base/types.h"

namespace kesh {

inline std::string splice_movie;     // "SpliceMovie"
inline u32 splice_frame = 0;         // "SpliceFrame": 0 while there is no session
inline std::string splice_temp_file; // "TempFile"

// Puts aside the open movie's input from `frame` on, counted from 1, and backs the movie up.
Status splice_begin(u32 frame);

// Whether a session waits for the open movie.
bool splice_pending_in_open_movie();

// The frame of the open movie where that session's kept input would go back.
u32 splice_point();

// Puts that input back at `splice_point` and plays on. It needs the same movie, open and writable:
// another movie would take input that isn't its own, and one made read-only is the user's to keep
// as it is. After an error the session is still pending.
Status splice_finish();

// Once the settings have been read: if they hold a session, asks whether to go on with it, and
// otherwise whether to restore the movie from its backup.
void splice_recover();

} // namespace kesh
