// The record of a script, and the one way into its Lua code.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/arguments.h"
#include "script/callbacks.h"
#include "script/memory_hooks.h"
#include "script/save_data.h"

namespace kesh {

enum class ScriptSpeedMode { normal, nothrottle, turbo, maximum };

constexpr s32 script_full_opacity = 255;

// A drawing call that waits for the next picture. Its arguments are kept in the Lua state.
struct DeferredGuiCall {
    lua_CFunction function;
    int argument_count;
};

// What starts afresh with each run.
struct ScriptRun {
    lua_State* lua = nullptr; // null while the script is stopped
    int depth = 0;            // calls into its code that haven't returned
    bool main_returned = false;
    bool had_error = false;
    bool stopping = false;
    bool exit_done = false;

    // Its next instruction raises `exit_message`.
    bool stop_requested = false;
    std::string exit_message;

    // A callback has failed while the script was in a library function, which raises this as it
    // returns. No error may unwind through the machine or the main loop.
    std::optional<std::string> pending_error;

    // How long it has kept control: firings of the count hook, and weights for slow functions.
    u32 hook_counter = 0;
    bool busy = false;
    bool pumping_while_busy = false;

    std::array<bool, script_callback_kind_count> registered{};
    std::array<HookedRanges, memory_hook_kind_count> hooked;

    ScriptSpeedMode speed_mode = ScriptSpeedMode::normal;
    bool first_frameadvance_done = false;
    bool rerecord_counting_off = false;

    bool defer_gui = true;
    std::vector<DeferredGuiCall> deferred_gui;
    int deferred_gui_arguments = 0;
    s32 opacity = script_full_opacity;

    u32 save_key = 0;
    u32 load_key = 0;
    bool key_explicit = false;
    std::vector<std::string> persisted_names;
    ScriptDataList persisted_defaults;

    // The files that its chunks were loaded from, in each form that Lua's messages name them, where
    // that is not as they are shown.
    std::vector<std::string> file_names;

    // What is being turned into text, outermost first. A __tostring that asks for more text adds to
    // them, so that it can't go round in circles.
    std::vector<const void*> table_path;
    std::vector<const void*> tostring_path;

    bool running() const { return depth > 0; }

    // It is on its way out of whatever it waits for, and takes no more callbacks.
    bool interrupted() const { return stop_requested || pending_error; }

    bool hurries() const {
        return speed_mode == ScriptSpeedMode::turbo || speed_mode == ScriptSpeedMode::maximum;
    }
};

struct ScriptContext : ScriptRun {
    int id = 0;
    std::string script_path;
    std::optional<std::string> requested_path; // of a run that has been asked for
    bool restart_on_rom_load = false;
};

inline std::map<int, std::shared_ptr<ScriptContext>> script_contexts;

// The script whose code was entered last and still runs, if any.
inline ScriptContext* script_current = nullptr;

// Windows may come and go during a visit.
template <typename Visit>
void script_for_each(Visit visit) {
    for (auto next = script_contexts.begin(); next != script_contexts.end();) {
        const std::shared_ptr<ScriptContext> script = next->second;
        visit(*script);
        next = script_contexts.upper_bound(script->id);
    }
}

// A state that knows its script, as all its coroutines do.
lua_State* script_new_state(ScriptContext& script);
ScriptContext& script_of(lua_State* lua);

// Runs `body` as the script's own code: in protected mode, and on an empty stack of its own.
// Returns the message of the error that ended it. Nothing happens for a script that is stopped.
using ScriptBody = std::function<void(lua_State* lua)>;
std::optional<std::string> script_try(ScriptContext& script, const ScriptBody& body);

// The same, but an error is reported and stops the script or, when more of its code waits for this
// call to return, is raised there. Returns whether all went well.
bool script_call(ScriptContext& script, const ScriptBody& body);

// For a library function that is about to return: passes on what has interrupted the script.
void script_deliver_interruption(lua_State* lua);

void script_print_line(const ScriptContext& script, std::string_view text);

// Lua names a file in its messages as it stands, and they may go to standard error: a file that a
// chunk is loaded from is noted first, so that they show its name escaped.
void script_note_file(lua_State* lua, const std::string& file);

// A line from a library function, which counts towards the busy state.
void script_warn(lua_State* lua, std::string_view text);

// The guard of functions that can't run while a memory hook holds up a frame. The first prints the
// refusal and returns true, the second raises it.
bool script_refuse_in_frame(lua_State* lua, const char* function);
void script_check_frame_boundary(lua_State* lua, const char* function);

// A pass of the main loop on the script's behalf. True when a frame ran, or would have but for
// `run_frames`. It sleeps at normal speed and while paused.
bool script_wait_step(ScriptContext& script, bool run_frames);

// Makes the script's next instruction raise `reason`, or "script terminated".
void script_interrupt(ScriptContext& script, std::string_view reason = {});
void script_withdraw_interruption(ScriptContext& script);

void script_clear_busy(ScriptContext& script);
void script_update_speed_request();

// In script.cpp. The first only interrupts a script that is running. The second stops one whose
// main chunk has returned and that has nothing registered, and says whether it did; while its code
// runs, that waits until the code returns.
void script_stop(ScriptContext& script);
bool script_check_finished(ScriptContext& script);

} // namespace kesh
