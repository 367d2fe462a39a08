// The windows of the RAM tools, as the rest of the front end sees them.
#pragma once

namespace kesh {

inline bool ramwatch_save_position = false; // "SaveWindowPosition"
inline int ramwatch_x = 0;                  // "Ramwatch_X"
inline int ramwatch_y = 0;                  // "Ramwatch_Y"

// Lets the windows follow what the tools do.
void gui_init_ram_tools();

// Before the user opens a game in place of another: offers to save the watch list, which is the old
// game's, and empties it.
void gui_close_ram_tools();

// After the user has opened a game: brings up the last watch list, if "AutoLoadWatches" says so.
void gui_reopen_ram_tools();

} // namespace kesh
