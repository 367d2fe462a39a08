/*
 * Puts the script functions into a new Lua state and finds their rows again from the Lua values.
 * Registration goes through the libraries, splits each row's names and stores a function under
 * each of them. Such a function is call_row with a pointer to its row as upvalue, so the rows must
 * outlive the state. The lookups read that pointer back to get the C function or the argument
 * text.
 */
#include "script/libraries/library.h"

#include <exception>

#include "base/text.h"
#include "script/context.h"

namespace kesh {
namespace {

struct NamedLibrary {
    // A library listed under two names appears as two tables with the same functions in them.
    const char* name;
    const ScriptLibrary& functions;
};

// Each name is a table of its own.
const auto libraries = std::to_array<NamedLibrary>({
    {"emu", script_emu_library},
    {"kesh", script_emu_library},
    {"gui", script_gui_library},
    {"savestate", script_savestate_library},
    {"memory", script_memory_library},
    {"joypad", script_joypad_library},
    {"input", script_input_library},
    {"movie", script_movie_library},
    {"sound", script_sound_library},
    {"vdp", script_vdp_library},
    {"tile", script_tile_library},
    {"palette", script_palette_library},
    {"pal", script_palette_library},
    {"_G", script_global_functions},
});

// Every function is this one, with its row for an upvalue.
int call_row(lua_State* lua) {
    const auto* row = static_cast<const ScriptFunction*>(lua_touserdata(lua, lua_upvalueindex(1)));
    int results = 0;
    try {
        results = row->function(lua);
    } catch (const std::exception& failure) {
        // Lua would swallow it, and be left without a message.
        script_raise(lua, failure.what());
    }
    script_deliver_interruption(lua);
    return results;
}

const ScriptFunction* row_of(lua_State* lua, int index) {
    // This has to come before the upvalue is read, because another C function may keep anything
    // there. Values that aren't C functions end here too.
    if (lua_tocfunction(lua, index) != call_row)
        return nullptr;
    lua_getupvalue(lua, index, 1);
    const auto* row = static_cast<const ScriptFunction*>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    return row;
}

// `made` is a table of the values so far, so that a function is one value under all its names.
void push_function(lua_State* lua, const ScriptFunction& row, int made) {
    // The key is the C function's address, so rows in different libraries with the same function
    // share one value. It carries the row that was registered first.
    void* const key = reinterpret_cast<void*>(row.function);
    lua_pushlightuserdata(lua, key);
    lua_rawget(lua, made);
    if (!lua_isnil(lua, -1))
        return;
    lua_pop(lua, 1);
    lua_pushlightuserdata(lua, const_cast<ScriptFunction*>(&row));
    lua_pushcclosure(lua, call_row, 1);
    lua_pushlightuserdata(lua, key);
    // The copy goes into `made`, and the closure itself stays on the stack. Either way one value
    // is left for the caller.
    lua_pushvalue(lua, -2);
    lua_rawset(lua, made);
}

} // namespace

void script_register_libraries(lua_State* lua) {
    script_open_standard_libraries(lua);
    script_create_memory_hook_tables(lua);

    lua_newtable(lua);
    const int made = lua_gettop(lua);
    for (const NamedLibrary& library : libraries) {
        // An empty list makes luaL_register add nothing, but find or create the table and leave it
        // on the stack. For "_G" that is the table of globals, so Lua's own libraries are opened
        // first.
        constexpr luaL_Reg no_functions{};
        luaL_register(lua, library.name, &no_functions);
        for (const ScriptFunction& row : library.functions) {
            // The row of gui.text gives "text drawtext". The trim removes the blank left at the
            // end when there are no aliases.
            const std::string names = row.name + std::string(" ") + row.aliases;
            for (const std::string_view name : text_split(text_trim(names), ' ')) {
                script_return(lua, name);
                push_function(lua, row, made);
                lua_rawset(lua, -3);
            }
        }
        lua_pop(lua, 1);
    }
}

// lua_tocfunction would give call_row for every one of these functions, so the row has to be
// asked.
lua_CFunction script_library_function(lua_State* lua, int index) {
    const ScriptFunction* const row = row_of(lua, index);
    return row ? row->function : nullptr;
}

const char* script_argument_text(lua_State* lua, int index) {
    const ScriptFunction* const row = row_of(lua, index);
    return row ? row->arguments : script_standard_argument_text(lua_tocfunction(lua, index));
}

} // namespace kesh
