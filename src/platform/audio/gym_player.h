// Plays a GYM file on the sound chips, while no game needs them.
#pragma once

#include <optional>

#include "base/file.h"

namespace kesh {

// Set and cleared by the routines below.
inline bool gym_playing = false;

// Asks for the file when none is given. Needs sound to be enabled.
bool gym_start_playing(const std::optional<Path>& file = {});
bool gym_stop_playing();

// For each pass of the main loop: plays the frames that are due and counts them. Stops at the end.
int gym_play_pump();

} // namespace kesh
