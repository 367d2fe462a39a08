// movie: the open input movie.
#include "media/movie/movie.h"

#include "script/context.h"
#include "script/libraries/library.h"
#include "script/script_hooks.h"

namespace kesh {
namespace {

template <MovieStatus status>
int has_status(lua_State* lua) {
    return script_return(lua, movie_main.status == status);
}

// Returns a string for a movie that plays, records or has finished. The none case leaves the
// switch and ends in nil, so a script can test the result itself for whether there is a movie.
int mode(lua_State* lua) {
    switch (movie_main.status) {
    case MovieStatus::playing: return script_return(lua, "playback");
    case MovieStatus::recording: return script_return(lua, "record");
    case MovieStatus::finished: return script_return(lua, "finished");
    case MovieStatus::none: break;
    }
    lua_pushnil(lua);
    return 1;
}

// With no movie open the answer is 0, not nil or an error, so scripts can compare it with a frame
// count at any time.
int length(lua_State* lua) {
    return script_return(lua, movie_main.is_open() ? movie_main.length : 0);
}

int rerecord_count(lua_State* lua) {
    return script_return(lua, movie_main.is_open() ? movie_main.rerecord_count : 0);
}

int set_rerecord_count(lua_State* lua) {
    movie_set_rerecord_count(script_check_integer(lua, 1));
    return 0;
}

// Reads the setting when called without arguments and changes it otherwise. The count of arguments
// decides, not their value: an explicit nil is an argument, and turns counting off.
int rerecord_counting(lua_State* lua) {
    ScriptContext& script = script_of(lua);
    if (lua_gettop(lua) == 0)
        return script_return(lua, !script.rerecord_counting_off);
    // Kept inverted and per script, not in the movie. The savestate library hands it on as
    // skip_rerecord when this script saves or loads.
    script.rerecord_counting_off = !lua_toboolean(lua, 1);
    return 0;
}

int read_only(lua_State* lua) {
    return script_return(lua, movie_main.is_open() && movie_main.read_only());
}

// A missing argument counts as false, so a bare call asks for a movie that can be written to.
int set_read_only(lua_State* lua) {
    if (!movie_set_read_only(lua_toboolean(lua, 1)))
        script_raise(lua, "movie.setreadonly failed: write permission denied");
    return 0;
}

// Shared by play and replay. A failed status without a message is reported as a cancellation by
// the user, so code that fails for another reason has to supply a message.
int raise_failure(lua_State* lua, const Status& status) {
    if (!status)
        script_raise(lua,
                     status.error().message.empty() ? "user cancelled" : status.error().message);
    return 0;
}

int play(lua_State* lua) {
    script_check_frame_boundary(lua, "movie.play");
    // The scripts run on, even if a game has to be opened first.
    const bool restart = std::exchange(script_rom_restart_flag, false);
    const Status started = script_hooks.play_movie(script_to_name(lua, 1));
    // This comes before raise_failure, because a raised error leaves the function at once and the
    // flag would then stay false.
    script_rom_restart_flag = restart;
    return raise_failure(lua, started);
}

int replay(lua_State* lua) {
    script_check_frame_boundary(lua, "movie.replay");
    // Checked after the frame boundary, so a call made in the middle of a frame gets that error
    // first, whether or not a movie is open.
    if (!movie_main.is_open())
        script_raise(lua, "it is invalid to call movie.replay when no movie open.");
    return raise_failure(lua, movie_replay());
}

int stop(lua_State*) {
    movie_close();
    return 0;
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"active", [](lua_State* lua) { return script_return(lua, movie_main.is_open()); }},
    {"recording", has_status<MovieStatus::recording>},
    {"playing", has_status<MovieStatus::playing>},
    {"mode", mode},
    {"length", length},
    {"name", [](lua_State* lua) { return script_return(lua, movie_main.path); }, "", "getname"},
    {"rerecordcount", rerecord_count},
    {"setrerecordcount", set_rerecord_count},
    {"rerecordcounting", rerecord_counting, "[enabled]"},
    {"readonly", read_only, "", "getreadonly"},
    {"setreadonly", set_read_only, "readonly"},
    {"framecount", script_frame_count},
    {"play", play, "[filename]", "open playback"},
    {"replay", replay},
    {"stop", stop, "", "close"},
});

} // namespace

constinit const ScriptLibrary script_movie_library = functions;

} // namespace kesh
