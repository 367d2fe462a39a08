// The main loop, which is Kesh's own because scripts re-enter it.
//
// Qt's slots and event handlers change nothing in the game: they post a command or a task, which
// runs once Qt has returned, and never inside a frame.
#pragma once

#include <functional>

namespace kesh {

// The loop ends once this is cleared.
inline bool gui_running = false;
// "Auto Pause": the game stands still while another window is active.
inline bool gui_auto_pause = false;

// For what a CommandId can't say, such as the name of a dropped file.
void gui_post(std::function<void()> task);

// Lets the windows handle their events. What they post has to wait.
void gui_handle_events();
// Does that and reads the keys. Then, unless a frame is under way, it runs all that was posted,
// and the scripts that are to start.
void gui_process_messages();

// One pass: the messages, and then whatever frames are due.
void gui_run_pass();
// The same for a script that waits; see platform_wait_pass.
bool gui_wait_step(bool run_frames, bool may_sleep);

} // namespace kesh
