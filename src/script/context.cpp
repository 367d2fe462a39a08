#include "script/context.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/text.h"
#include "machine/frame.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/pacing.h"
#include "platform/platform_hooks.h"
#include "script/script_hooks.h"

namespace kesh {
namespace {

constexpr int instructions_between_hooks = 4096;

// A message of Lua's with the names of the files noted shown escaped, where a control character of
// one would start a line of its own.
std::string with_names_escaped(const ScriptContext& script, std::string text) {
    for (const std::string& name : script.file_names) {
        const std::string shown = text_printable(name);
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + shown.size()))
            text.replace(at, name.size(), shown);
    }
    return text;
}

// The names that Lua gives the chunk of a file in its messages, longest first: the file's own where
// it can't be read, and shortened from the front where it is long, to one length as the chunk
// compiles and to another as it runs. Each is taken from Lua itself.
std::array<std::string, 3> chunk_names(lua_State* lua, const std::string& file) {
    const std::string chunk = "@" + file;
    std::array<std::string, 3> names{file, file, file};
    if (luaL_loadbuffer(lua, "=", 1, chunk.c_str()) != 0) {
        const char* const message = lua_tostring(lua, -1);
        const std::string_view error = message ? message : "";
        if (const std::size_t end = error.rfind(":1:"); end != std::string_view::npos)
            names[1] = error.substr(0, end);
    }
    lua_pop(lua, 1);
    if (luaL_loadbuffer(lua, "", 0, chunk.c_str()) == 0) {
        lua_Debug info{};
        lua_getinfo(lua, ">S", &info);
        names[2] = info.short_src;
    } else {
        lua_pop(lua, 1);
    }
    return names;
}

// In the units of `hook_counter`.
constexpr u32 count_until_busy = 6000;
constexpr u32 count_between_pumps = 1500;
constexpr u32 warning_weight = 300;

constexpr std::size_t exit_message_length = 71;

void* allocate(void*, void* block, std::size_t, std::size_t size) {
    if (size > 0)
        return std::realloc(block, size);
    std::free(block);
    return nullptr;
}

void count_hook(lua_State* lua, lua_Debug*);

void hook_every(lua_State* lua, int instructions) {
    lua_sethook(lua, count_hook, LUA_MASKCOUNT, instructions);
}

void stay_responsive(ScriptContext& script) {
    if (++script.hook_counter <= (script.busy ? count_between_pumps : count_until_busy))
        return;
    script.hook_counter = 0;
    if (script.busy) {
        script.pumping_while_busy = true;
        script_wait_step(script, false);
        script.pumping_while_busy = false;
    } else {
        sound_clear_buffer();
        script.busy = true;
        script_hooks.busy_changed(script.id, true);
    }
}

void count_hook(lua_State* lua, lua_Debug*) {
    ScriptContext& script = script_of(lua);
    if (!script.stop_requested) {
        // A coroutine may be left over from a request that has been withdrawn.
        hook_every(lua, instructions_between_hooks);
        stay_responsive(script);
    }
    // From now on every instruction raises it, so that no pcall can keep the script going.
    script_deliver_interruption(lua);
    if (script.stop_requested)
        script_raise(lua, script.exit_message);
}

int run_body(lua_State* lua) {
    const ScriptBody& body = *static_cast<const ScriptBody*>(lua_touserdata(lua, 1));
    lua_settop(lua, 0);
    body(lua);
    return 0;
}

std::string pop_error(lua_State* lua) {
    std::string message = script_to_name(lua, -1).value_or(
        text_format("(error object is a %s value)", luaL_typename(lua, -1)));
    lua_pop(lua, 1);
    return message;
}

// As luaL_where has it, but without touching the stack.
std::string current_position(lua_State* lua) {
    lua_Debug frame{};
    if (!lua_getstack(lua, 0, &frame) || !lua_getinfo(lua, "Sl", &frame) || frame.currentline <= 0)
        return {};
    return text_format("%s:%d: ", frame.short_src, frame.currentline);
}

std::string in_frame_text(const char* function) {
    return text_format("cannot call %s() inside an emulation frame.", function);
}

} // namespace

lua_State* script_new_state(ScriptContext& script) {
    lua_State* const lua = lua_newstate(allocate, &script);
    if (lua)
        hook_every(lua, instructions_between_hooks);
    return lua;
}

ScriptContext& script_of(lua_State* lua) {
    void* script = nullptr;
    lua_getallocf(lua, &script);
    return *static_cast<ScriptContext*>(script);
}

std::optional<std::string> script_try(ScriptContext& script, const ScriptBody& body) {
    if (!script.lua)
        return std::nullopt;
    ScriptContext* const outer = std::exchange(script_current, &script);
    ++script.depth;
    script_update_speed_request();

    const bool failed = lua_cpcall(script.lua, run_body, const_cast<ScriptBody*>(&body)) != 0;

    --script.depth;
    script_update_speed_request();
    script_current = outer;
    std::optional<std::string> pending = std::exchange(script.pending_error, std::nullopt);
    return failed ? pop_error(script.lua) : pending;
}

bool script_call(ScriptContext& script, const ScriptBody& body) {
    const std::optional<std::string> error = script_try(script, body);
    script.had_error = script.had_error || error;
    if (script.running()) {
        script.pending_error = error;
    } else if (error || script.stop_requested) {
        if (error) {
            const std::string told = with_names_escaped(script, *error);
            script_print_line(script, told);
            script_hooks.failed(script.id, told);
        }
        script_stop(script);
    } else {
        // It may have just unregistered the last of its functions, even the one that ran.
        script_check_finished(script);
    }
    return !error;
}

void script_deliver_interruption(lua_State* lua) {
    ScriptContext& script = script_of(lua);
    // A coroutine has a hook of its own.
    if (script.stop_requested)
        hook_every(lua, 1);
    if (script.pending_error)
        script_raise(lua, *std::exchange(script.pending_error, std::nullopt));
}

void script_print_line(const ScriptContext& script, std::string_view text) {
    script_hooks.print(script.id, std::string(text) + "\r\n");
}

void script_note_file(lua_State* lua, const std::string& file) {
    std::vector<std::string>& names = script_of(lua).file_names;
    for (std::string& name : chunk_names(lua, file)) {
        // A script may load the same file again and again.
        if (!name.empty() && text_printable(name) != name && std::ranges::count(names, name) == 0)
            names.push_back(std::move(name));
    }
}

void script_warn(lua_State* lua, std::string_view text) {
    ScriptContext& script = script_of(lua);
    script_print_line(script, text);
    script.hook_counter += warning_weight;
}

bool script_refuse_in_frame(lua_State* lua, const char* function) {
    if (system_in_frame)
        script_warn(lua, in_frame_text(function));
    return system_in_frame;
}

void script_check_frame_boundary(lua_State* lua, const char* function) {
    if (system_in_frame)
        script_raise(lua, in_frame_text(function));
}

bool script_wait_step(ScriptContext& script, bool run_frames) {
    return script_hooks.wait_step(run_frames,
                                  script.speed_mode == ScriptSpeedMode::normal || video_paused);
}

void script_interrupt(ScriptContext& script, std::string_view reason) {
    if (!script.lua || script.stop_requested)
        return;
    script.stop_requested = true;
    script.exit_message =
        reason.empty() ? current_position(script.lua) + "script terminated" : std::string(reason);
    script.exit_message.resize(std::min(script.exit_message.size(), exit_message_length));
    hook_every(script.lua, 1);
}

void script_withdraw_interruption(ScriptContext& script) {
    script.stop_requested = false;
    script.pending_error.reset();
    hook_every(script.lua, instructions_between_hooks);
}

void script_clear_busy(ScriptContext& script) {
    script.hook_counter = 0;
    if (std::exchange(script.busy, false))
        script_hooks.busy_changed(script.id, false);
}

void script_update_speed_request() {
    script_fast_request = std::ranges::any_of(script_contexts, [](const auto& entry) {
        return entry.second->running() && entry.second->hurries();
    });
}

} // namespace kesh
