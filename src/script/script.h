// Running and stopping Lua scripts. Each has an id, which its window chooses; wherever all scripts
// are called, they are called in the order of their ids.
//
// A script keeps control until its main chunk returns, and turns the main loop itself meanwhile.
// After that it lives on for as long as it has a callback or a memory hook. So that no script
// starts in the middle of a frame, a command or an event handler, these only leave requests.
#pragma once

#include <string>
#include <string_view>

namespace kesh {

constexpr int script_hotkey_count = 16;

void script_context_create(int id);

// Stops the script first. One whose code runs at this moment ends unheard, as soon as it can.
void script_context_destroy(int id);

// Stops what runs under this id, and then runs the file, which may be an "archive|member". If Lua
// code has to be cut short, that is with the error `reason`, or "script terminated".
void script_request_run(int id, std::string path, std::string_view reason = {});
void script_request_stop(int id);

// The same, but a script whose code doesn't run at this moment has stopped when this returns.
void script_stop(int id);

// For the main loop, after its commands. Returns whether it ran a script, in which case the events
// and commands are due again before the next frame. Inside a frame the requests go on waiting.
bool script_carry_out_requests();

// Whether the script that turns the main loop is on its way out. No frame is to run meanwhile: the
// game may be a new one, whose first frame belongs to the script's next run.
bool script_interrupted();

// Calls what scripts have registered for "Lua Custom Hotkey" 1 to 16.
void script_press_hotkey(int number);

// Around a change of game. They do nothing while `script_rom_restart_flag` is clear.
inline bool script_rom_restart_flag = true;
void script_stop_all();
void script_restart_all();

} // namespace kesh
