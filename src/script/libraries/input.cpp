// input: the keyboard, the mouse, and questions to the user.
#include "platform/input/input.h"

#include <algorithm>

#include "base/text.h"
#include "host/host.h"
#include "platform/input/virtual_keys.h"
#include "platform/video/video_output.h"
#include "script/context.h"
#include "script/libraries/library.h"
#include "script/script_hooks.h"
#include "script/value_text.h"

namespace kesh {
namespace {

constexpr int default_prompt_length = 100;

struct KeyName {
    u32 virtual_key;
    const char* name;
    bool locks = false; // it counts while its light is on
};

// Letters, digits and function keys apart.
// clang-format off
constexpr auto script_key_names = std::to_array<KeyName>({
    {0x01, "leftclick"}, {0x02, "rightclick"}, {0x04, "middleclick"},
    {0x08, "backspace"}, {0x09, "tab"}, {0x0D, "enter"}, {0x1B, "escape"}, {0x20, "space"},
    {0x10, "shift"}, {0x11, "control"}, {0x12, "alt"}, {0x13, "pause"},
    {0x14, "capslock", true}, {0x90, "numlock", true}, {0x91, "scrolllock", true},
    {0x21, "pageup"}, {0x22, "pagedown"}, {0x23, "end"}, {0x24, "home"},
    {0x25, "left"}, {0x26, "up"}, {0x27, "right"}, {0x28, "down"},
    {0x2D, "insert"}, {0x2E, "delete"},
    {0x6A, "numpad*"}, {0x6B, "numpad+"}, {0x6D, "numpad-"}, {0x6E, "numpad."}, {0x6F, "numpad/"},
    {0xBA, "semicolon"}, {0xBB, "plus"}, {0xBC, "comma"}, {0xBD, "minus"}, {0xBE, "period"},
    {0xBF, "slash"}, {0xC0, "tilde"}, {0xDB, "leftbracket"}, {0xDC, "backslash"},
    {0xDD, "rightbracket"}, {0xDE, "quote"},
});
// clang-format on

// Empty for a key that is up, or that scripts don't hear of.
std::string name_if_down(const InputState& state, u32 key) {
    // The named keys come first, as the lock keys need their light looked at and not whether they
    // are held down.
    const auto named = std::ranges::find(script_key_names, key, &KeyName::virtual_key);
    if (named != script_key_names.end())
        return (named->locks ? state.locked_keys : state.virtual_keys)[key] ? named->name : "";
    if (!state.virtual_keys[key])
        return {};
    // The virtual key codes of digits and capital letters are their ASCII codes, so the code
    // itself is the name.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return {static_cast<char>(key)};
    if (key >= vkey_numpad0 && key <= vkey_numpad0 + 9)
        return "numpad" + std::to_string(key - vkey_numpad0);
    // Counting from vkey_f(0) makes the first function key "F1" and not "F0".
    if (key >= vkey_f(1) && key <= vkey_f(24))
        return "F" + std::to_string(key - vkey_f(0));
    return {};
}

// The table holds true for each key that counts as down and nothing for the others, so a script
// reads nil for a key that is up. The mouse position is added to the same table.
int get_input(lua_State* lua) {
    // Polled before the state is copied, so that the script doesn't get an older state.
    input_poll();
    const InputState state = input_state();
    lua_newtable(lua);
    for (u32 key = 0; key < key_count; ++key) {
        if (const std::string name = name_if_down(state, key); !name.empty())
            script_set_field(lua, name.c_str(), true);
    }

    const Point mouse = host().display.mouse_position();
    const auto [picture, shown] = video_compute_rects();
    // Maps the mouse from the shown rectangle to the picture's pixels. With a picture 320 wide
    // shown at x = 100 with a width of 640, a mouse at 420 gives 320 * 320 / 640 = 160.
    // Multiplying first keeps the precision. The lower bound of 1 avoids a division by zero when
    // nothing is shown. Outside the rectangle the result can be negative or beyond the picture.
    script_set_field(lua, "xmouse", (mouse.x - shown.x) * picture.width / std::max(shown.width, 1));
    script_set_field(lua, "ymouse",
                     (mouse.y - shown.y) * picture.height / std::max(shown.height, 1));
    return 1;
}

int register_hotkey(lua_State* lua) {
    const s32 number = script_check_integer(lua, 1);
    // Hotkeys count from 1. The 16 in the message is written out by hand and has to change
    // together with script_hotkey_count.
    if (number < 1 || number > script_hotkey_count) {
        script_raise(lua,
                     text_format("input.registerhotkey(n,func) requires 1 <= n <= 16, but got n = "
                                 "%d.",
                                 number));
    }
    // The 2 is the place of the function among the arguments, after the key's number.
    return script_register_callback(lua, script_hotkey_kind(number), 2);
}

struct BoxType {
    const char* name;
    MessageButtons buttons;
};

constexpr auto box_types = std::to_array<BoxType>({
    {"ok", MessageButtons::ok},
    {"yesno", MessageButtons::yes_no},
    {"yesnocancel", MessageButtons::yes_no_cancel},
    {"okcancel", MessageButtons::ok_cancel},
    {"abortretryignore", MessageButtons::abort_retry_ignore},
});

// The caption goes with the icon: a script chooses both with one word, and "message" and "notice"
// give the same box.
struct BoxIcon {
    const char* name;
    const char* caption;
    MessageIcon icon;
};

constexpr auto box_icons = std::to_array<BoxIcon>({
    {"message", "Notice", MessageIcon::information},
    {"notice", "Notice", MessageIcon::information},
    {"question", "Question", MessageIcon::question},
    {"warning", "Warning", MessageIcon::warning},
    {"error", "Error", MessageIcon::error},
});

// The row that the argument names, or else the one called `otherwise`.
template <typename Row, std::size_t size>
Row choose_row(const std::array<Row, size>& rows, lua_State* lua, int index,
               const char* otherwise) {
    // Names are compared without regard to case, so "YesNo" finds "yesno".
    const auto find = [&](std::string_view name) {
        return std::ranges::find_if(
            rows, [&](const Row& row) { return text_equal_nocase(row.name, name); });
    };
    const auto chosen = find(script_to_string(lua, index).value_or(""));
    // A missing or unknown name falls back without an error. The second search isn't checked
    // against the end, so `otherwise` has to be the name of a row, as the defaults of both popup
    // functions are.
    return *(chosen != rows.end() ? chosen : find(otherwise));
}

// There is no default case, so a compiler can warn when an Answer is added. The value ok, and one
// outside the list, come to the "ok" at the end.
const char* answer_text(Answer answer) {
    switch (answer) {
    case Answer::ok: break;
    case Answer::cancel: return "cancel";
    case Answer::yes: return "yes";
    case Answer::no: return "no";
    case Answer::abort: return "abort";
    case Answer::retry: return "retry";
    case Answer::ignore: return "ignore";
    }
    return "ok";
}

// The same box as gui.popup, which differs in its defaults: "ok" and "message" there.
int popup(lua_State* lua) {
    return script_message_box(lua, "yesno", "question");
}

int script_prompt(lua_State* lua) {
    // The type is tested, so a string of digits isn't taken for a limit and the default length
    // holds.
    const bool limited = lua_type(lua, 3) == LUA_TNUMBER;
    // A limit below 1 is raised to 1, so 0 or -5 still leaves room for one character.
    const std::optional<std::string> entered = script_hooks.prompt(
        script_of(lua).id,
        {.message = std::string(script_to_string(lua, 1).value_or("")),
         .initial = std::string(script_to_string(lua, 2).value_or("")),
         .max_length = limited ? std::max(script_to_integer(lua, 3), 1) : default_prompt_length});
    if (entered)
        return script_return(lua, *entered);
    // Nil tells a prompt that gave no answer from one answered with an empty text, which comes
    // back as a string.
    lua_pushnil(lua);
    return 1;
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"get", get_input, "", "read"},
    {"registerhotkey", register_hotkey, "keynum,func"},
    {"popup", popup, R"(message[,type="yesno"[,icon="question"]])"},
    {"prompt", script_prompt, R"([message=""[,default=""[,maxlength=100]]])"},
});

} // namespace

constinit const ScriptLibrary script_input_library = functions;

// Shared by gui.popup and input.popup. The message is argument 1, the type 2 and the icon 3. The
// defaults serve for a missing name and for an unknown one, and the script gets the chosen button
// as a word.
int script_message_box(lua_State* lua, const char* default_type, const char* default_icon) {
    const std::string message = script_args_to_string(lua, 1, 1);
    const BoxType type = choose_row(box_types, lua, 2, default_type);
    const BoxIcon icon = choose_row(box_icons, lua, 3, default_icon);
    return script_return(lua, answer_text(script_hooks.ask(script_of(lua).id, message, icon.caption,
                                                           icon.icon, type.buttons)));
}

} // namespace kesh
