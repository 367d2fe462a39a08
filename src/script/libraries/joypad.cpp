// joypad: the emulated pads.
#include "base/text.h"
#include "platform/input/pads.h"
#include "script/libraries/library.h"

namespace kesh {
namespace {

// In the order of their bits: a pad's byte of the InputWord, and then its extra nibble.
constexpr std::array script_joypad_buttons{"up", "down",  "left", "right", "A", "B",
                                           "C",  "start", "X",    "Y",     "Z", "mode"};
// The names from this index on belong to the extra nibble.
constexpr int basic_button_count = 8;

// Where one pad lies in the InputWord. A pad without first_extra_bit has just the eight basic
// buttons, and the names after them are passed over.
struct Controller {
    int first_bit;
    std::optional<int> first_extra_bit = {};

    template <typename Visit>
    void for_each_button(Visit visit) const {
        // For controller_2, "start" is button 7 and gets bit 24 + 7 = 31, while "mode" is button
        // 11, so extra 3, and gets bit 36 + 3 = 39. The shifted 1 has to be an InputWord, as an
        // int is too narrow for such bits.
        for (int button = 0; button < std::ssize(script_joypad_buttons); ++button) {
            const int extra = button - basic_button_count;
            if (extra < 0)
                visit(script_joypad_buttons[button], InputWord{1} << (first_bit + button));
            else if (first_extra_bit)
                visit(script_joypad_buttons[button], InputWord{1} << (*first_extra_bit + extra));
        }
    }
};

// The four bytes fill bits 0 to 31 and the two nibbles bits 32 to 39, so no two pads share a bit.
constexpr Controller controller_1{0, 32};
constexpr Controller controller_1b{8};
constexpr Controller controller_1c{16};
constexpr Controller controller_2{24, 36};

// The first argument, if that is a number or a string.
Controller script_parse_controller(lua_State* lua) {
    const std::string name = text_upper(script_to_string(lua, 1).value_or(""));
    // lua_isstring is also true for a number. When the first argument is neither, as with a table
    // or none at all, the first pad is meant.
    if (!lua_isstring(lua, 1) || name == "1A")
        return controller_1;
    if (name == "1B")
        return controller_1b;
    if (name == "1C")
        return controller_1c;
    const s32 number = script_check_integer(lua, 1);
    if (number != 1 && number != 2)
        script_raise(lua, "controller number must be 1, 2, '1B', or '1C'");
    return number == 1 ? controller_1 : controller_2;
}

enum class Wanted { all, pressed, released };

template <InputWord (*source)(), Wanted wanted>
int read_buttons(lua_State* lua) {
    const Controller controller = script_parse_controller(lua);
    const InputWord word = source();
    lua_newtable(lua);
    controller.for_each_button([&](const char* name, InputWord bit) {
        // A button's bit is 0 while it is pressed.
        const bool pressed = (word & bit) == 0;
        // Compares with the opposite of the button's state: `all` equals neither and keeps both,
        // while `pressed` drops a button that is up and `released` one that is down.
        if (wanted != (pressed ? Wanted::released : Wanted::pressed))
            script_set_field(lua, name, pressed);
    });
    return 1;
}

int set_buttons(lua_State* lua) {
    const Controller controller = script_parse_controller(lua);
    // Without a controller the table is the first argument.
    const int table = lua_isstring(lua, 1) ? 2 : 1;
    luaL_checktype(lua, table, LUA_TTABLE);

    InputWord value = input_all_bits;
    InputWord mask = 0;
    // A nil field leaves the button out of the mask, false forces it up and true forces it down.
    // With {A=true, B=false} for the first pad the mask has bits 4 and 5, and the value has just
    // bit 4 cleared.
    controller.for_each_button([&](const char* name, InputWord bit) {
        lua_getfield(lua, table, name);
        if (!lua_isnil(lua, -1))
            mask |= bit;
        if (lua_toboolean(lua, -1))
            value &= ~bit;
        lua_pop(lua, 1);
    });
    input_set_override(value, mask);
    return 0;
}

constexpr const char* of_a_controller = "[controller=1]";

constexpr auto functions = std::to_array<ScriptFunction>({
    {"get", read_buttons<input_get_pads_word, Wanted::all>, of_a_controller, "read"},
    {"getdown", read_buttons<input_get_pads_word, Wanted::pressed>, of_a_controller, "readdown"},
    {"getup", read_buttons<input_get_pads_word, Wanted::released>, of_a_controller, "readup"},
    {"peek", read_buttons<input_read_keys_word, Wanted::all>, of_a_controller},
    {"peekdown", read_buttons<input_read_keys_word, Wanted::pressed>, of_a_controller},
    {"peekup", read_buttons<input_read_keys_word, Wanted::released>, of_a_controller},
    {"set", set_buttons, "[controller=1,]inputtable", "write"},
});

} // namespace

constinit const ScriptLibrary script_joypad_library = functions;

} // namespace kesh
