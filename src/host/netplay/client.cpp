// The entry points that Kesh binds. One dialog at a time, on the program's main thread.
#include <cstring>

#include "host/netplay/dialog.h"

namespace {

using kesh::NetplayInfos;
using kesh::netplay::Infos;
using kesh::netplay::NetplayDialog;

Infos infos;
// Points to the stack of kailleraSelectServerDialog while that runs, and is null otherwise.
NetplayDialog* dialog = nullptr;

} // namespace

#define KESH_EXPORT extern "C" __attribute__((visibility("default")))

// The names are those that Kesh looks up.
// NOLINTBEGIN(readability-identifier-naming)

KESH_EXPORT int kailleraGetVersion(char* version) {
    std::strcpy(version, "1");
    return 0;
}

KESH_EXPORT int kailleraInit() {
    return 0;
}

KESH_EXPORT int kailleraShutdown() {
    return 0;
}

KESH_EXPORT int kailleraSetInfos(NetplayInfos* given) {
    infos = {};
    // The names lie end to end and an empty one closes the list: "A\0B\0\0" gives A and B.
    for (const char* game = given->games; game && *game; game += std::strlen(game) + 1)
        infos.games.push_back(QString::fromUtf8(game));
    infos.game_callback = given->game_callback;
    return 0;
}

KESH_EXPORT int kailleraSelectServerDialog(void*) {
    // A second call, made while the dialog's event loop or its game runs, returns at once.
    if (dialog || !infos.game_callback)
        return 0;
    NetplayDialog shown(infos);
    dialog = &shown;
    shown.run();
    dialog = nullptr;
    return 0;
}

KESH_EXPORT int kailleraModifyPlayValues(void* values, int size) {
    // There is a game only while play() is inside its callback.
    if (!dialog || !dialog->game())
        return -1;
    return dialog->game()->exchange(static_cast<unsigned char*>(values), size);
}

KESH_EXPORT int kailleraChatSend(char*) {
    return 0;
}

KESH_EXPORT int kailleraEndGame() {
    // This only leaves the game. play() destroys it after the callback has returned.
    if (dialog && dialog->game())
        dialog->game()->leave();
    return 0;
}

// NOLINTEND(readability-identifier-naming)
