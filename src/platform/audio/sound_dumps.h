// The commands that start and stop the WAV and GYM dumps. Each says on the picture how it went.
#pragma once

namespace kesh {

// Set and cleared by the routines below.
inline bool wav_dumping = false;
inline bool gym_dumping = false;

// Needs a game, and sound that is playing.
bool wav_start_dump_command();
bool wav_stop_dump_command();

// Needs a game.
bool gym_start_dump();
bool gym_stop_dump();

// Stops those that run.
void sound_stop_dumps();

// Gives the frame in the accumulators to the WAV, AVI and GYM dumps.
void sound_dump_frame();

} // namespace kesh
