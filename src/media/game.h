// Opening, resetting and closing a game: all of it that lies outside the machine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "machine/system.h"

namespace kesh {

inline std::array<std::string, 20> rom_recent_list;

// The filter last chosen in the Open ROM dialog, from 1.
inline int rom_open_filter_index = 1;

// While the netplay client's dialog is open. Games then start without battery RAM.
inline bool gui_netplay_active = false;
// While a netplay game runs. Closing the game clears it.
inline bool gui_netplay_game_running = false;

// Closes the movie and the running game, resets the counters and starts the game of a file or an
// "archive|member". `forced` holds over what the file seems to be.
//
// The caller reports an error, unless its message is empty: then the user has cancelled or been
// told. A name that leads to no file leaves everything as it was; a file that is no game leaves
// none running.
Status rom_load(std::string_view name, std::optional<SystemMode> forced = {});

// The same with the disc in the computer's CD drive.
Status rom_boot_cd();

// Closes the movie and the game, saving the battery RAM, and resets the counters.
void rom_free();

// The console's reset button. It ends the movie, if "Movie Auto Close" says so.
void game_reset();

// Sets the frame and lag counters to 0.
void game_reset_counters();

// Puts the machine and the running game, or "Idle", in the window's title.
void game_show_title();

// Shows the console's region and frame rate on the picture.
void game_announce_country();

// Readies a Genesis with the "Genesis Bios" alone, for the idle screen. Only while no game runs.
void game_load_boot_rom();

// Sets `rom_game_name`.
void rom_set_name_from_path(std::string_view name);
void rom_set_name_from_header(std::string_view header_name);

// Of the running game's image, as a file would hold it.
u32 rom_crc32();

} // namespace kesh
