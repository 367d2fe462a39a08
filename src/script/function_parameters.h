// What a Lua function declares. Lua 5.1 tells that only in the function's compiled form.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace kesh {

struct FunctionParameters {
    int count = 0;
    bool variadic = false;
    std::vector<std::string> names; // none if the chunk was stripped
};

// Of a function that is written in Lua.
FunctionParameters script_function_parameters(lua_State* lua, int index);

} // namespace kesh
