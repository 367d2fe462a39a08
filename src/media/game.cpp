/*
 * Takes a game from a name to a running machine and back. Loading obtains the file, closes what is
 * running and lets start_machine pick the GameSystem by the forced or the detected mode. Closing
 * ends the scripts, the movie and the AVI before the machine, while a restart goes straight to the
 * machine. `system_mode` tells which system is running, if any, and `running_name` is what a
 * restart opens again.
 */
#include "media/game.h"

#include <algorithm>

#include <zlib.h>

#include "base/language.h"
#include "base/path.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/sram.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/battery.h"
#include "media/capture/avi.h"
#include "media/directories.h"
#include "media/game_system.h"
#include "media/media_hooks.h"
#include "media/movie/open_movie.h"
#include "media/recent_list.h"
#include "media/report.h"

namespace kesh {

namespace {

constexpr std::array systems{&game_system_genesis, &game_system_32x, &game_system_segacd};

constexpr std::size_t boot_rom_size = 2048;
constexpr std::size_t header_name_size = 48;

// The name that leads to the running game's file without a question.
std::string running_name;

// An empty mode equals no system's mode, so the result is null when no game runs.
const GameSystem* find_system(std::optional<SystemMode> mode) {
    const auto found = std::ranges::find(systems, mode, &GameSystem::mode);
    return found == systems.end() ? nullptr : *found;
}

SystemMode mode_for(RomImageType type) {
    switch (type) {
    case RomImageType::sega32x:
    case RomImageType::sega32x_smd: return SystemMode::sega32x;
    case RomImageType::segacd_iso:
    case RomImageType::segacd_bin: return SystemMode::segacd;
    default: return SystemMode::genesis;
    }
}

// Needs a running game, as the result of game_system() is used unchecked. The battery RAM is saved
// before it is disowned, and system_stop comes last, so the hooks run before the machine is
// stopped.
void stop_machine(GameClose how = GameClose::for_good) {
    game_system()->close(how);
    sram_save();
    sram_disown();
    media_hooks.game_closing();
    media_hooks.machine_stopping();
    system_stop();
}

Status start_machine(const ObtainedFile& file, std::optional<SystemMode> forced, bool keep_pause) {
    const RomImageType type = rom_detect_format(file.path.native());
    // `forced` changes the machine but not `type`: the system is still started with the detected
    // one.
    const SystemMode mode = forced.value_or(mode_for(type));
    const GameSystem* system = find_system(mode);

    rom_set_name_from_path(file.display_name);
    Status started = system ? system->start(file.path, type)
                            : Error{text_format("No machine can run \"%s\".",
                                                text_printable(file.display_name).c_str())};
    // A disc is read while it runs.
    tempfile_release_purpose("rom", started && mode == SystemMode::segacd ? file.path : Path());
    game_show_title();

    if (started) {
        // Empty for the CD drive, which has no path; game_restart goes by that.
        running_name = file.path.empty() ? std::string() : file.display_name;
        media_hooks.machine_started(keep_pause);
        media_hooks.game_opened();
    } else {
        system_stop();
        media_hooks.game_closed();
    }
    return started;
}

void close_game() {
    // Scripts stop first, before the movie and the machine they may be using.
    if (system_mode)
        media_hooks.scripts_stop();
    movie_close();
    // Not in stop_machine: a dump goes on when a movie restarts the game.
    avi_stop();
    // A script's last words may have closed the game themselves.
    if (system_mode) {
        stop_machine();
        media_hooks.game_closed();
    }
    game_reset_counters();
}

void rom_set_directory(std::string_view name) {
    // For "roms/pack.zip|game.bin" only the part before the '|' counts, which gives the directory
    // of pack.zip.
    rom_directory = path_directory(name.substr(0, archive_outer_size(name, program_path)));
}

} // namespace

std::span<const GameSystem* const> game_systems() {
    return systems;
}

const GameSystem* game_system() {
    return find_system(system_mode);
}

Status rom_load(std::string_view name, std::optional<SystemMode> forced) {
    // The recent list and the ROM directory keep the name as it is given.
    const Result<ObtainedFile> file =
        archive_obtain_file("rom", name, archive_extensions_rom, program_path);
    if (!file)
        return file.error();

    // From here on the old game is closed, even if the new one then fails to start. The recent
    // list and the ROM directory take the new name in that case too.
    close_game();
    recent_list_add(rom_recent_list, file->display_name);
    rom_set_directory(file->display_name);
    Status started = start_machine(*file, forced, false);
    if (started)
        media_hooks.scripts_restart();
    return started;
}

Status rom_boot_cd() {
    close_game();
    // The empty path marks the drive, so the mode has to be forced: there is no file to detect it
    // from.
    Status started = start_machine(ObtainedFile{.display_name = "CD drive", .path = {}},
                                   SystemMode::segacd, false);
    if (started)
        media_hooks.scripts_restart();
    return started;
}

Status game_restart() {
    // The drive holds the same disc still.
    Result<ObtainedFile> file =
        running_name.empty() && system_segacd_started()
            ? Result<ObtainedFile>(ObtainedFile{.display_name = {}, .path = {}})
            : archive_obtain_file("rom", running_name, archive_extensions_rom, program_path);
    if (!file)
        return file.error();

    // Read before the machine stops and then passed on as the forced mode, so a game that was
    // opened under another mode than the detected one gets the same machine again.
    const std::optional<SystemMode> mode = system_mode;
    stop_machine(GameClose::to_restart);
    game_reset_counters();
    return start_machine(*file, mode, true);
}

// Only for a running game, as game_system() is not checked. `clear` also wipes the battery RAM in
// memory, after the disowning.
void game_disown_saves(bool clear) {
    sram_disown();
    if (clear)
        sram_buffer.fill(0);
    game_system()->disown_saves(clear);
}

void rom_free() {
    gui_netplay_game_running = false;
    close_game();
    tempfile_release_purpose("rom");
    game_show_title();
}

void game_reset() {
    const GameSystem* system = game_system();
    // Scripts hear of a reset even when there is no game to reset.
    if (!system)
        return media_hooks.run_started();
    movie_before_reset();
    // A reset that fails leaves the counters alone, shows no reset message and does not call
    // run_started.
    if (!media_report(system->reset()))
        return;
    game_reset_counters();
    media_hooks.show_message(gui_translate(system->reset_key, system->reset_text));
    media_hooks.run_started();
}

void game_reset_counters() {
    video_frame_count = 0;
    video_lag_count = 0;
    video_lag_count_total = 0;
    media_hooks.counters_reset();
}

void game_show_title() {
    std::string title = "Kesh - " + (system_mode ? game_system()->title() : "Idle");
    // Cuts the title at the first NUL. With none, find gives npos and the size stays as it is.
    title.resize(std::min(title.size(), title.find('\0')));
    const auto both_blank = [](char a, char b) { return a == ' ' && b == ' '; };
    // Runs of blanks shrink to one: "SONIC   2" becomes "SONIC 2". The erase drops what unique
    // leaves behind the new end.
    title.erase(std::unique(title.begin(), title.end(), both_blank), title.end());
    host().display.set_title(title);
}

void game_announce_country() {
    media_hooks.show_message(system_region_text());
}

void game_load_boot_rom() {
    // A file that can't be read is passed on as an empty view, not as an error.
    const Result<Bytes> file = file_read(program_path(bios_genesis), boot_rom_size);
    system_load_boot_rom(file ? ByteView(*file) : ByteView());
}

void rom_set_name_from_path(std::string_view name) {
    const std::string_view file = member_file_name(name);
    // Cuts at the first dot, not the last: "a.zip|Sonic v1.0.bin" gives "Sonic v1". A name without
    // a dot stays whole.
    rom_game_name = std::string(file.substr(0, file.find('.')));
}

void rom_set_name_from_header(std::string_view header_name) {
    std::string name(header_name.substr(0, header_name_size));
    // Only ASCII letters and digits stay, so no separator gets from a header into a file name.
    // "SONIC & TAILS" becomes "SONIC   TAILS", with its inner blanks kept.
    const auto unfit = [](char c) {
        return !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
    };
    std::ranges::replace_if(name, unfit, ' ');
    // For a name of nothing but blanks, npos + 1 is 0 and all of it is erased, which leads to "no
    // name" below.
    name.erase(name.find_last_not_of(' ') + 1);
    rom_game_name = name.empty() ? "no name" : name;
}

u32 rom_crc32() {
    const Bytes image = rom_file_image();
    // 0 is the value that a new CRC-32 starts from.
    return crc32_z(0, image.data(), image.size());
}

} // namespace kesh
