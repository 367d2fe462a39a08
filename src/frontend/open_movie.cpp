#include "frontend/open_movie.h"

#include "frontend/dialogs/dialogs.h"
#include "frontend/open_file.h"
#include "machine/cartridge.h"
#include "media/movie/movie.h"
#include "media/report.h"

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

Status gui_choose_and_play_movie() {
    if (Status game = require_game(); !game)
        return game;
    // The open movie may be the one that the dialog is to describe.
    media_report(movie_write_header());
    const std::optional<MoviePlayRequest> request = gui_play_movie_dialog();
    return request ? movie_play(*request) : Status();
}

Status gui_record_new_movie() {
    if (Status game = require_game(); !game)
        return game;
    // A movie that can't be made brings the dialog back.
    while (const std::optional<MovieRecordRequest> request = gui_record_movie_dialog()) {
        if (media_report(movie_record(*request)))
            break;
    }
    return {};
}

} // namespace kesh
