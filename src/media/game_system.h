// What the three machines do differently outside the core. Each is one GameSystem, in a file of
// its own; games, states and movies know them through this alone.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "machine/system.h"
#include "media/movie/header.h"
#include "media/rom_file.h"

namespace kesh {

// The block that follows the Genesis block in a state. A block is checked before it is loaded.
struct AddOnStateBlock {
    std::size_t (*size)(int version) = [](int) { return std::size_t{0}; };
    void (*save)(std::span<u8> block) = [](std::span<u8>) {}; // writes every byte
    Status (*check)(ByteView block, int version) = [](ByteView, int) { return Status(); };
    void (*load)(ByteView block, int version) = [](ByteView, int) {};
};

enum class GameClose { for_good, to_restart };

struct GameSystem {
    SystemMode mode;

    // The message after a reset, and its key in the language file.
    const char* reset_key;
    const char* reset_text;

    // The window's title, after "Kesh - ".
    std::string (*title)();

    // Reads what the machine needs, switches it on and loads its battery-backed memories. No game
    // runs when it is called, and `rom_game_name` is set.
    Status (*start)(const Path& file, RomImageType type);

    Status (*reset)() = [] {
        system_reset();
        return Status();
    };

    // Saves and releases what the add-on holds. A game that closes to start again at once may
    // keep what it would only build anew.
    void (*close)(GameClose how) = [](GameClose) {};

    // A movie has taken over the add-on's battery-backed memories, and may want them empty.
    void (*disown_saves)(bool clear) = [](bool) {};

    AddOnStateBlock state_block = {};

    // Before a movie's header is written, whichever machine runs; and before a movie is played.
    void (*capture_movie_options)(MovieOptions& options) = [](MovieOptions&) {};
    void (*apply_movie_options)(const MovieOptions& options) = [](const MovieOptions&) {};
};

extern const GameSystem game_system_genesis;
extern const GameSystem game_system_32x;
extern const GameSystem game_system_segacd;

// Lets the Sega CD ask for another disc and tell of one that fails.
void game_segacd_install_hooks();

std::span<const GameSystem* const> game_systems();

// The machine of the running game; null while there is none.
const GameSystem* game_system();

// The start that the Genesis and the 32X share.
Status game_start_cartridge(const Path& file, RomImageType type,
                            const std::function<void(BatteryRam)>& power_on);

// For movies: opens the running game's file again and starts it anew, with the pause, the scripts
// and the movie left as they are. After an error there may be no game.
Status game_restart();

// For movies: the battery-backed memories stop being the player's.
void game_disown_saves(bool clear);

} // namespace kesh
