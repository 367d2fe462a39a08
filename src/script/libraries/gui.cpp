// gui: drawing on the picture. A drawing lasts only until the next frame, so unless a frame has
// just ended the calls are queued, and made once the next picture is there.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/text.h"
#include "script/context.h"
#include "script/drawing.h"
#include "script/libraries/library.h"
#include "script/value_text.h"

namespace kesh {
namespace {

// In the registry: the arguments of the queued calls, one after the other.
constexpr const char* deferred_arguments_key = "lazygui";
// Once the queue holds this many calls, draws_now drops further ones without an error. A script
// that draws in a long loop while no frame ends can therefore not grow the queue and its table
// without limit.
constexpr std::size_t most_deferred_calls = 16384;

// The low byte is the alpha, so this is white at 63 of 255, about a quarter.
constexpr ScriptColor default_fill{0xFFFFFF3F};

// Puts the call's arguments at the end of one flat table and keeps just the function and their
// number in the queue. With 3 arguments stored already, a call with 2 goes into places 4 and 5,
// and the total becomes 5. The replay reads them back by the same counting, so both must keep to
// this order.
void script_defer_gui_call(lua_State* lua, lua_CFunction function) {
    ScriptContext& script = script_of(lua);
    // Counted before the table is pushed, which would otherwise be taken for an argument.
    const int count = lua_gettop(lua);
    // This makes the table when the registry has none, as after a replay, which removes it.
    luaL_findtable(lua, LUA_REGISTRYINDEX, deferred_arguments_key, 0);
    for (int index = 1; index <= count; ++index) {
        lua_pushvalue(lua, index);
        // A nil argument leaves a gap in the table. The stored count keeps its place, so the
        // replay reads a nil there again.
        lua_rawseti(lua, -2, script.deferred_gui_arguments + index);
    }
    script.deferred_gui_arguments += count;
    script.deferred_gui.push_back({function, count});
}

// For a function that has checked its arguments. When it isn't to draw now, it has been queued.
bool draws_now(lua_State* lua, lua_CFunction function) {
    // A queued function is called again by the replay and comes through here a second time. It
    // draws then if defer_gui is off, and is queued anew if it is on.
    const ScriptContext& script = script_of(lua);
    // At this speed the call is neither drawn nor queued.
    if (script.speed_mode == ScriptSpeedMode::maximum)
        return false;
    if (!script.defer_gui)
        return true;
    if (script.deferred_gui.size() < most_deferred_calls)
        script_defer_gui_call(lua, function);
    return false;
}

// Cutting to 16 bits wraps large values, so 40000 becomes -25536. The drawing code gets
// coordinates whose sums and differences fit easily into an int.
Point check_point(lua_State* lua, int index) {
    return {static_cast<s16>(script_check_integer(lua, index)),
            static_cast<s16>(script_check_integer(lua, index + 1))};
}

int pixel(lua_State* lua) {
    // The point is checked before draws_now, so a wrong one raises its error in the script's own
    // call and not later in the replay. The colour is read when the drawing is made.
    const Point point = check_point(lua, 1);
    if (draws_now(lua, pixel))
        draw_pixel(point, script_color_argument(lua, 3, script_white));
    return 0;
}

int line(lua_State* lua) {
    const Point from = check_point(lua, 1);
    const Point to = check_point(lua, 3);
    if (draws_now(lua, line))
        draw_line(from, to, script_color_argument(lua, 5, script_white), lua_toboolean(lua, 6));
    return 0;
}

// The script's function from r, g, b to r, g, b, with the change that it makes multiplied.
ColorFilter function_filter(lua_State* lua, int index, s64 strength = 1) {
    // The filter keeps a stack index, not the function itself. It may run only while the C
    // function that made it is still active and that stack place is unchanged.
    return [=](u32 rgb) {
        const std::array<u8, 3> channels{static_cast<u8>(rgb >> 16), static_cast<u8>(rgb >> 8),
                                         static_cast<u8>(rgb)};
        lua_pushvalue(lua, index);
        // script_return pushes the three channels and gives their number, which lua_call needs as
        // the argument count. The function has to lie below them, so it was pushed first.
        lua_call(lua, script_return(lua, channels[0], channels[1], channels[2]), 3);
        u32 result = 0;
        for (int channel = 0; channel < 3; ++channel) {
            // The results lie at -3, -2 and -1 for red, green and blue. With strength 4, a channel
            // of 100 that the function turns into 110 becomes 140, and one that it turns into 200
            // would be 500 and stops at 255. The 64 bits keep the product from overflowing.
            const s64 change = s64{script_to_integer(lua, channel - 3)} - channels[channel];
            result = result << 8 | std::clamp<s64>(channels[channel] + strength * change, 0, 255);
        }
        lua_pop(lua, 3);
        return result;
    };
}

// Plain colours go through draw_box, functions through the filters. A fill function with no
// outline given also makes the border, with four times its change, so that the border stands out
// from the inside.
int box(lua_State* lua) {
    constexpr int fill_index = 5;
    constexpr int outline_index = 6;
    constexpr int derived_outline_strength = 4;

    const Point a = check_point(lua, 1);
    const Point b = check_point(lua, 3);
    if (!draws_now(lua, box))
        return 0;
    const bool filtered = lua_isfunction(lua, fill_index);
    const bool outline_derived = filtered && lua_isnoneornil(lua, outline_index);
    if (!outline_derived) {
        const ScriptColor fill = script_color_argument(lua, fill_index, default_fill);
        // An outline that isn't given takes the fill's colour at full alpha.
        draw_box(a, b, fill,
                 script_color_argument(lua, outline_index, fill.with_alpha(script_opaque)));
    }
    if (filtered)
        draw_filtered_inside(a, b, function_filter(lua, fill_index));
    if (outline_derived)
        draw_filtered_border(a, b, function_filter(lua, fill_index, derived_outline_strength));
    else if (lua_isfunction(lua, outline_index))
        draw_filtered_border(a, b, function_filter(lua, outline_index));
    return 0;
}

// The text and its colours are converted when it is drawn, which for a queued call is during the
// replay.
int text(lua_State* lua) {
    const Point origin = check_point(lua, 1);
    if (!draws_now(lua, text))
        return 0;
    // The line's end counts towards its width, where it is moved away from the right edge.
    const std::string lines = script_args_to_string(lua, 3, 3) + "\r\n";
    const ScriptColor color = script_color_argument(lua, 4, script_white);
    draw_text_lines(origin, lines, color, script_color_argument(lua, 5, script_black));
    return 0;
}

int image(lua_State* lua) {
    int index = 1;
    Point origin;
    for (int* const coordinate : {&origin.x, &origin.y}) {
        // The type is tested, not convertibility, since lua_isnumber would also accept a string of
        // digits. Each leading number moves the index on: with one number it is x, and the image
        // is looked for at 2.
        if (lua_type(lua, index) == LUA_TNUMBER)
            *coordinate = script_to_integer(lua, index++);
    }
    luaL_checktype(lua, index, LUA_TSTRING);
    if (!draws_now(lua, image))
        return 0;

    // From this strength on every pixel is opaque.
    constexpr double strongest = 255 * 255;
    // A multiplier that is missing or not a number leaves the script's opacity as it is.
    const double factor = lua_isnumber(lua, index + 1) ? lua_tonumber(lua, index + 1) : 1;
    draw_gd_image(origin, text_as_bytes(script_to_string(lua, index).value_or("")),
                  script_narrow(std::clamp(script_of(lua).opacity * factor, 0.0, strongest)));
    return 0;
}

// This doesn't go through draws_now: it reads the picture at once, without the drawings still in
// the queue. The shift turns 0x112233 into 0x11223300, with the alpha byte unused.
int get_pixel(lua_State* lua) {
    const ScriptColor color{
        draw_read_pixel({script_check_integer(lua, 1), script_check_integer(lua, 2)}) << 8};
    return script_return(lua, color.red(), color.green(), color.blue());
}

// Takes an opacity already scaled to script_full_opacity. Negative values become 0, and the upper
// bound keeps the narrowing within 32 bits. The setting isn't queued; image reads it at the moment
// it draws.
int set_opacity(lua_State* lua, double opacity) {
    constexpr double greatest = std::numeric_limits<s32>::max();
    script_of(lua).opacity = script_narrow(std::clamp(std::nearbyint(opacity), 0.0, greatest));
    return 0;
}

int opacity(lua_State* lua) {
    return set_opacity(lua, luaL_checknumber(lua, 1) * script_full_opacity);
}

int transparency(lua_State* lua) {
    // The scale runs backwards: 4 gives 0, 0 gives full opacity, and 1 gives three quarters.
    // Dividing by 4.0 keeps the fraction that an integer division would lose.
    return set_opacity(lua, (4 - luaL_checknumber(lua, 1)) * (script_full_opacity / 4.0));
}

int parse_color(lua_State* lua) {
    const ScriptColor color = script_parse_color(lua, 1, {});
    return script_return(lua, color.red(), color.green(), color.blue(), color.alpha());
}

int screenshot(lua_State* lua) {
    return script_return(lua, bytes_as_text(draw_gd_screenshot()));
}

int register_gui(lua_State* lua) {
    return script_register_callback(lua, ScriptCallbackKind::after_emulation_gui);
}

int popup(lua_State* lua) {
    return script_message_box(lua, "ok", "message");
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"register", register_gui, "func"},
    {"text", text, R"(x,y,str[,color="white"[,outline="black"]])", "drawtext"},
    {"box", box, "x1,y1,x2,y2[,fill[,outline]]", "drawbox rect drawrect"},
    {"line", line, R"(x1,y1,x2,y2[,color="white"[,skipfirst=false]])", "drawline"},
    {"pixel", pixel, R"(x,y[,color="white"])", "drawpixel setpixel writepixel"},
    {"getpixel", get_pixel, "x,y", "readpixel"},
    {"opacity", opacity, "alpha_0_to_1"},
    {"transparency", transparency, "transparency_4_to_0"},
    {"popup", popup, R"(message[,type="ok"[,icon="message"]])"},
    {"parsecolor", parse_color, "color"},
    {"gdscreenshot", screenshot},
    {"gdoverlay", image, "[x=0,y=0,]gdimage[,alphamul]", "drawimage image"},
    {"redraw", script_redraw},
});

} // namespace

// A view of the rows, not a copy. Registered Lua functions hold pointers to these rows, so the
// table has to last as long as the program.
constinit const ScriptLibrary script_gui_library = functions;

void script_replay_deferred_gui(lua_State* lua) {
    // The queue is taken away first: a colour function may draw, redraw or fail.
    ScriptContext& script = script_of(lua);
    const std::vector<DeferredGuiCall> calls = std::exchange(script.deferred_gui, {});
    // Calls queued from here on number their arguments from 1 again, in a new table.
    script.deferred_gui_arguments = 0;
    luaL_findtable(lua, LUA_REGISTRYINDEX, deferred_arguments_key, 0);
    // The table stays on the stack at this index. After the registry lets go of it, this is what
    // keeps it from being collected.
    const int arguments = lua_gettop(lua);
    lua_pushnil(lua);
    lua_setfield(lua, LUA_REGISTRYINDEX, deferred_arguments_key);

    // Runs on across all calls: after one with 3 arguments and one with 2, the third call's begin
    // at 6.
    int next = 1;
    for (const DeferredGuiCall& call : calls) {
        luaL_checkstack(lua, call.argument_count + 1, "too many arguments");
        lua_pushcfunction(lua, call.function);
        for (int argument = 0; argument < call.argument_count; ++argument)
            lua_rawgeti(lua, arguments, next++);
        // Each call has a stack frame of its own, so the function finds its arguments from 1 on,
        // as it did the first time. An error leaves the loop, and the calls that remain are
        // dropped.
        lua_call(lua, call.argument_count, 0);
    }
}

} // namespace kesh
