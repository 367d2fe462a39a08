// How the open movie and state files keep each other in step.
#pragma once

#include <optional>

#include "media/movie/movie.h"

namespace kesh {

// The input that led to the current frame: none without a running movie, and empty when the movie's
// file doesn't reach that far.
Result<std::optional<Bytes>> movie_input_for_state();

struct MovieReaction {
    const char* change = nullptr; // "RECORDING RESUMED", if the status is a new one
    std::string warning = {};
    const char* warning_caption = "";
};

// Readies the movie for a state that is about to be loaded, which stands at `frame` and may carry
// the input that led there. A writable movie takes that input and records on; a read-only one plays
// and is compared with it. After an error the movie is as it was, and the state must not be loaded.
Result<MovieReaction> movie_follow_state(u32 frame, std::optional<ByteView> input,
                                         bool count_rerecord);

} // namespace kesh
