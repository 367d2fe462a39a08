/*
 * Loads the netplay library and fills `netplay_entry` with its functions, or with ones that do
 * nothing while no library is bound, so callers need not check the table for null. `netplay_bind`
 * first unbinds what is bound, then looks the names up into a local table and copies that over
 * only when it is complete. `netplay_library` holds the handle from loading to unbinding.
 */
#include "host/netplay_client.h"

#include <array>

#include <dlfcn.h>

namespace kesh {

namespace {

constexpr const char* library_name = "kailleraclient.so";

// Each takes what the entry point it stands for takes.
constexpr NetplayEntryPoints replacements{
    .kailleraGetVersion = [](char*) { return 0; },
    .kailleraInit = [] { return 0; },
    .kailleraShutdown = [] { return 0; },
    .kailleraSetInfos = [](NetplayInfos*) { return 0; },
    .kailleraSelectServerDialog = [](void*) { return 0; },
    .kailleraModifyPlayValues = [](void*, int) { return 0; },
    .kailleraChatSend = [](char*) { return 0; },
    .kailleraEndGame = [] { return 0; },
};

void* netplay_library = nullptr;

// A library in `directory` is preferred. If it is there but fails to load, the system's isn't
// tried.
void* open_library(const Path& directory) {
    // RTLD_NODELETE: Qt may still hold the library's types or widgets once it is closed.
    constexpr int mode = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    const Path beside = directory / library_name;
    // A name without a slash is looked for in the system's library path alone.
    return dlopen(file_exists(beside) ? beside.c_str() : library_name, mode);
}

template <typename Function>
bool find(Function*& entry, const char* name) {
    entry = reinterpret_cast<Function*>(dlsym(netplay_library, name));
    return entry != nullptr;
}

// Stops at the first missing name and leaves the later entries null, so a table for which this
// returns false must be thrown away.
bool find_all(NetplayEntryPoints& entries) {
    return find(entries.kailleraGetVersion, "kailleraGetVersion") &&
           find(entries.kailleraInit, "kailleraInit") &&
           find(entries.kailleraShutdown, "kailleraShutdown") &&
           find(entries.kailleraSetInfos, "kailleraSetInfos") &&
           find(entries.kailleraSelectServerDialog, "kailleraSelectServerDialog") &&
           find(entries.kailleraModifyPlayValues, "kailleraModifyPlayValues") &&
           find(entries.kailleraChatSend, "kailleraChatSend") &&
           find(entries.kailleraEndGame, "kailleraEndGame");
}

} // namespace

NetplayEntryPoints netplay_entry = replacements;

int netplay_bind(const Path& directory) {
    netplay_unbind();
    netplay_library = open_library(directory);
    NetplayEntryPoints found{};
    if (!netplay_library || !find_all(found)) {
        if (netplay_library)
            dlclose(netplay_library);
        netplay_library = nullptr;
        netplay_entry = replacements;
        netplay_bound = false;
        return 1;
    }
    netplay_entry = found;
    netplay_entry.kailleraInit();
    netplay_bound = true;
    return 0;
}

void netplay_unbind() {
    if (!netplay_bound)
        return;
    // Has to go through the library's own entry, so it comes before the handle is closed and the
    // table reset.
    netplay_entry.kailleraShutdown();
    dlclose(netplay_library);
    netplay_library = nullptr;
    netplay_entry = replacements;
    netplay_bound = false;
}

// Empty when the link can't be read, as the error is dropped.
Path host_executable_directory() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

} // namespace kesh
