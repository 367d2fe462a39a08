/*
 * Turns key codes and virtual keys into names to show. Keyboard numbers go through name_in, which
 * searches a table of runs and falls back to hexadecimal, so a number without a name still gives
 * some text. Joystick codes are split by JoystickControl and named by device first and control
 * second.
 */
#include <span>

#include "base/text.h"
#include "platform/input/joystick_control.h"
#include "platform/input/key_code.h"

namespace kesh {
namespace {

// The names of consecutive numbers, with blanks between them.
struct NameRun {
    // The number of the run's first name; each later name belongs to the next number.
    u32 first;
    std::string_view names;
};

// A name can't contain a blank, and adding or removing one shifts those after it in its run. Where
// numbers are skipped, a new run has to begin: 84 lies between the run that ends at 83 and the one
// from 86, and comes out as 0x54.
constexpr NameRun scan_code_names[] = {
    {0, "None Escape 1 2 3 4 5 6 7 8 9 0 -_ =+ Backspace"},
    {15, "Tab Q W E R T Y U I O P [{ ]} Enter"},
    {29, "LControl A S D F G H J K L ;: '\" `~"},
    {42, "LShift \\| Z X C V B N M ,< .> /? RShift"},
    {55, "Numpad* LAlt Space CapsLock F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 NumLock ScrollLock"},
    {71, "Numpad7 Numpad8 Numpad9 Numpad- Numpad4 Numpad5 Numpad6 Numpad+"},
    {79, "Numpad1 Numpad2 Numpad3 Numpad0 Numpad."},
    {86, "<>\\| F11 F12"},
    {100, "F13 F14 F15"},
    {112, "Kana"},
    {115, "/?"},
    {121, "Convert"},
    {123, "NoConvert"},
    {125, "Yen Numpad."},
    {141, "Numpad="},
    {144, "Prevtrack @ : _ Kanji Stop AX Unlabeled"},
    {153, "Nexttrack"},
    {156, "NumpadEnter RControl"},
    {160, "Mute Calculator PlayPause"},
    {164, "MediaStop"},
    {174, "VolumeDown"},
    {176, "VolumeUp"},
    {178, "WebHome Numpad,"},
    {181, "Numpad/"},
    {183, "Sysrq RAlt"},
    {197, "Pause"},
    {199, "Home Up PageUp"},
    {203, "Left"},
    {205, "Right"},
    {207, "End Down PageDown Insert Delete"},
    {219, "LWin RWin Apps Power Sleep"},
    {227, "Wake"},
    {229, "WebSearch WebFavorites WebRefresh WebStop WebForward WebBack"},
    {235, "MyComputer Mail MediaSelect"},
};

constexpr NameRun virtual_key_names[] = {
    {0, "None LeftClick RightClick Cancel MiddleClick"},
    {8, "Backspace Tab"},
    {12, "Clear Enter"},
    {16, "Shift Control Alt Pause CapsLock Kana/Hangul"},
    {23, "Junja Final Hanja/Kanji"},
    {27, "Escape Convert NoConvert Accept Modechange Space PageUp PageDown End Home"},
    {37, "Left Up Right Down Select Print Execute PrintScreen Insert Delete Help"},
    {48, "0 1 2 3 4 5 6 7 8 9"},
    {65, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z LWin RWin Apps"},
    {95, "Sleep Numpad0 Numpad1 Numpad2 Numpad3 Numpad4 Numpad5 Numpad6 Numpad7 Numpad8 Numpad9"},
    {106, "Numpad* Numpad+ Separator Numpad- Numpad. Numpad/"},
    {112, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15 F16 F17 F18 F19 F20 F21 F22 F23 F24"},
    {144, "NumLock ScrollLock"},
    {160, "LShift RShift LControl RControl LAlt RAlt"},
    {186, ";: =+ ,< -_ .> /? `~"},
    {219, "[{ \\| ]} '\" OEM_8"},
};

std::string name_in(std::span<const NameRun> runs, u32 number) {
    for (const NameRun& run : runs) {
        const std::vector<std::string_view> names = text_split(run.names, ' ');
        // The first test keeps the unsigned subtraction from wrapping. Scan code 17 is past the 15
        // names of the first run, and in the run from 15 it has index 2, which is W.
        if (number >= run.first && number - run.first < names.size())
            return std::string(names[number - run.first]);
    }
    return text_format("0x%X", number);
}

// The direction comes from four bits and may be 0 or too high, so exists() has to hold before
// direction - 1 is used as an index. Code 0x1092 has the low byte 0x92, which is hat 1 and
// direction 2, and gives Povhat2Right. The whole code is needed just for the text of a control
// that doesn't exist.
std::string control_name(const JoystickControl& control, KeyCode code) {
    constexpr std::array axes{"Up",     "Down", "Left",  "Right",  "RLeft",
                              "RRight", "RUp",  "RDown", "ZRight", "ZLeft"};
    constexpr std::array hat_directions{"Up", "Right", "Down", "Left"};

    if (control.kind == JoystickControl::Kind::button)
        return text_format("Button%d", control.number + 1);
    if (control.kind == JoystickControl::Kind::axis)
        return control.exists() ? axes[control.direction - 1] : text_format("undefined 0x%X", code);
    if (!control.exists())
        return text_format("Povhat%dunknown 0x%X", control.number + 1, code);
    return text_format("Povhat%d%s", control.number + 1, hat_directions[control.direction - 1]);
}

} // namespace

std::string input_scancode_name(KeyCode code) {
    if (code <= key_count)
        return name_in(scan_code_names, code);
    const JoystickControl control(code);
    return text_format("Pad%d", control.device + 1) + control_name(control, code);
}

std::string input_vkey_name(u32 virtual_key) {
    return name_in(virtual_key_names, virtual_key);
}

} // namespace kesh
