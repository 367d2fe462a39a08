// The netplay client: a shared library, kailleraclient.so, that Kesh loads at run time from beside
// its executable or from the system's library path. It runs its own dialog, in which the players
// meet; it starts the game through a callback and carries each frame's input between them.
#pragma once

#include "base/file.h"

namespace kesh {

// What Kesh tells the client before its dialog opens. Kesh fills the first three fields.
struct NetplayInfos {
    const char* application = nullptr;
    // NUL-terminated names, the last followed by a second NUL.
    const char* games = nullptr;
    // Runs a game until it is closed: 0 then, 1 when the game can't be started.
    int (*game_callback)(char* game, int player, int players) = nullptr;
    void (*chat_callback)(char* nick, char* text) = nullptr;
    void (*client_dropped_callback)(char* nick, int player) = nullptr;
    void (*more_infos_callback)(char* game) = nullptr;
};

// The library's eight entry points, bound in this order.
struct NetplayEntryPoints {
    int (*kailleraGetVersion)(char* version);
    int (*kailleraInit)();
    int (*kailleraShutdown)();
    int (*kailleraSetInfos)(NetplayInfos* infos);
    // Returns when the user closes the dialog. Games run inside it.
    int (*kailleraSelectServerDialog)(void* parent);
    // Sends this player's `size` bytes of the frame and leaves every player's, in player order,
    // in their place. -1 once the game has ended.
    int (*kailleraModifyPlayValues)(void* values, int size);
    int (*kailleraChatSend)(char* text);
    int (*kailleraEndGame)();
};

// They do nothing, and return 0, until a library is bound.
extern NetplayEntryPoints netplay_entry;

// The library is loaded, has every entry point and has been initialised.
inline bool netplay_bound = false;

// Loads kailleraclient.so from `directory` if it is there, else from the system's library path,
// and initialises it: 0. Without the library or any of its entry points, 1.
int netplay_bind(const Path& directory);
// Shuts the library down. It stays in memory, since what it made of the window system may outlast
// this.
void netplay_unbind();

// Where the running program lies.
Path host_executable_directory();

} // namespace kesh
