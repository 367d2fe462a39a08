/*
 * Turns the ways a script may write a colour into one 0xRRGGBBAA value. script_parse_color picks a
 * parser by the Lua type of the argument, and script_color_argument then scales the alpha by the
 * script's opacity.
 */
#include "script/color.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/text.h"
#include "script/context.h"

namespace kesh {
namespace {

struct NamedColor {
    std::string_view name;
    u32 rgba;
};

constexpr auto script_color_names = std::to_array<NamedColor>({
    {"white", 0xFFFFFFFF},
    {"black", 0x000000FF},
    {"clear", 0x00000000},
    {"gray", 0x7F7F7FFF},
    {"grey", 0x7F7F7FFF},
    {"red", 0xFF0000FF},
    {"orange", 0xFF7F00FF},
    {"yellow", 0xFFFF00FF},
    {"chartreuse", 0x7FFF00FF},
    {"green", 0x00FF00FF},
    {"teal", 0x00FF7FFF},
    {"cyan", 0x00FFFFFF},
    {"blue", 0x0000FFFF},
    {"purple", 0x7F00FFFF},
    {"magenta", 0xFF00FFFF},
});

// Digits that are missing count as zeros at the end; without any for alpha it is opaque.
ScriptColor parse_hexadecimal(std::string_view digits) {
    constexpr std::string_view digit_values = "0123456789abcdef";
    u32 rgba = 0;
    for (const char digit : text_lower(digits)) {
        const std::size_t value = digit_values.find(digit);
        if (value == std::string_view::npos)
            break;
        rgba = rgba << 4 | value;
    }
    // "#F00" has three digits and is shifted five more times, to 0xF0000000; being no longer than
    // six, it then becomes opaque, 0xF00000FF.
    for (std::size_t length = digits.size(); length < 8; ++length)
        rgba <<= 4;
    return {digits.size() <= 6 ? rgba | script_opaque : rgba};
}

// From the generator that math.randomseed seeds.
ScriptColor random_color() {
    u32 rgb = 0;
    // Fifteen bits are what std::rand gives at the least on any platform. They are scaled to 0 to
    // 255, so 16384 gives 127.
    for (int channel = 0; channel < 3; ++channel)
        rgb = rgb << 8 | (std::rand() & 0x7FFF) * 255 / 0x7FFF;
    return {rgb << 8 | script_opaque};
}

std::optional<ScriptColor> parse_text(std::string_view text) {
    if (text.starts_with('#'))
        return parse_hexadecimal(text.substr(1));
    for (const NamedColor& color : script_color_names) {
        if (text_equal_nocase(text, color.name))
            return ScriptColor{color.rgba};
    }
    // Only the first four letters count, so "random" will do as well.
    if (text_equal_nocase(text.substr(0, 4), "rand"))
        return random_color();
    return std::nullopt;
}

// Its keys are 1 to 4, or any names that begin with r, g, b and a.
ScriptColor parse_table(lua_State* lua, int table) {
    // Colour channels start at 0 and are combined by OR, so {255, 128, 0} gives 0xFF8000FF. Alpha
    // starts at 255 and has to be replaced instead, and a table without it is opaque.
    ScriptColor color = script_black;
    for (lua_pushnil(lua); lua_next(lua, table); lua_pop(lua, 1)) {
        // Numeric keys must not go through lua_tolstring, which would turn them into strings in
        // place and confuse lua_next.
        const std::optional<std::string_view> name = script_to_string(lua, -2);
        const int selector = name ? text_lower(name->substr(0, 1))[0] : script_to_integer(lua, -2);
        // Clamped before it is narrowed, so 300 becomes 255 and doesn't wrap to 44.
        const u32 value =
            script_narrow(std::clamp(std::nearbyint(lua_tonumber(lua, -1)), 0.0, 255.0));
        if (selector == 1 || selector == 'r')
            color.rgba |= value << 24;
        else if (selector == 2 || selector == 'g')
            color.rgba |= value << 16;
        else if (selector == 3 || selector == 'b')
            color.rgba |= value << 8;
        else if (selector == 4 || selector == 'a')
            color = color.with_alpha(value);
    }
    return color;
}

} // namespace

ScriptColor script_parse_color(lua_State* lua, int index, ScriptColor otherwise) {
    switch (lua_type(lua, index)) {
    // Signed and unsigned spellings meet here: -1 is 0xFFFFFFFF, opaque white.
    case LUA_TNUMBER: return {static_cast<u32>(script_to_integer(lua, index))};
    // Text is never read as a plain number: "255" matches no name and gives `otherwise`.
    case LUA_TSTRING: return parse_text(lua_tostring(lua, index)).value_or(otherwise);
    case LUA_TTABLE: return parse_table(lua, index);
    case LUA_TFUNCTION: return {};
    default: return otherwise;
    }
}

ScriptColor script_color_argument(lua_State* lua, int index, ScriptColor otherwise) {
    const ScriptColor color = script_parse_color(lua, index, otherwise);
    // Multiplied in 64 bits so that a large opacity can't overflow. One above full strengthens a
    // faint colour, up to opaque at most.
    const s64 alpha = s64{script_of(lua).opacity} * color.alpha() / script_full_opacity;
    return color.with_alpha(std::min<s64>(alpha, script_opaque));
}

} // namespace kesh
