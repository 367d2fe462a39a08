// savestate: states in numbered slots and in memory, and the data that scripts keep with them.
#include <algorithm>
#include <utility>

#include "base/language.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "media/media_hooks.h"
#include "media/state.h"
#include "platform/video/osd.h"
#include "script/context.h"
#include "script/libraries/library.h"
#include "script/value_format.h"
#include "script/value_text.h"

namespace kesh {
namespace {

// A state object is an empty userdata. Its environment holds the image, as a userdata of the
// image's size, under a key that no script can make: so it takes a state of any machine, no other
// value passes for one, and the collector knows its weight.
char image_key = 0;

// Pushes the image, or false for an object that was never saved into. Of other values it pushes
// nothing.
bool push_image(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TUSERDATA)
        return false;
    lua_getfenv(lua, index);
    lua_pushlightuserdata(lua, &image_key);
    lua_rawget(lua, -2);
    lua_remove(lua, -2);
    const bool found = !lua_isnil(lua, -1);
    lua_pop(lua, found ? 0 : 1);
    return found;
}

// Makes the value on top of the stack the object's image.
void set_image(lua_State* lua, int index) {
    lua_createtable(lua, 0, 1);
    lua_pushlightuserdata(lua, &image_key);
    lua_pushvalue(lua, -3);
    lua_rawset(lua, -3);
    lua_setfenv(lua, index);
}

std::span<u8> image_on_top(lua_State* lua) {
    if (lua_type(lua, -1) != LUA_TUSERDATA)
        return {};
    return {static_cast<u8*>(lua_touserdata(lua, -1)), lua_objlen(lua, -1)};
}

int create(lua_State* lua) {
    lua_settop(lua, lua_isnumber(lua, 1) ? 1 : 0);
    if (lua_gettop(lua) == 0) {
        lua_newuserdata(lua, 0);
        lua_pushboolean(lua, false);
        set_image(lua, 1);
        lua_pop(lua, 1);
    }
    return 1;
}

StateOptions read_options(lua_State* lua) {
    return {.quiet = lua_toboolean(lua, 2) != 0,
            .script_data_only =
                text_equal_nocase(script_to_string(lua, 2).value_or(""), "scriptdataonly"),
            .skip_rerecord = script_of(lua).rerecord_counting_off};
}

void check_machine_at_rest(lua_State* lua, const char* function) {
    if (!rom_loaded)
        script_raise(lua,
                     text_format("cannot call %s() when emulation has not started.", function));
    script_check_frame_boundary(lua, function);
}

void select_slot(lua_State* lua) {
    state_slot = script_check_integer(lua, 1);
}

void warn_of_failure(lua_State* lua, const char* function, const Status& status) {
    if (!status)
        script_warn(
            lua, text_format("Warning: %s failed. %s", function, status.error().message.c_str()));
}

void save_into_object(lua_State* lua) {
    if (lua_objlen(lua, -1) != state_size()) {
        lua_newuserdata(lua, state_size());
        set_image(lua, 1);
    }
    // Only after the allocation, which may run finalisers.
    static Bytes image;
    state_to_buffer(image);
    const std::span<u8> kept = image_on_top(lua);
    std::copy_n(image.begin(), std::min(image.size(), kept.size()), kept.begin());
}

// An object has no script data, so with "scriptdataonly" there is nothing to do to one.
int save_with(lua_State* lua, const StateOptions& options) {
    if (!options.script_data_only)
        check_machine_at_rest(lua, "savestate.save");
    if (!push_image(lua, 1)) {
        select_slot(lua);
        warn_of_failure(lua, "savestate.save", state_save_slot(options));
    } else if (!options.script_data_only) {
        save_into_object(lua);
    }
    return 0;
}

int save(lua_State* lua) {
    return save_with(lua, read_options(lua));
}

int save_script_data(lua_State* lua) {
    return save_with(lua, {.script_data_only = true});
}

int load(lua_State* lua) {
    const StateOptions options = read_options(lua);
    if (!options.script_data_only)
        check_machine_at_rest(lua, "savestate.load");
    if (!push_image(lua, 1)) {
        select_slot(lua);
        if (!options.quiet && !file_exists(state_file_name()))
            osd_show_message(gui_translate_format("SLOT %d [EMPTY]", state_slot));
        warn_of_failure(lua, "savestate.load", state_load_slot(options));
    } else if (image_on_top(lua).empty()) {
        script_raise(lua, "attempted to load an anonymous savestate before saving it");
    } else if (!options.script_data_only) {
        warn_of_failure(lua, "savestate.load", state_from_buffer(image_on_top(lua)));
    }
    return 0;
}

int load_script_data(lua_State* lua) {
    if (push_image(lua, 1))
        return 0;
    select_slot(lua);
    const ScriptDataList list =
        script_data_list_read(lua, state_read_script_data(state_file_name()));
    lua_settop(lua, 0);
    if (const ScriptDataRecord* record = script_find_record(list, script_of(lua).load_key))
        script_load_record_values(lua, record->block, script_all_values);
    return lua_gettop(lua);
}

// The first key that a script names serves both ways.
template <ScriptCallbackKind kind, u32 ScriptRun::*key>
int register_with_key(lua_State* lua) {
    script_check_function_or_nil(lua, 1);
    if (!lua_isnoneornil(lua, 2)) {
        ScriptContext& script = script_of(lua);
        // Stored files rely on the line's end being part of the name.
        const u32 named = script_data_key(script_join_values_text(lua, 2, 2) + "\r\n");
        if (!std::exchange(script.key_explicit, true))
            script.save_key = script.load_key = named;
        script.*key = named;
    }
    return script_register_callback(lua, kind);
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"create", create, "[location]"},
    {"save", save, "location[,option]"},
    {"load", load, "location[,option]"},
    {"loadscriptdata", load_script_data, "location"},
    {"savescriptdata", save_script_data, "location"},
    {"registersave", register_with_key<ScriptCallbackKind::before_save, &ScriptRun::save_key>,
     "func[,savekey]"},
    {"registerload", register_with_key<ScriptCallbackKind::after_load, &ScriptRun::load_key>,
     "func[,loadkey]"},
});

} // namespace

constinit const ScriptLibrary script_savestate_library = functions;

} // namespace kesh
