/*
 * Keeps the functions that scripts register and calls them around frames, states and hotkeys. Each
 * function lives in its script's Lua registry under a key made from its kind, while the flags in
 * ScriptContext tell whether there is one without entering Lua. Calls go through script_call,
 * which catches errors and may stop the script. The values that save callbacks return are stored
 * under the script's save_key, and the load callbacks get them back by load_key.
 */
#include "script/callbacks.h"

#include <algorithm>

#include "script/context.h"
#include "script/function_parameters.h"
#include "script/libraries/library.h"
#include "script/value_format.h"

namespace kesh {
namespace {

using enum ScriptCallbackKind;

// What a load may leave behind before it is collected at once.
constexpr int tolerated_garbage_kilobytes = 50;

// The names stand in the order of the enumeration, and kinds past them are hotkeys: 7, the value
// of first_hotkey, gives CALL_HOTKEY_1.
std::string registry_key(ScriptCallbackKind kind) {
    constexpr std::array names{
        "CALL_BEFOREEMULATION", "CALL_AFTEREMULATION", "CALL_AFTEREMULATIONGUI",
        "CALL_BEFOREEXIT",      "CALL_BEFORESAVE",     "CALL_AFTERLOAD",
        "CALL_ONSTART"};
    const auto index = static_cast<std::size_t>(kind);
    return index < names.size() ? names[index]
                                : "CALL_HOTKEY_" + std::to_string(index - names.size() + 1);
}

bool& registered(ScriptContext& script, ScriptCallbackKind kind) {
    return script.registered[static_cast<int>(kind)];
}

// Deferral is off only while one of the two kinds after emulation runs. Deferred drawing is
// replayed ahead of the script's own function, and even where it has none.
void call_callback(ScriptContext& script, ScriptCallbackKind kind) {
    if (kind == after_emulation || kind == after_emulation_gui)
        script.defer_gui = false;
    if (kind == after_emulation_gui && !script.deferred_gui.empty())
        script_call(script, script_replay_deferred_gui);
    // Asked again here because the replay may itself have left the script interrupted.
    if (registered(script, kind) && !script.interrupted()) {
        script_call(script, [kind](lua_State* lua) {
            script_push_callback(lua, kind);
            lua_call(lua, 0, 0);
        });
    }
    script.defer_gui = true;
}

// The function is given as many of the saved values as it has parameters for.
void call_after_load(lua_State* lua, int slot, const ScriptDataList& list) {
    script_push_callback(lua, after_load);
    // The first parameter is the slot, so function(slot, a, b) gets two saved values. A C
    // function's parameters can't be counted, so it gets them all.
    const int wanted = lua_iscfunction(lua, 1)
                           ? script_all_values
                           : std::max(script_function_parameters(lua, 1).count - 1, 0);
    const int kilobytes_before = lua_gc(lua, LUA_GCCOUNT, 0);
    lua_pushinteger(lua, slot);
    if (const ScriptDataRecord* record = script_find_record(list, script_of(lua).load_key))
        script_load_record_values(lua, record->block, wanted);
    // The function lies at the bottom of the stack, and everything above it is an argument.
    lua_call(lua, lua_gettop(lua) - 1, 0);
    if (lua_gc(lua, LUA_GCCOUNT, 0) - kilobytes_before > tolerated_garbage_kilobytes)
        lua_gc(lua, LUA_GCCOLLECT, 0);
}

} // namespace

void script_push_callback(lua_State* lua, ScriptCallbackKind kind) {
    lua_getfield(lua, LUA_REGISTRYINDEX, registry_key(kind).c_str());
}

// The old function is pushed before the new one is stored, and is what the script gets back. The
// index must count from the bottom of the stack, as the push would shift a negative one.
int script_register_callback(lua_State* lua, ScriptCallbackKind kind, int index) {
    script_check_function_or_nil(lua, index);
    script_push_callback(lua, kind);
    lua_pushvalue(lua, index);
    lua_setfield(lua, LUA_REGISTRYINDEX, registry_key(kind).c_str());

    ScriptContext& script = script_of(lua);
    registered(script, kind) = !lua_isnil(lua, index);
    // Passing nil may have removed the script's last function.
    script_check_finished(script);
    return 1;
}

void script_call_callbacks(ScriptCallbackKind kind) {
    script_for_each([kind](ScriptContext& script) {
        if (script.lua && !script.interrupted())
            call_callback(script, kind);
    });
}

void script_press_hotkey(int number) {
    script_call_callbacks(script_hotkey_kind(number));
}

Bytes script_before_save(int slot) {
    ScriptDataList list;
    script_for_each([&](ScriptContext& script) {
        if (!registered(script, before_save) || script.pending_error)
            return;
        script_call(script, [&](lua_State* lua) {
            script_push_callback(lua, before_save);
            lua_pushinteger(lua, slot);
            lua_call(lua, 1, LUA_MULTRET);
            // The stack was empty before the call, so what is on it now is the results. A function
            // that returns nothing adds no record.
            if (lua_gettop(lua) > 0)
                list.push_back({script.save_key, script_serialize_stack(lua, 1)});
        });
    });
    return script_data_list_write(list);
}

void script_after_load(int slot, ByteView data) {
    script_for_each([&](ScriptContext& script) {
        if (!registered(script, after_load) || script.pending_error)
            return;
        // The data is read within the protected call, so a Lua error raised in reading it counts
        // as this script's own.
        script_call(script, [&](lua_State* lua) {
            call_after_load(lua, slot, script_data_list_read(lua, data));
        });
    });
}

} // namespace kesh
