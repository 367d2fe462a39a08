#include "frontend/netplay/netplay.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "frontend/main_loop.h"
#include "frontend/open_file.h"
#include "frontend/widgets/dialog.h"
#include "host/host.h"
#include "host/netplay_client.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/report.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/netplay_frames.h"
#include "platform/frames/pacing.h"
#include "platform/input/netplay_input.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

constexpr std::array<std::string_view, 4> game_extensions{".bin", ".smd", ".32x", ".zip"};
constexpr int paused_sleep_ms = 100;

// What was handed to the client, for as long as its dialog is open.
std::vector<std::string> offered_games;

bool is_game_file(const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    const std::string extension = text_lower(entry.path().extension().string());
    return !entry.is_directory(ignored) &&
           std::ranges::find(game_extensions, extension) != game_extensions.end();
}

std::string game_name_of(const Path& file) {
    return text_lower(file.stem().string());
}

// The first file of the directory that holds the game, by the order of the extensions: never
// another file of the game's, such as its battery RAM, and the same on both players' machines,
// whatever order their directories list their files in.
std::optional<Path> find_game_file(const Path& directory, std::string_view game) {
    std::vector<Path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (is_game_file(entry) && game_name_of(entry.path()) == game)
            found.push_back(entry.path());
    }
    const auto rank = [](const Path& file) {
        return std::ranges::find(game_extensions, text_lower(file.extension().string())) -
               game_extensions.begin();
    };
    std::ranges::sort(found, {}, rank);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::string game_list_block(const std::vector<std::string>& games) {
    std::string block;
    for (const std::string& game : games)
        block.append(game).push_back('\0');
    block.push_back('\0');
    return block;
}

// The types of the ports' own pads, which a game for more than two changes.
std::array<u32, 2> port_types() {
    return {io_pad(0).type, io_pad(1).type};
}

void set_port_types(const std::array<u32, 2>& types) {
    io_pad(0).type = types[0];
    io_pad(1).type = types[1];
}

void set_up_ports(int players) {
    for (const int port : {0, 1})
        io_pad(port).type &= 0x0F;
    if (players > 2)
        io_pad(0).type |= pad_type_teamplayer;
}

// The game's player numbers, for the passes.
int game_local_player = 0;
int game_players = 2;

void run_game() {
    while (gui_netplay_game_running && gui_running) {
        gui_process_messages();
        if (gui_netplay_game_running)
            netplay_run_pass(true);
    }
}

} // namespace

std::vector<std::string> netplay_find_games(const Path& directory) {
    std::vector<std::string> games;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (is_game_file(entry))
            games.push_back(game_name_of(entry.path()));
    }
    std::ranges::sort(games);
    return games;
}

int netplay_start() {
    if (!netplay_bound) {
        host().dialogs.tell("You need the KAILLERACLIENT.SO file to enable this feature", "Info",
                            MessageIcon::information);
        return 0;
    }
    if (gui_netplay_active)
        return 0;

    offered_games = netplay_find_games(program_path(rom_directory));
    const std::string games = game_list_block(offered_games);
    const std::string title = host().display.title();
    const std::array<u32, 2> types = port_types();

    NetplayInfos infos{
        .application = "Kesh 2.10",
        .games = games.c_str(),
        .game_callback = netplay_game_callback,
    };
    netplay_entry.kailleraSetInfos(&infos);
    gui_netplay_active = true;
    netplay_entry.kailleraSelectServerDialog(nullptr);
    gui_netplay_active = false;

    set_port_types(types);
    host().display.set_title(title);
    offered_games.clear();
    return 1;
}

int netplay_game_callback(char* game, int player, int players) {
    // The name comes from the other player: it is only ever one of ours.
    const std::string name = game ? game : "";
    if (std::ranges::find(offered_games, name) == offered_games.end())
        return 1;
    const std::optional<Path> file = find_game_file(program_path(rom_directory), name);
    if (!file)
        return 1;
    if (const Status opened = gui_open_rom(file->native()); !opened) {
        media_report(opened);
        return 1;
    }
    // A disc can't be played over the network, nor left running as if it were.
    if (!system_genesis_started() && !system_32x_started()) {
        rom_free();
        return 1;
    }

    gui_netplay_game_running = true;
    if (gui_main_window)
        gui_main_window->activateWindow();
    players = std::clamp(players, 1, netplay_max_players);
    set_up_ports(players);
    netplay_reset_exchange();
    video_restart_pacing();

    game_local_player = player >= 1 && player <= netplay_max_players ? player : 0;
    game_players = players;
    run_game();
    gui_netplay_game_running = false;
    netplay_entry.kailleraEndGame();
    return 0;
}

bool netplay_run_pass(bool run_frames) {
    if (!video_emulation_active || video_paused) {
        video_present_frame();
        host().clock.sleep(paused_sleep_ms);
        return false;
    }
    if (!run_frames)
        return true;
    const u32 frame_before = video_frame_count;
    netplay_run_frames(game_local_player, game_players);
    // The client has ended the game: the other player has left, or can't be heard.
    if (netplay_exchange_state == -1) {
        rom_free();
        osd_show_message("Netplay game ended");
    }
    return video_frame_count != frame_before;
}

void gui_bind_netplay() {
    netplay_bind(host_executable_directory());
}

} // namespace kesh
