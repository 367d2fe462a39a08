/*
 * Turns Qt key events and native key codes into pairs of a scan code and a virtual key, by way of
 * one constant table. For an event the key is looked up twice, by its place on the keyboard and by
 * the name Qt gives it; the place settles the scan code, and the name may replace the virtual key
 * where the layout moves letters and punctuation about. A native code alone has just the place to
 * go by. A key that no lookup finds gives empty numbers.
 */
#include "host/desktop/key_map.h"

#include <algorithm>
#include <array>

#include <QKeyEvent>
#include <linux/input-event-codes.h>

namespace kesh {

namespace {

// X11 and Wayland both number a key as the kernel does, plus this.
constexpr unsigned native_offset = 8;

// A key of the American keyboard, and what Qt calls it without and with Shift.
struct Key {
    // The kernel's code for the key. It equals the scan code in the first rows but not in all:
    // KEY_UP is 103, its scan code 200.
    unsigned place;
    KeyNumbers numbers;
    // 0 for a key that is found by its place alone, as the right Shift, whose Qt name belongs to
    // the row of the left one.
    int plain = 0;
    // Letters have none, since Qt gives them the same name with and without Shift.
    int shifted = 0;
};

// The searches take the first match, so a place or a Qt name may stand in one row only. Virtual
// keys may repeat, as 0x0D does for both Enter keys, which their scan codes 28 and 156 tell apart.
// A virtual key of 0 means that the key has just a scan code.
constexpr auto keys = std::to_array<Key>({
    {KEY_ESC, {1, 0x1B}, Qt::Key_Escape},
    {KEY_1, {2, '1'}, Qt::Key_1, Qt::Key_Exclam},
    {KEY_2, {3, '2'}, Qt::Key_2, Qt::Key_At},
    {KEY_3, {4, '3'}, Qt::Key_3, Qt::Key_NumberSign},
    {KEY_4, {5, '4'}, Qt::Key_4, Qt::Key_Dollar},
    {KEY_5, {6, '5'}, Qt::Key_5, Qt::Key_Percent},
    {KEY_6, {7, '6'}, Qt::Key_6, Qt::Key_AsciiCircum},
    {KEY_7, {8, '7'}, Qt::Key_7, Qt::Key_Ampersand},
    {KEY_8, {9, '8'}, Qt::Key_8, Qt::Key_Asterisk},
    {KEY_9, {10, '9'}, Qt::Key_9, Qt::Key_ParenLeft},
    {KEY_0, {11, '0'}, Qt::Key_0, Qt::Key_ParenRight},
    {KEY_MINUS, {12, 0xBD}, Qt::Key_Minus, Qt::Key_Underscore},
    {KEY_EQUAL, {13, 0xBB}, Qt::Key_Equal, Qt::Key_Plus},
    {KEY_BACKSPACE, {14, 0x08}, Qt::Key_Backspace},
    {KEY_TAB, {15, 0x09}, Qt::Key_Tab, Qt::Key_Backtab},
    {KEY_Q, {16, 'Q'}, Qt::Key_Q},
    {KEY_W, {17, 'W'}, Qt::Key_W},
    {KEY_E, {18, 'E'}, Qt::Key_E},
    {KEY_R, {19, 'R'}, Qt::Key_R},
    {KEY_T, {20, 'T'}, Qt::Key_T},
    {KEY_Y, {21, 'Y'}, Qt::Key_Y},
    {KEY_U, {22, 'U'}, Qt::Key_U},
    {KEY_I, {23, 'I'}, Qt::Key_I},
    {KEY_O, {24, 'O'}, Qt::Key_O},
    {KEY_P, {25, 'P'}, Qt::Key_P},
    {KEY_LEFTBRACE, {26, 0xDB}, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {KEY_RIGHTBRACE, {27, 0xDD}, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {KEY_ENTER, {28, 0x0D}, Qt::Key_Return},
    {KEY_LEFTCTRL, {29, 0xA2}, Qt::Key_Control},
    {KEY_A, {30, 'A'}, Qt::Key_A},
    {KEY_S, {31, 'S'}, Qt::Key_S},
    {KEY_D, {32, 'D'}, Qt::Key_D},
    {KEY_F, {33, 'F'}, Qt::Key_F},
    {KEY_G, {34, 'G'}, Qt::Key_G},
    {KEY_H, {35, 'H'}, Qt::Key_H},
    {KEY_J, {36, 'J'}, Qt::Key_J},
    {KEY_K, {37, 'K'}, Qt::Key_K},
    {KEY_L, {38, 'L'}, Qt::Key_L},
    {KEY_SEMICOLON, {39, 0xBA}, Qt::Key_Semicolon, Qt::Key_Colon},
    {KEY_APOSTROPHE, {40, 0xDE}, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {KEY_GRAVE, {41, 0xC0}, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {KEY_LEFTSHIFT, {42, 0xA0}, Qt::Key_Shift},
    {KEY_BACKSLASH, {43, 0xDC}, Qt::Key_Backslash, Qt::Key_Bar},
    {KEY_Z, {44, 'Z'}, Qt::Key_Z},
    {KEY_X, {45, 'X'}, Qt::Key_X},
    {KEY_C, {46, 'C'}, Qt::Key_C},
    {KEY_V, {47, 'V'}, Qt::Key_V},
    {KEY_B, {48, 'B'}, Qt::Key_B},
    {KEY_N, {49, 'N'}, Qt::Key_N},
    {KEY_M, {50, 'M'}, Qt::Key_M},
    {KEY_COMMA, {51, 0xBC}, Qt::Key_Comma, Qt::Key_Less},
    {KEY_DOT, {52, 0xBE}, Qt::Key_Period, Qt::Key_Greater},
    {KEY_SLASH, {53, 0xBF}, Qt::Key_Slash, Qt::Key_Question},
    {KEY_RIGHTSHIFT, {54, 0xA1}},
    {KEY_KPASTERISK, {55, 0x6A}},
    {KEY_LEFTALT, {56, 0xA4}, Qt::Key_Alt},
    {KEY_SPACE, {57, 0x20}, Qt::Key_Space},
    {KEY_CAPSLOCK, {58, 0x14}, Qt::Key_CapsLock},
    {KEY_F1, {59, 0x70}, Qt::Key_F1},
    {KEY_F2, {60, 0x71}, Qt::Key_F2},
    {KEY_F3, {61, 0x72}, Qt::Key_F3},
    {KEY_F4, {62, 0x73}, Qt::Key_F4},
    {KEY_F5, {63, 0x74}, Qt::Key_F5},
    {KEY_F6, {64, 0x75}, Qt::Key_F6},
    {KEY_F7, {65, 0x76}, Qt::Key_F7},
    {KEY_F8, {66, 0x77}, Qt::Key_F8},
    {KEY_F9, {67, 0x78}, Qt::Key_F9},
    {KEY_F10, {68, 0x79}, Qt::Key_F10},
    {KEY_NUMLOCK, {69, 0x90}, Qt::Key_NumLock},
    {KEY_SCROLLLOCK, {70, 0x91}, Qt::Key_ScrollLock},
    {KEY_KP7, {71, 0x67}},
    {KEY_KP8, {72, 0x68}},
    {KEY_KP9, {73, 0x69}},
    {KEY_KPMINUS, {74, 0x6D}},
    {KEY_KP4, {75, 0x64}},
    {KEY_KP5, {76, 0x65}},
    {KEY_KP6, {77, 0x66}},
    {KEY_KPPLUS, {78, 0x6B}},
    {KEY_KP1, {79, 0x61}},
    {KEY_KP2, {80, 0x62}},
    {KEY_KP3, {81, 0x63}},
    {KEY_KP0, {82, 0x60}},
    {KEY_KPDOT, {83, 0x6E}},
    {KEY_102ND, {86, 0xE2}},
    {KEY_F11, {87, 0x7A}, Qt::Key_F11},
    {KEY_F12, {88, 0x7B}, Qt::Key_F12},
    {KEY_F13, {100, 0x7C}, Qt::Key_F13},
    {KEY_F14, {101, 0x7D}, Qt::Key_F14},
    {KEY_F15, {102, 0x7E}, Qt::Key_F15},
    {KEY_KATAKANAHIRAGANA, {112, 0x15}},
    {KEY_RO, {115, 0xC1}},
    {KEY_HENKAN, {121, 0x1C}},
    {KEY_MUHENKAN, {123, 0x1D}},
    {KEY_YEN, {125, 0}},
    {KEY_KPEQUAL, {141, 0x0C}},
    {KEY_PREVIOUSSONG, {144, 0xB1}},
    {KEY_ZENKAKUHANKAKU, {148, 0x19}},
    {KEY_NEXTSONG, {153, 0xB0}},
    {KEY_KPENTER, {156, 0x0D}, Qt::Key_Enter},
    {KEY_RIGHTCTRL, {157, 0xA3}},
    {KEY_MUTE, {160, 0xAD}},
    {KEY_CALC, {161, 0xB7}},
    {KEY_PLAYPAUSE, {162, 0xB3}},
    {KEY_STOPCD, {164, 0xB2}},
    {KEY_VOLUMEDOWN, {174, 0xAE}},
    {KEY_VOLUMEUP, {176, 0xAF}},
    {KEY_HOMEPAGE, {178, 0xAC}},
    {KEY_KPCOMMA, {179, 0x6C}},
    {KEY_KPSLASH, {181, 0x6F}},
    {KEY_SYSRQ, {183, 0x2C}, Qt::Key_Print},
    {KEY_RIGHTALT, {184, 0xA5}, Qt::Key_AltGr},
    {KEY_PAUSE, {197, 0x13}, Qt::Key_Pause},
    {KEY_HOME, {199, 0x24}, Qt::Key_Home},
    {KEY_UP, {200, 0x26}, Qt::Key_Up},
    {KEY_PAGEUP, {201, 0x21}, Qt::Key_PageUp},
    {KEY_LEFT, {203, 0x25}, Qt::Key_Left},
    {KEY_RIGHT, {205, 0x27}, Qt::Key_Right},
    {KEY_END, {207, 0x23}, Qt::Key_End},
    {KEY_DOWN, {208, 0x28}, Qt::Key_Down},
    {KEY_PAGEDOWN, {209, 0x22}, Qt::Key_PageDown},
    {KEY_INSERT, {210, 0x2D}, Qt::Key_Insert},
    {KEY_DELETE, {211, 0x2E}, Qt::Key_Delete},
    {KEY_LEFTMETA, {219, 0x5B}, Qt::Key_Meta},
    {KEY_RIGHTMETA, {220, 0x5C}},
    {KEY_COMPOSE, {221, 0x5D}, Qt::Key_Menu},
    {KEY_POWER, {222, 0}},
    {KEY_SLEEP, {223, 0x5F}},
    {KEY_WAKEUP, {227, 0}},
    {KEY_SEARCH, {229, 0xAA}},
    {KEY_BOOKMARKS, {230, 0xAB}},
    {KEY_REFRESH, {231, 0xA8}},
    {KEY_STOP, {232, 0xA9}},
    {KEY_FORWARD, {233, 0xA7}},
    {KEY_BACK, {234, 0xA6}},
    {KEY_COMPUTER, {235, 0xB6}},
    {KEY_MAIL, {236, 0xB4}},
    {KEY_MEDIA, {237, 0xB5}},
});

const Key* key_at(unsigned native_code) {
    // Native code 24 is place 16, KEY_Q. A code below 8, such as 0, wraps round to a huge number
    // that no row has.
    const auto* const key = std::ranges::find(keys, native_code - native_offset, &Key::place);
    return key == keys.end() ? nullptr : key;
}

const Key* key_named(int name) {
    const auto* const key = std::ranges::find_if(keys, [&](const Key& row) {
        // Missing names are stored as 0, so an event with key 0 would otherwise match the first
        // row and come out as Escape.
        return name != 0 && (row.plain == name || row.shifted == name);
    });
    return key == keys.end() ? nullptr : key;
}

// Letters and punctuation move with the layout. The digits stay, whatever is printed on them.
bool follows_layout(const Key& key) {
    const bool digit = key.plain >= Qt::Key_0 && key.plain <= Qt::Key_9;
    // The range leaves out Space, the keys that Qt numbers above the ASCII characters, such as the
    // arrows, and the rows without a name.
    return key.plain > Qt::Key_Space && key.plain <= Qt::Key_AsciiTilde && !digit;
}

} // namespace

KeyNumbers key_numbers(const QKeyEvent& event) {
    const Key* const placed = key_at(event.nativeScanCode());
    const Key* const named = key_named(event.key());
    // Without a known place the name decides alone, and the scan code is that of the American key
    // so named.
    if (!placed)
        return named ? named->numbers : KeyNumbers{};
    // On a German layout the key at KEY_Y types Z: scan code 21 stays and the virtual key becomes
    // 'Z'. On a French one the key at KEY_1 types an ampersand, which names the row of 7; as
    // digits don't follow the layout, it stays '1'.
    if (named && follows_layout(*placed) && follows_layout(*named))
        return {placed->numbers.scan_code, named->numbers.virtual_key};
    return placed->numbers;
}

// With no event there is no layout to go by, so the virtual key of a letter may differ from what
// key_numbers() gives for the same key. The scan codes agree, so compare by those.
KeyNumbers key_numbers_at(unsigned native_code) {
    const Key* const key = key_at(native_code);
    return key ? key->numbers : KeyNumbers{};
}

} // namespace kesh
