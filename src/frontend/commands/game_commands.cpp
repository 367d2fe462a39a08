// Opening and closing games, the Sega CD's tray, and leaving Kesh.
#include "frontend/commands/command_table.h"
#include "frontend/main_loop.h"
#include "frontend/netplay/netplay.h"
#include "frontend/open_file.h"
#include "frontend/screen_mode.h"
#include "frontend/script/script_windows.h"
#include "frontend/tools/ram_tools.h"
#include "machine/system.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_output.h"
#include "segacd/cdd.h"
#include "segacd/disc/real_drive.h"
#include "tools/ram_watch/files.h"

namespace kesh {

namespace {

Status open_recent_rom(int index) {
    return rom_recent_list[index].empty() ? Status() : gui_open_rom(rom_recent_list[index]);
}

void gui_close() {
    if (!ramwatch_ask_save())
        return;
    sound_clear_buffer();
    gui_close_script_windows();
    movie_close();
    if (!gui_refuse_during_netplay())
        gui_running = false;
}

// Without a drive there is nothing to boot, and the game that runs goes on.
Status boot_from_drive() {
    movie_close();
    if (real_drive_names().empty())
        return Error{"No CD drive was found."};
    if (gui_refuse_during_netplay())
        return {};
    gui_close_ram_tools();
    Status started = rom_boot_cd();
    if (started)
        gui_reopen_ram_tools();
    return started;
}

void close_game() {
    if (gui_netplay_game_running)
        gui_leave_full_screen();
    rom_free();
}

// A movie can't hold the change of a disc, so that ends it.
void gui_toggle_cd_tray() {
    movie_close();
    if (system_segacd_started())
        cdd_toggle_tray();
    game_reset_counters();
}

void start_netplay() {
    gui_leave_full_screen();
    if (gym_playing)
        gym_stop_playing();
    netplay_start();
}

} // namespace

Commands game_commands() {
    using enum CommandId;
    return {
        {open_rom, rom_open_dialog}, {{recent_rom_first, recent_rom_last}, open_recent_rom},
        {boot_cd, boot_from_drive},  {toggle_cd_tray, gui_toggle_cd_tray, leaves_full_screen},
        {close_rom, close_game},     {netplay, start_netplay},
        {quit, gui_close},
    };
}

} // namespace kesh
