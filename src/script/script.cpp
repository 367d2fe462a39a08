/*
 * Takes scripts from a request to run through to the closing of their Lua state. Requests only
 * leave a path or an interruption in the context; script_carry_out_requests later stops scripts
 * and starts at most one in a call. A start resets the run's fields, makes a state, registers the
 * libraries and runs the main chunk. Each stop goes through script_stop, which runs the exit step
 * while the state still exists, and then closes it and drops its hooks.
 */
#include "script/script.h"

#include <algorithm>
#include <utility>

#include "machine/frame.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "platform/platform_hooks.h"
#include "platform/video/video_output.h"
#include "script/context.h"
#include "script/libraries/library.h"
#include "script/persistence.h"
#include "script/script_hooks.h"

namespace kesh {
namespace {

// The shared pointer keeps the context alive for the caller, even if the id is destroyed
// meanwhile.
std::shared_ptr<ScriptContext> find_script(int id) {
    const auto found = script_contexts.find(id);
    return found == script_contexts.end() ? nullptr : found->second;
}

void script_count_running() {
    script_any_running = std::ranges::any_of(
        script_contexts, [](const auto& entry) { return entry.second->lua != nullptr; });
}

void run_main_chunk(lua_State* lua) {
    ScriptContext& script = script_of(lua);
    const Result<ObtainedFile> file = archive_obtain_file("luarun", script.script_path, {});
    // If the file can't be obtained, the path itself is tried, and luaL_loadfile supplies the
    // error message.
    const std::string loaded_from = file ? file->path.native() : script.script_path;
    script_note_file(lua, loaded_from);
    const bool loaded = luaL_loadfile(lua, loaded_from.c_str()) == 0;
    // The chunk is in memory by now. The release comes before lua_error, which doesn't return.
    tempfile_release_purpose("luarun");
    if (!loaded)
        lua_error(lua);
    lua_call(lua, 0, 0);
}

void script_run_file(ScriptContext& script, std::string path) {
    // Only the ScriptRun part is reset; the rest of the context, such as its id, outlasts a run.
    static_cast<ScriptRun&>(script) = {};
    script.restart_on_rom_load = false;
    script.script_path = std::move(path);
    // A member of an archive runs from a temporary file, whose name changes from one run to the
    // next: its saved data is kept under the member's own name, where the next run finds it.
    script.save_key = script.load_key = script_data_key(member_file_name(script.script_path));
    script.lua = script_new_state(script);
    if (!script.lua) {
        script_print_line(script, "not enough memory");
        return;
    }
    script_count_running();
    script_hooks.started(script.id);
    video_redraw(); // without what the last run drew

    // After a failure main_returned stays false, so script_check_finished doesn't announce a
    // normal end.
    if (!script_call(script, script_register_libraries) || !script_call(script, run_main_chunk))
        return;
    script.main_returned = true;
    video_redraw();
    if (script.lua && !script_check_finished(script))
        script_print_line(script, "script returned but is still running registered functions");
}

void close_state(ScriptContext& script) {
    // Finalisers are the script's code too, and may register anything.
    ++script.depth;
    // The pointer is already null while lua_close runs the finalisers.
    lua_close(std::exchange(script.lua, nullptr));
    --script.depth;
    script.stop_requested = false;
    // Cleared after lua_close, so that whatever finalisers registered goes too, and before the
    // rebuilding, which is to find no ranges of this script.
    script.registered = {};
    script.hooked = {};
    script_rebuild_memory_hooks();
    script_update_speed_request();
    script_count_running();
}

} // namespace

void script_stop(ScriptContext& script) {
    // A state can't be closed beneath its own running code, so such a script is only interrupted
    // and still has its state on return.
    if (script.running()) {
        script_interrupt(script);
        return;
    }
    if (!script.lua || script.stopping)
        return;

    // The exit function may lead back here; the check above then returns at once.
    script.stopping = true;
    script_before_exit(script);
    script_clear_busy(script);
    // While the state is still there, so that what the script drew last is shown. Inside a frame,
    // which a memory hook may end it in, the frame's own picture follows.
    if (!script.had_error && !system_in_frame)
        video_redraw();
    close_state(script);
    script.stopping = false;
    // Told last, when the state is closed and `stopping` is clear again, so that a listener finds
    // the context idle.
    script_hooks.stopped(script.id);
}

bool script_check_finished(ScriptContext& script) {
    // One remaining callback or hooked range keeps the script alive. It ends once the last is
    // gone, its main chunk has returned and none of its code runs.
    if (!script.main_returned || script.running() || script.stopping ||
        std::ranges::any_of(script.registered, std::identity()) ||
        !std::ranges::all_of(script.hooked, &HookedRanges::empty))
        return false;
    script_print_line(script, "script finished running");
    script_stop(script);
    return true;
}

void script_context_create(int id) {
    const auto script = std::make_shared<ScriptContext>();
    script->id = id;
    // A context that already exists under this id is left as it is.
    script_contexts.emplace(id, script);
}

void script_context_destroy(int id) {
    script_stop(id);
    script_contexts.erase(id);
}

void script_request_run(int id, std::string path, std::string_view reason) {
    if (const auto script = find_script(id)) {
        script->requested_path = std::move(path);
        script_interrupt(*script, reason);
    }
}

void script_request_stop(int id) {
    if (const auto script = find_script(id)) {
        // Also cancels a run that was requested but hasn't begun.
        script->requested_path.reset();
        script_interrupt(*script);
    }
}

void script_stop(int id) {
    if (const auto script = find_script(id)) {
        script->requested_path.reset();
        script_stop(*script);
    }
}

bool script_carry_out_requests() {
    script_for_each([](ScriptContext& script) {
        if (!script.pumping_while_busy)
            script_clear_busy(script);
        if (script.stop_requested && !system_in_frame)
            script_stop(script);
    });
    // A script that is on its way out would be stuck beneath the new one.
    if (system_in_frame || script_interrupted())
        return false;

    // A script whose old state still exists isn't due yet; its request waits for a later pass.
    const auto due = std::ranges::find_if(script_contexts, [](const auto& entry) {
        return entry.second->requested_path && !entry.second->lua && !entry.second->stopping;
    });
    if (due == script_contexts.end())
        return false;
    const std::shared_ptr<ScriptContext> script = due->second;
    // The path is taken out before the run, so a request that the script makes for itself
    // meanwhile remains as a new one.
    script_run_file(*script, *std::exchange(script->requested_path, std::nullopt));
    return true;
}

bool script_interrupted() {
    return script_current && script_current->interrupted();
}

void script_stop_all() {
    if (!script_rom_restart_flag)
        return;
    script_for_each([](ScriptContext& script) {
        // Noted before the stop, which clears the pointer.
        script.restart_on_rom_load = script.lua != nullptr;
        script_stop(script);
    });
}

void script_restart_all() {
    if (!script_rom_restart_flag)
        return;
    script_for_each([](ScriptContext& script) {
        // The script is restarted if it ran before the change or still has a state. A run already
        // requested takes precedence over the file that ran last.
        if (std::exchange(script.restart_on_rom_load, false) || script.lua)
            script_request_run(script.id, script.requested_path.value_or(script.script_path));
    });
}

} // namespace kesh
