// Any Lua value as text to read: tables in full, and functions with their parameters.
#pragma once

#include <string>

struct lua_State;

namespace kesh {

// Of the value at a positive index, cut at `limit` characters.
std::string script_value_to_text(lua_State* lua, int index, std::size_t limit);

// The texts of the values from `first` to `last`, with blanks between them. A line that would take
// more than 64 KB ends in "...".
std::string script_join_values_text(lua_State* lua, int first, int last);

// The same, but by way of the global tostring if the script has replaced that.
std::string script_args_to_string(lua_State* lua, int first, int last);

int script_tostring(lua_State* lua);

} // namespace kesh
