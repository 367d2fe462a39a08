// Where Kesh's files are: the directory and BIOS settings, and the one way from them to a Path.
// The current directory never changes.
#pragma once

#include <string>
#include <string_view>

#include "base/file.h"

namespace kesh {

// The directory that Kesh was started in, which relative names count from.
inline Path gui_program_dir;

inline std::string rom_directory = "./";    // "Rom path": that of the last game opened
inline std::string state_directory = "./";  // "Save path"
inline std::string sram_directory = "./";   // "SRAM path"
inline std::string bram_directory = "./";   // "BRAM path"
inline std::string wav_directory = "./";    // "Dump path"
inline std::string gym_directory = "./";    // "Dump GYM path"
inline std::string shot_directory = "./";   // "Screen Shot path"
inline std::string patch_directory = "./";  // "Patch path"
inline std::string ips_directory = "./";    // "IPS Patch path"
inline std::string movie_directory = "./";  // "Movie path"
inline std::string watch_directory = "./";  // "Watch path"
inline std::string script_directory = "./"; // "Lua path"

inline std::string bios_genesis = "./";       // "Genesis Bios"
inline std::string bios_segacd_usa = "./";    // "USA CD Bios"
inline std::string bios_segacd_europe = "./"; // "EUROPE CD Bios"
inline std::string bios_segacd_japan = "./";  // "JAPAN CD Bios"
inline std::string bios_32x_m68k = "./";      // "32X 68000 Bios"
inline std::string bios_32x_master = "./";    // "32X Master SH2 Bios"
inline std::string bios_32x_slave = "./";     // "32X Slave SH2 Bios"

// What the name of each of the game's files starts with. It holds no separator.
inline std::string rom_game_name;

// The file that a setting or a name from the user means.
Path program_path(std::string_view name);

// The same for a name that may be "archive|member" (see archive_outer_size). The member's part
// stays as it is.
std::string program_file_name(std::string_view name);

// A directory setting, the game's name and a suffix such as ".srm": as the user is shown it, and
// as it is opened.
std::string game_file_name(std::string_view directory, std::string_view suffix);
Path game_file_path(std::string_view directory, std::string_view suffix);

// What follows the last separator or '|'.
std::string_view member_file_name(std::string_view name);

} // namespace kesh
