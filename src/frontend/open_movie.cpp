#include "frontend/open_movie.h"

#include "frontend/open_file.h"
#include "machine/cartridge.h"
#include "media/movie/movie.h"

namespace kesh {

namespace {

Status require_game() {
    return rom_loaded ? Status() : rom_open_dialog();
}

} // namespace

Status gui_play_movie(std::string_view name) {
    // First, since `name` may be an entry of a recent list, which starting a game or a movie moves.
    const MoviePlayRequest request{.path = std::string(name)};
    if (Status game = require_game(); !game)
        return game;
    return movie_play(request);
}

} // namespace kesh
