/*
 * Sets up and takes down the surroundings for tests that open games, and runs frames with the
 * movie's steps in front.
 */
#include "support/game_folder.h"

#include <stdexcept>

#include "machine/system.h"
#include "media/battery.h"
#include "media/game.h"
#include "media/movie/movie.h"

namespace kesh::test {

namespace {

// The message hook below captures nothing and finds its folder here, so only one can be in use at
// a time.
GameFolder* current = nullptr;

} // namespace

GameFolder::GameFolder() {
    start_genesis(idle_rom()); // for its one-time set-up
    system_stop();
    current = this;
    media_hooks.show_message = [](std::string_view text) { current->messages.emplace_back(text); };
}

GameFolder::~GameFolder() {
    // Runs before the members and the base go, while directory, host and hooks are still in place.
    movie_close();
    sram_disown();
    current = nullptr;
}

void GameFolder::open_game(std::string_view name, ByteView rom) const {
    require(rom_load(write(name, rom).native()));
}

void require(const Status& status) {
    if (!status)
        throw std::runtime_error(status.error().message);
}

void run_movie_frames(int count, Drawing drawing) {
    for (int frame = 0; frame < count; ++frame) {
        // The movie's input must be played and recorded before the frame that uses it runs.
        movie_play_frame();
        movie_record_frame();
        movie_hold_layout();
        run_frames(1, drawing);
    }
}

} // namespace kesh::test
