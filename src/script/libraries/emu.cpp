// emu and kesh: time, the main loop, and the program around the game.
#include <algorithm>
#include <utility>

#include "base/path.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "media/archive/archive.h"
#include "media/movie/movie.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "script/context.h"
#include "script/libraries/library.h"
#include "script/persistence.h"
#include "script/script_hooks.h"
#include "script/value_text.h"
#include "sound/mixer.h"

namespace kesh {
namespace {

constexpr int message_ms = 500;
constexpr u32 turbo_frames_per_picture = 16;

// So that the picture catches up when the script hands control back.
constexpr int drawn_passes_after_a_frame = 8;

// Towards the script's `hook_counter`.
constexpr u32 print_weight = 100;
constexpr u32 redraw_weight = 250;

// A way for a script to run a frame itself: the name that a refusal shows, the runner, and what it
// adds to the script's `hook_counter`.
struct FrameKind {
    const char* function;
    void (*run)();
    u32 weight;
};

void hold_off_look_ahead() {
    video_latency_hold = video_latency_frames + 1;
}

void run_drawn_frame() {
    video_run_single_frame();
    video_force_render = drawn_passes_after_a_frame;
}

void run_fast_frame() {
    hold_off_look_ahead();
    video_begin_frame();
    // One frame in 16 is rendered and finished. The others run without a picture, and their lag is
    // counted by a call of its own.
    if (video_frame_count % turbo_frames_per_picture == 0) {
        video_run_frame_rendered();
        video_finish_frame();
    } else {
        video_run_frame_fast();
        video_count_skipped_lag();
    }
    video_force_render = drawn_passes_after_a_frame;
}

// Does without video_begin_frame, so it reads the input and counts the frame itself, and it asks
// for no drawn passes afterwards. The two flags get back their former values, not false, in case
// they were already set. That is done by plain assignment, which relies on errors in callbacks
// being kept in `pending_error` and not unwinding through here.
void run_invisible_frame() {
    const bool discard = std::exchange(video_sound_discard, true);
    const bool lookahead = std::exchange(video_lookahead_frame, true);
    input_update_pads_or_movie();
    video_count_frame();
    // A callback may have closed the game.
    if (system_frame_routine_fast)
        system_frame_routine_fast();
    movie_give_back_pads();
    video_count_skipped_lag();
    video_sound_discard = discard;
    video_lookahead_frame = lookahead;
    hold_off_look_ahead();
}

constexpr FrameKind drawn_frame{"kesh.emulateframe", run_drawn_frame, 300};
// The same runner as above at a lower weight. It has no entry in the function table: frame_advance
// picks it in nothrottle mode.
constexpr FrameKind unskipped_frame{"kesh.emulateframefastnoskipping", run_drawn_frame, 200};
constexpr FrameKind fast_frame{"kesh.emulateframefast", run_fast_frame, 150};
constexpr FrameKind invisible_frame{"kesh.emulateframeinvisible", run_invisible_frame, 100};

template <const FrameKind& kind>
int emulate(lua_State* lua) {
    if (rom_loaded && !script_refuse_in_frame(lua, kind.function)) {
        kind.run();
        script_of(lua).hook_counter += kind.weight;
    }
    return 0;
}

// False when the script is interrupted first.
bool wait_for_frame(ScriptContext& script, bool run_frames) {
    // Tested before each pass, so that a stop or a failed callback also ends a pause. Nothing is
    // raised here: the library function returns, and the interruption is passed on then.
    while (!script.interrupted()) {
        if (script_wait_step(script, run_frames))
            return true;
    }
    return false;
}

// At normal speed a pass of the main loop runs the frame. In the other modes the pass is made with
// `run_frames` false, and once it says that a frame is due, the frame is run here by the kind that
// suits the mode.
int frame_advance(lua_State* lua) {
    using enum ScriptSpeedMode;
    ScriptContext& script = script_of(lua);
    if (!rom_loaded || script_refuse_in_frame(lua, "kesh.frameadvance")) {
        // One pass even so, so that a script that loops on this call doesn't shut out the windows.
        script_wait_step(script, false);
        return 0;
    }
    // The flag is set at maximum speed too, so a later change of mode brings no redraw.
    if (!std::exchange(script.first_frameadvance_done, true) && script.speed_mode != maximum)
        video_redraw();

    // At normal speed the frame is the main loop's, with its pacing and its frame skip.
    const ScriptSpeedMode mode = script.speed_mode;
    // The wait comes first in the condition because at normal speed it is what runs the frame. The
    // mode was copied before it, so a change during the wait counts from the next call.
    if (!wait_for_frame(script, mode == normal) || mode == normal)
        return 0;
    if (mode == maximum)
        return emulate<invisible_frame>(lua);
    if (mode == turbo || video_fast_forward)
        return emulate<fast_frame>(lua);
    return emulate<unskipped_frame>(lua);
}

int set_speed_mode(lua_State* lua) {
    // In the order of ScriptSpeedMode, as the index is cast to it.
    constexpr std::array<std::string_view, 4> names{"normal", "nothrottle", "turbo", "maximum"};
    const std::size_t mode =
        lua_isnumber(lua, 1)
            ? script_to_integer(lua, 1)
            : std::ranges::find(names, text_lower(luaL_checkstring(lua, 1))) - names.begin();
    // An unknown name gives 4 and a negative number a huge value, and both end as normal. "Turbo"
    // gives 2.
    script_of(lua).speed_mode = static_cast<ScriptSpeedMode>(mode < names.size() ? mode : 0);
    script_update_speed_request();
    return 0;
}

// Inside a frame, from a memory hook, the pass only keeps the windows alive.
int wait(lua_State* lua) {
    script_wait_step(script_of(lua), false);
    return 0;
}

int pause(lua_State* lua) {
    // The main loop reads no keys inside a frame, so nothing could end the pause there.
    if (script_refuse_in_frame(lua, "kesh.pause"))
        return 0;
    ScriptContext& script = script_of(lua);
    // While paused no frame would run, so the wait lasts until the pause is lifted or the script
    // is interrupted. After a stop the pause is lifted here, or it would outlast the script that
    // asked for it.
    video_paused = true;
    wait_for_frame(script, false);
    if (script.stop_requested)
        video_paused = false;
    return 0;
}

int unpause(lua_State*) {
    video_paused = false;
    return 0;
}

template <ScriptCallbackKind kind>
int register_callback(lua_State* lua) {
    return script_register_callback(lua, kind);
}

// With a game already running the start has passed, so the function is called at once. That call
// leaves nothing on the stack, so the value returned is the one that script_register_callback put
// on top.
int register_start(lua_State* lua) {
    script_register_callback(lua, ScriptCallbackKind::on_start);
    if (rom_loaded && !lua_isnil(lua, 1)) {
        lua_pushvalue(lua, 1);
        lua_call(lua, 0, 0);
    }
    return 1;
}

int message(lua_State* lua) {
    osd_show_message_for(script_args_to_string(lua, 1, lua_gettop(lua)), message_ms);
    return 0;
}

std::string script_current_dir(lua_State* lua) {
    const std::string& path = script_of(lua).script_path;
    // For a script inside an archive this is the directory of the archive itself.
    return std::string(path_directory(path.substr(0, archive_outer_size(path))));
}

int open_script(lua_State* lua) {
    const Status opened =
        script_hooks.open_script(script_current_dir(lua), script_to_name(lua, 1).value_or(""));
    if (!opened)
        script_raise(lua, opened.error().message);
    return 0;
}

int load_rom(lua_State* lua) {
    script_check_frame_boundary(lua, "kesh.loadrom");
    std::optional<std::string> name = script_to_name(lua, 1);
    if (name)
        name = script_hooks.find_rom(script_current_dir(lua), *name);

    // The scripts run on through this change of game.
    const bool restart = std::exchange(script_rom_restart_flag, false);
    const Status loaded = script_hooks.open_rom(name);
    // The scripts aren't restarted, so those that registered for a start are told here, while the
    // flag is still off.
    if (loaded)
        script_call_callbacks(ScriptCallbackKind::on_start);
    // Put back before anything is raised, as script_raise doesn't return.
    script_rom_restart_flag = restart;
    if (loaded)
        return 0;

    // Only a file that is there, and is no game, leaves none running.
    const bool invalid = !loaded.error().message.empty() && !system_mode &&
                         (!name || file_exists(name->substr(0, archive_outer_size(*name))));
    script_raise(lua, text_format("Failed to load ROM \"%s\": %s",
                                  text_printable(name.value_or("")).c_str(),
                                  invalid ? "invalid or unsupported" : "cancelled or not found"));
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"frameadvance", frame_advance},
    {"speedmode", set_speed_mode, "mode"},
    {"wait", wait},
    {"pause", pause},
    {"unpause", unpause},
    {"emulateframe", emulate<drawn_frame>},
    {"emulateframefast", emulate<fast_frame>},
    {"emulateframeinvisible", emulate<invisible_frame>},
    {"redraw", script_redraw},
    {"framecount", script_frame_count},
    {"lagcount", [](lua_State* lua) { return script_return(lua, video_lag_count_total); }},
    {"lagged", [](lua_State* lua) { return script_return(lua, io_lag_flag); }},
    {"emulating", [](lua_State* lua) { return script_return(lua, system_mode.has_value()); }},
    {"atframeboundary", [](lua_State* lua) { return script_return(lua, !system_in_frame); }},
    {"registerbefore", register_callback<ScriptCallbackKind::before_emulation>, "func"},
    {"registerafter", register_callback<ScriptCallbackKind::after_emulation>, "func"},
    {"registerstart", register_start, "func"},
    {"registerexit", register_callback<ScriptCallbackKind::before_exit>, "func"},
    {"persistglobalvariables", script_persist_global_variables, "variabletable"},
    {"message", message, "str"},
    {"print", script_print, "..."},
    {"openscript", open_script, "filename"},
    {"loadrom", load_rom, "filename", "openrom"},
});

} // namespace

constinit const ScriptLibrary script_emu_library = functions;

int script_print(lua_State* lua) {
    ScriptContext& script = script_of(lua);
    script_print_line(script, script_args_to_string(lua, 1, lua_gettop(lua)));
    // One call counts as much as 100 firings of the count hook, so a loop of prints gets to the
    // busy state sooner.
    script.hook_counter += print_weight;
    return 0;
}

int script_redraw(lua_State* lua) {
    video_redraw();
    script_of(lua).hook_counter += redraw_weight;
    return 0;
}

int script_frame_count(lua_State* lua) {
    return script_return(lua, video_frame_count);
}

} // namespace kesh
