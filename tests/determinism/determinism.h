// The determinism table: every game is played in every way, and must end as its straight run does.
// A game is a row of games.cpp, and a way of playing is a row of cases.cpp.
#pragma once

#include <string>
#include <vector>

#include "support/machine.h"

namespace kesh::test {

// How long a run is.
constexpr u32 run_length = 48;

struct Game {
    std::string name;

    // Powers on, with the frame and lag counters at 0.
    void (*start)();

    // All the memory that its programs write to.
    Bytes (*ram)();

    // Its whole state image.
    Bytes (*save)();
    void (*load)(ByteView state);

    // Opens it from its file, as the user does, while a GameFolder lives.
    void (*open)();
};

// A state holds the sound chips' work, which the sound options do change.
enum class Compare { ram, ram_and_state };

struct Case {
    std::string name;

    // Takes the game from power-on to frame `run_length`, and leaves every setting as it was.
    void (*play)(const Game& game);

    Compare compare = Compare::ram_and_state;
};

const std::vector<Game>& determinism_games();
const std::vector<Case>& determinism_cases();

// The ways of playing that go through files, in file_cases.cpp.
void through_state_files(const Game& game);
void rerecorded(const Game& game);
void replayed_after_rerecording(const Game& game);
void replayed_from_a_state(const Game& game);

// Those in which the frame driver runs frames and takes them back, in frame_driver_cases.cpp.
void with_latency_compensation(const Game& game);
void advanced_skipping_lag(const Game& game);
void found_by_frame_search(const Game& game);

// Those in which the machine is looked into, in debugging_cases.cpp.
void traced_and_logged(const Game& game);
void with_debug_screens_between_frames(const Game& game);
void with_ram_tools_open(const Game& game);

// Those with scripts, in script_cases.cpp.
void with_a_listening_script(const Game& game);
void played_by_a_bot(const Game& game);

// Sets the pads to what the player holds in the frame that follows `frames_done` frames.
void hold_input(u32 frames_done);

// Plays that input until video_frame_count is `frame`.
void play_to(u32 frame, Drawing drawing = Drawing::drawn);

} // namespace kesh::test
