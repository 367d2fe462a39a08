// What the media layer tells the layers above it. Each hook has one listener.
#pragma once

#include <string_view>

#include "base/types.h"

namespace kesh {

struct MediaHooks {
    // For the platform layer.

    // A status line for the picture.
    void (*show_message)(std::string_view text) = [](std::string_view) {};
    // A machine has been switched on: reopen the sound output for its timing and restart the
    // pacing. The pause ends, unless `keep_pause` says that it is only a movie that starts over.
    void (*machine_started)(bool keep_pause) = [](bool) {};
    // End the WAV and GYM dumps.
    void (*machine_stopping)() = [] {};
    // The movie needs its author: pause, and show the paused picture.
    void (*movie_paused)() = [] {};
    // A state file has been loaded: drop the pad override that was meant for the next frame.
    void (*state_replaced)() = [] {};
    // The last step of loading a state: unless a script hurries, draw the frame anew and show it.
    void (*picture_outdated)() = [] {};
    // The frame and lag counters are 0 again: end the frame search and clear its result.
    void (*counters_reset)() = [] {};
    // A state file has been loaded: end the frame search and the look-ahead for lag frames.
    void (*timeline_changed)() = [] {};

    // For the tools.

    // Load the game's patch codes and reset the RAM search.
    void (*game_opened)() = [] {};
    // Save the patch codes.
    void (*game_closing)() = [] {};
    // A state has been loaded: update the RAM search.
    void (*memory_replaced)() = [] {};

    // For the scripts.

    // Around a change of game. Neither is called when playback restarts the running one.
    void (*scripts_stop)() = [] {};
    void (*scripts_restart)() = [] {};
    // After a reset or the start of a movie.
    void (*run_started)() = [] {};
    // The contents of a state's side file; empty for none. The slot is -1 for a chosen file.
    Bytes (*state_saving)(int slot) = [](int) { return Bytes(); };
    void (*state_loaded)(int slot, ByteView script_data) = [](int, ByteView) {};

    // For the front end.

    // The user has closed the game, or opened another: no game runs at this moment.
    void (*game_closed)() = [] {};
    // Store the settings of the input splice in the configuration file now.
    void (*splice_changed)() = [] {};
};

inline MediaHooks media_hooks;

// Fills the hooks of the layers below.
void media_init();

} // namespace kesh
