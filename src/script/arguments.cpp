/*
 * Turns Lua values into the 32-bit integers, strings and address ranges that script functions work
 * with. The integer readers all end in script_narrow, so numbers out of range wrap in the same way
 * everywhere.
 */
#include "script/arguments.h"

#include <cmath>
#include <cstdlib>

namespace kesh {

void script_raise(lua_State* lua, std::string_view text) {
    luaL_where(lua, 1);
    lua_pushlstring(lua, text.data(), text.size());
    lua_concat(lua, 2);
    lua_error(lua);
    // Never reached, as lua_error jumps away, but its declaration doesn't tell the compiler so.
    std::abort();
}

// Casting a double beyond 64 bits is undefined, so larger ones are first reduced modulo 2^32: 2^64
// + 4096 gives 4096. NaN and the infinities give 0.
s32 script_narrow(double number) {
    if (std::abs(number) < 0x1p63)
        return static_cast<s32>(static_cast<s64>(number));
    return std::isfinite(number) ? script_narrow(std::fmod(number, 0x1p32)) : 0;
}

s32 script_check_integer(lua_State* lua, int index) {
    return script_narrow(luaL_checknumber(lua, index));
}

s32 script_to_integer(lua_State* lua, int index) {
    return script_narrow(lua_tonumber(lua, index));
}

s32 script_to_nearest(lua_State* lua, int index) {
    return script_narrow(std::nearbyint(lua_tonumber(lua, index)));
}

std::optional<std::string_view> script_to_string(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TSTRING)
        return std::nullopt;
    std::size_t size = 0;
    const char* const text = lua_tolstring(lua, index, &size);
    return std::string_view(text, size);
}

std::optional<std::string> script_to_name(lua_State* lua, int index) {
    if (!lua_isstring(lua, index))
        return std::nullopt;
    return lua_tostring(lua, index);
}

void script_check_function_or_nil(lua_State* lua, int index) {
    if (!lua_isnil(lua, index))
        luaL_checktype(lua, index, LUA_TFUNCTION);
}

ScriptRange script_check_range(lua_State* lua, int index, u32 address, u32 unit) {
    const double count = std::trunc(luaL_checknumber(lua, index));
    // Written as a negation so that NaN fails too.
    if (!(std::abs(count) * unit <= script_largest_range))
        luaL_argerror(lua, index, "range is larger than 16 MB");
    const auto size = static_cast<u32>(std::abs(count));
    // A count of -4 with a unit of 2 at 0x100 gives 4 units from 0xF8.
    return {count < 0 ? address - size * unit : address, size};
}

} // namespace kesh
