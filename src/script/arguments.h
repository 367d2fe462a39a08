// Values on their way between Lua and us. Scripts think of integers as 32 bits wide, signed or not
// as suits them, while Lua's are 64: every address, value and colour is narrowed here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "base/types.h"

namespace kesh {

// The most bytes that one call may read, write or hook: the 68000's whole address space.
constexpr u32 script_largest_range = 0x1000000;

// Raises the text, behind the place in the script that made the call.
[[noreturn]] void script_raise(lua_State* lua, std::string_view text);

// The low 32 bits of the number's whole part; 0 for one that has none.
s32 script_narrow(double number);

// The first raises Lua's argument error for what is no number and no text of one. The others take
// that for 0, and the last rounds to the nearest integer.
s32 script_check_integer(lua_State* lua, int index);
s32 script_to_integer(lua_State* lua, int index);
s32 script_to_nearest(lua_State* lua, int index);

inline s32 script_integer_or(lua_State* lua, int index, s32 otherwise) {
    return lua_isnumber(lua, index) ? script_to_integer(lua, index) : otherwise;
}

// A string and nothing else. It lasts as long as the value does.
std::optional<std::string_view> script_to_string(lua_State* lua, int index);

// A string, or a number's text.
std::optional<std::string> script_to_name(lua_State* lua, int index);

void script_check_function_or_nil(lua_State* lua, int index);

struct ScriptRange {
    u32 first = 0;
    u32 count = 0;
};

// Of `unit` bytes each, as many as the argument says: from `address` on or, for a negative number,
// those that end there. More than `script_largest_range` bytes are an argument error.
ScriptRange script_check_range(lua_State* lua, int index, u32 address, u32 unit = 1);

// For a function's `return`.
template <typename... Values>
int script_return(lua_State* lua, const Values&... values) {
    const auto push = [lua]<typename T>(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            lua_pushboolean(lua, value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            lua_pushnumber(lua, static_cast<lua_Number>(value));
        } else {
            const std::string_view text = value;
            lua_pushlstring(lua, text.data(), text.size());
        }
    };
    (push(values), ...);
    return sizeof...(values);
}

// Of the table on top of the stack.
template <typename Value>
void script_set_field(lua_State* lua, const char* name, const Value& value) {
    script_return(lua, value);
    lua_setfield(lua, -2, name);
}

} // namespace kesh
