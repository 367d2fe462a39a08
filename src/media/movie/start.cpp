// Starting a movie: to play it, to record a new one, or to go on with one from a state.
#include <tuple>

#include "base/language.h"
#include "base/path.h"
#include "base/text.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "media/archive/archive.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/game_system.h"
#include "media/media_hooks.h"
#include "media/movie/open_movie.h"
#include "media/state.h"
#include "media/state_image.h"

namespace kesh {

namespace {

constexpr int player_1b = 2;
constexpr int player_1c = 3;

Error no_game() {
    return {"A movie needs a running game."};
}

void set_type_bit(int player, u32 bit, bool on) {
    u32& type = io_pad(player).type;
    type = on ? type | bit : type & ~bit;
}

// A teamplayer on port 1 for three players, none for two. The three players' pads have 3 buttons,
// as their movie holds no more; a movie's own types then take the place of the ports' types.
void plug_in_layout(bool three_players) {
    set_type_bit(0, pad_type_teamplayer, three_players);
    set_type_bit(1, pad_type_teamplayer, false);
    if (three_players) {
        for (const int player : {0, player_1b, player_1c})
            set_type_bit(player, pad_type_six_button, false);
    }
}

void plug_in_pads(const MovieHeader& header) {
    plug_in_layout(header.three_players);
    for (int port = 0; port < 2; ++port) {
        if (const int buttons = header.controller_types[port]; buttons == 3 || buttons == 6)
            set_type_bit(port, pad_type_six_button, buttons == 6);
    }
}

Status start_from_reset(bool clear_saves) {
    Status restarted = system_mode ? game_restart() : no_game();
    if (restarted && system_mode && clear_saves)
        game_disown_saves(true);
    return restarted;
}

Status start_from_state(const MoviePlayRequest& request) {
    // A writable movie would be cut at the state's frame.
    const MovieAccess access = open_movie.access;
    if (!request.resume_recording && access == MovieAccess::writable)
        open_movie.access = MovieAccess::read_only;
    Status loaded = state_load(request.state_path);
    if (open_movie.is_open())
        open_movie.access = access;
    if (!loaded)
        return loaded;

    // The state has brought the battery RAM of the movie's run.
    if (system_mode && request.clear_sram)
        game_disown_saves(false);
    media_hooks.counters_reset();
    return {};
}

Status check_request(const MoviePlayRequest& request, const MovieRecord& movie) {
    if (request.resume_recording && (request.read_only || movie.read_only()))
        return Error{gui_translate("Error: movie is read only")};

    const std::string problem = "ERROR: Problem loading savestate.";
    if (request.state_path.empty())
        return movie.from_state_flag || request.resume_recording ? Error{problem} : Status();
    const Status state = state_check_file(request.state_path);
    return state ? Status() : Error{problem + "\n" + state.error().message};
}

std::string start_message() {
    if (open_movie.status == MovieStatus::recording)
        return text_format("Resuming recording from savestate. Frame %u.", video_frame_count);
    const u32 rate = system_pal ? 50 : 60;
    return text_format("Playing from %s. %u frames. %u rerecords. %u min %2.2f s",
                       open_movie.state_path.empty() ? "reset" : "savestate", open_movie.length,
                       open_movie.rerecord_count, open_movie.length / rate / 60,
                       open_movie.length % (rate * 60) / static_cast<double>(rate));
}

void announce_start(std::string_view message) {
    media_hooks.show_message(message);
    media_hooks.run_started();
}

Status play(const MoviePlayRequest& request, bool has_recorded) {
    if (!system_mode)
        return no_game();
    MovieRecord movie;
    Result<MovieFile> file = movie_open_file(request.path, movie);
    if (!file)
        return file.error();
    if (Status possible = check_request(request, movie); !possible)
        return possible;

    // The open movie may be this very file, which closing it changes.
    movie_close();
    const Result<MovieHeader> header = file->read_header(movie.path);
    if (!header)
        return header.error();
    static_cast<MovieHeader&>(movie) = *header;
    movie.length = file->frames();
    movie.state_path = request.state_path;
    movie.clear_sram = request.clear_sram;
    movie.has_recorded = has_recorded;
    if (request.read_only && !movie.read_only())
        movie.access = MovieAccess::read_only;

    movie_take_over(std::move(*file), movie);
    plug_in_pads(movie);
    game_system()->apply_movie_options(movie.options);
    Status started = request.state_path.empty() ? start_from_reset(request.clear_sram)
                                                : start_from_state(request);
    if (!started) {
        movie_release();
        return started;
    }

    if (request.resume_recording)
        started = state_save_slot();
    announce_start(start_message());
    return started;
}

// The state of a movie's frame 0. The counters go back only once the recording is certain.
Status save_start_state(const Path& path) {
    auto counters = std::tie(video_frame_count, video_lag_count, video_lag_count_total);
    const std::tuple<u32, u32, u32> before = counters;
    counters = std::tuple(0, 0, 0);
    Status saved = state_save(path);
    counters = before;
    return saved;
}

// Unlike playback, which a script may have asked for, this starts the scripts over too.
Status start_recording_from_reset() {
    media_hooks.scripts_stop();
    Status started = start_from_reset(true);
    if (system_mode)
        media_hooks.scripts_restart();
    return started;
}

Status create_file(const Path& path, const MovieRecordRequest& request) {
    MovieHeader header;
    header.note = request.note;
    header.three_players = request.three_players;
    header.from_state_flag = !request.state_path.empty();
    MovieHeaderBytes bytes{};
    movie_encode_header(header, bytes);
    return file_replace(path, bytes);
}

} // namespace

Status movie_play(const MoviePlayRequest& request) {
    return play(request, false);
}

Result<MovieRecord> movie_check_play(const MoviePlayRequest& request) {
    MovieRecord movie;
    if (const Result<MovieFile> file = movie_open_file(request.path, movie); !file)
        return file.error();
    if (Status possible = check_request(request, movie); !possible)
        return possible.error();
    return movie;
}

Status movie_replay() {
    if (!open_movie.is_open())
        return Error{gui_translate("Error: no movie is playing")};
    return play({.path = open_movie.path,
                 .read_only = open_movie.read_only(),
                 .clear_sram = open_movie.clear_sram,
                 .state_path = open_movie.state_path},
                open_movie.has_recorded);
}

Status movie_record(const MovieRecordRequest& request) {
    if (!system_mode)
        return no_game();
    const Path path = program_path(request.path);
    // A movie can't be recorded into an archive, but it can into a folder named with a '|'.
    if (request.path.empty() ||
        archive_outer_size(request.path, program_path) < request.path.size() ||
        !file_exists(path.parent_path() / "."))
        return Error{"Invalid path: " + text_printable(path_directory(request.path))};

    // First, since it gives the user's pads back, and the start state holds their types.
    movie_close();
    const bool from_now = !request.state_path.empty();
    if (Status saved = from_now ? save_start_state(request.state_path) : Status(); !saved)
        return saved;
    if (Status created = create_file(path, request); !created)
        return created;

    MovieRecord movie;
    Result<MovieFile> file = movie_open_file(path.native(), movie);
    if (!file)
        return file.error();
    if (movie.read_only())
        return Error{gui_translate("File error")};
    movie.state_path = request.state_path;

    if (from_now)
        game_reset_counters();
    else if (Status started = start_recording_from_reset(); !started)
        return started;
    movie_take_over(std::move(*file), movie);
    // Played from reset, the movie plugs in the pads of its layout, so the author plays with them
    // too: with the user's own, a game that reads the teamplayer would see another controller than
    // the replay does. A recording from now keeps the user's pads, which its start state holds.
    if (!from_now)
        plug_in_layout(request.three_players);
    open_movie.status = MovieStatus::recording;
    if (Status written = movie_write_header(); !written) {
        movie_release();
        return written;
    }
    announce_start(gui_translate(from_now ? "Recording from now" : "Recording from start"));
    return {};
}

} // namespace kesh
