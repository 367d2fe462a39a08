// The functions that scripts can call, as the rows of a table for each library. docs/lua.md
// describes them.
#pragma once

#include <span>

#include "script/arguments.h"

namespace kesh {

struct ScriptFunction {
    const char* name;
    lua_CFunction function;
    const char* arguments = ""; // as the function's display text shows them
    const char* aliases = "";   // more names in the same library, with blanks between
};

using ScriptLibrary = std::span<const ScriptFunction>;

extern const ScriptLibrary script_emu_library;
extern const ScriptLibrary script_gui_library;
extern const ScriptLibrary script_savestate_library;
extern const ScriptLibrary script_memory_library;
extern const ScriptLibrary script_joypad_library;
extern const ScriptLibrary script_input_library;
extern const ScriptLibrary script_movie_library;
extern const ScriptLibrary script_sound_library;
extern const ScriptLibrary script_vdp_library;
extern const ScriptLibrary script_tile_library;
extern const ScriptLibrary script_palette_library;
extern const ScriptLibrary script_global_functions;

// Equips a new state.
void script_register_libraries(lua_State* lua);

// For a value that is a function of these tables, the row's function; otherwise null.
lua_CFunction script_library_function(lua_State* lua, int index);

// Of a function that isn't written in Lua; null when there is none.
const char* script_argument_text(lua_State* lua, int index);

// Lua's own libraries and the bit library, and the argument texts of their functions.
void script_open_standard_libraries(lua_State* lua);
const char* script_standard_argument_text(lua_CFunction function);

// Draws what the script has drawn since the last picture.
void script_replay_deferred_gui(lua_State* lua);

// Those that more than one library has.
int script_print(lua_State* lua);
int script_redraw(lua_State* lua);
int script_frame_count(lua_State* lua);
int script_message_box(lua_State* lua, const char* default_type, const char* default_icon);

} // namespace kesh
