// Colours as scripts write them.
#pragma once

#include "base/types.h"

struct lua_State;

namespace kesh {

// 0xRRGGBBAA, where an alpha of 255 is opaque.
struct ScriptColor {
    u32 rgba = 0;

    constexpr u32 rgb() const { return rgba >> 8; }
    constexpr u8 red() const { return rgba >> 24; }
    constexpr u8 green() const { return rgba >> 16; }
    constexpr u8 blue() const { return rgba >> 8; }
    constexpr u8 alpha() const { return rgba; }
    constexpr ScriptColor with_alpha(u8 alpha) const { return {rgb() << 8 | alpha}; }
};

constexpr u8 script_opaque = 255;
constexpr ScriptColor script_white{0xFFFFFFFF};
constexpr ScriptColor script_black{0x000000FF};

// An argument that is a number, "#RRGGBB", "#RRGGBBAA", a name or a table of channels. A function
// is 0, and anything else `otherwise`.
ScriptColor script_parse_color(lua_State* lua, int index, ScriptColor otherwise);

// The same, faded by the script's opacity.
ScriptColor script_color_argument(lua_State* lua, int index, ScriptColor otherwise);

} // namespace kesh
