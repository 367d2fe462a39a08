// The functions that belong to no library.
#include "script/libraries/library.h"
#include "script/value_text.h"

namespace kesh {
namespace {

// A value without an address gives a null pointer and so 0. The cast keeps the low 32 bits, so the
// result can be negative.
int address_of(lua_State* lua) {
    const auto address = reinterpret_cast<std::uintptr_t>(lua_topointer(lua, 1));
    return script_return(lua, static_cast<s32>(address));
}

int copy_table(lua_State* lua) {
    if (lua_isnil(lua, 1)) {
        lua_pushnil(lua);
        return 1;
    }
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_createtable(lua, static_cast<int>(lua_objlen(lua, 1)), 0);
    // The stack holds the copy, the key and the value. The key is doubled because lua_rawset pops
    // a pair, and lua_next needs the old key on top to go on.
    for (lua_pushnil(lua); lua_next(lua, 1);) {
        lua_pushvalue(lua, -2);
        lua_insert(lua, -2);
        lua_rawset(lua, -4);
    }
    if (lua_getmetatable(lua, 1))
        lua_setmetatable(lua, -2);
    return 1;
}

int shift(lua_State* lua) {
    const bool left = script_check_integer(lua, 2) < 0;
    luaL_checknumber(lua, 1);
    const u32 number = script_to_nearest(lua, 1);
    const u32 distance = script_to_nearest(lua, 2);
    // Distances count modulo 32: -4 is 0xFFFFFFFC, which negated is 4, so 1 becomes 16, while 32
    // changes nothing.
    return script_return(
        lua, static_cast<s32>(left ? number << (-distance % 32) : number >> (distance % 32)));
}

int bits(lua_State* lua) {
    u32 result = 0;
    for (int index = 1; index <= lua_gettop(lua); ++index) {
        // A negative index turns into a large unsigned one and is left out, as are 32 and up. 0
        // and 3 give 9.
        if (const u32 bit = script_check_integer(lua, index); bit < 32)
            result |= 1U << bit;
    }
    return script_return(lua, static_cast<s32>(result));
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"print", script_print, "..."},
    {"tostring", script_tostring, "..."},
    {"addressof", address_of, "table_or_function"},
    {"copytable", copy_table, "origtable"},
    {"SHIFT", shift, "num,shift"},
    {"BIT", bits, "whichbit"},
});

} // namespace

constinit const ScriptLibrary script_global_functions = functions;

} // namespace kesh
