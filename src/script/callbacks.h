// The functions that scripts register to be called around frames and states, and on hotkeys.
#pragma once

#include "base/types.h"
#include "script/script.h"

struct lua_State;

namespace kesh {

enum class ScriptCallbackKind {
    before_emulation,
    after_emulation,
    after_emulation_gui, // after a drawn frame and after a redraw
    before_exit,
    before_save,
    after_load,
    on_start,
    first_hotkey,
};

constexpr std::size_t script_callback_kind_count =
    static_cast<int>(ScriptCallbackKind::first_hotkey) + script_hotkey_count;

// Hotkeys count from 1.
constexpr ScriptCallbackKind script_hotkey_kind(int number) {
    return ScriptCallbackKind{static_cast<int>(ScriptCallbackKind::first_hotkey) + number - 1};
}

// Pushes the function, or nil.
void script_push_callback(lua_State* lua, ScriptCallbackKind kind);

// The body of a registering function: takes the argument, a function or nil, and returns the one
// that it replaces.
int script_register_callback(lua_State* lua, ScriptCallbackKind kind, int index = 1);

// For the kinds that take no arguments.
void script_call_callbacks(ScriptCallbackKind kind);

// The data is that of a state's side file.
Bytes script_before_save(int slot);
void script_after_load(int slot, ByteView data);

} // namespace kesh
