/*
 * Finds out what kind of file it was given and hands it to the part of the program that opens that
 * kind. A file named by the user is first obtained, possibly out of an archive, then typed by its
 * contents, its extension and its size in that order, and opened before the temporary copy is
 * released. ROMs also come from the Open ROM dialog, whose filter can force the machine. Both ways
 * of opening a ROM end in open_game, which keeps the sound and the RAM tools in step with the
 * load.
 */
#include "frontend/open_file.h"

#include <algorithm>
#include <array>

#include "base/path.h"
#include "base/text.h"
#include "frontend/config/config.h"
#include "frontend/open_movie.h"
#include "frontend/screen_mode.h"
#include "frontend/script/script_windows.h"
#include "frontend/tools/ram_tools.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/backup_ram.h"
#include "media/battery.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/state.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "tools/ram_watch/files.h"

namespace kesh {

namespace {

constexpr std::string_view drop_category = "drop";
constexpr auto archive_extensions_drop =
    std::to_array<std::string_view>({"txt", "nfo", "htm", "html", "jpg", "jpeg", "png", "bmp",
                                     "gif", "mp3", "wav", "lnk", "exe", "bat", "luasav", "sav"});

// A file of no known kind is tried as a ROM if it has this many bytes.
constexpr std::size_t smallest_unnamed_rom = 1024;

// The bytes have to stand exactly at the offset from the start of the file.
struct Signature {
    std::size_t offset;
    std::string_view bytes;
    FileType type;
};

constexpr Signature signatures[] = {
    {1, "ST\x40\xE0", FileType::state},
    {0, "Kesh Movie", FileType::movie},
    {0, "\x1BLua", FileType::script},
};

constexpr std::pair<std::string_view, FileType> extensions[] = {
    {"wch", FileType::watch_list},  {"watch", FileType::watch_list}, {"cfg", FileType::config},
    {"config", FileType::config},   {"gym", FileType::gym},          {"lua", FileType::script},
    {"srm", FileType::battery_ram}, {"sram", FileType::battery_ram}, {"brm", FileType::backup_ram},
    {"bram", FileType::backup_ram}, {"kmv", FileType::movie},        {"km2", FileType::movie},
    {"cue", FileType::rom},         {"iso", FileType::rom},          {"raw", FileType::rom},
    {"smd", FileType::rom},         {"gen", FileType::rom},          {"32x", FileType::rom},
    {"bin", FileType::rom},
};

// "qst", or "qs" and the number of a slot. Only the "qs" may be in capitals.
bool is_state_extension(std::string_view extension) {
    // Only the first three characters count, so "qs3", "QS3" and "qs10" all pass. "QST" does not,
    // as the third character is compared as it is.
    return extension.size() >= 3 && text_lower(extension.substr(0, 2)) == "qs" &&
           std::string_view("t-0123456789").find(extension[2]) != std::string_view::npos;
}

// The directory is cut off first, so a dot in its name does not count. "a.b.smd" gives "smd", and
// a name without a dot gives nothing. The result is a view into the name, which has to outlive it.
std::string_view extension_of(std::string_view name) {
    const std::string_view file = path_file_name(name);
    const std::size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? "" : file.substr(dot + 1);
}

// A file that Kesh has no use for is ignored, as is a state or battery RAM without a game, and
// backup RAM without a Sega CD.
Status open_as(FileType type, const ObtainedFile& file, FileOpener opener) {
    const std::string& name = file.display_name;
    // A default Status means success, so an ignored file gives the caller no error to report.
    const Status ignored;
    // Movies, ROMs and scripts are opened by their display name. The other kinds get the path,
    // which may be that of a temporary copy that gui_open_file_by_type releases as soon as this
    // returns.
    switch (type) {
    case FileType::movie: return gui_play_movie(name);
    case FileType::rom: return gui_open_rom(name);
    case FileType::state: return rom_loaded ? state_load(file.path) : ignored;
    case FileType::battery_ram: return rom_loaded ? sram_load_from(file.path, name) : ignored;
    case FileType::backup_ram:
        return system_segacd_started() ? bram_load_from(file.path, name) : ignored;
    case FileType::script: return gui_open_script_window(name).status();
    case FileType::config: return config_load(file.path, name);
    case FileType::watch_list: {
        // A member of an archive is only a copy.
        const WatchLoad how = file.extracted ? WatchLoad::replace_from_copy : WatchLoad::replace;
        if (opener == FileOpener::command_line)
            return ramwatch_load_unattended(file.path, how);
        // It says for itself what is wrong.
        ramwatch_load(file.path, how);
        return {};
    }
    case FileType::gym:
        // A GYM dump in progress is ended before a GYM file starts to play.
        if (gym_dumping)
            gym_stop_dump();
        // The player says for itself what is wrong.
        return gym_start_playing(file.path) ? Status() : Error{};
    default: return ignored;
    }
}

// The types bin and smd with the prefix "*." give "*.bin *.smd".
std::string joined(std::span<const std::string_view> types, std::string_view prefix) {
    std::string patterns;
    for (const std::string_view type : types)
        patterns.append(patterns.empty() ? "" : " ").append(prefix).append(type);
    return patterns;
}

std::vector<FileFilter> rom_filters() {
    const auto patterns = [](std::string_view types, std::string_view prefix = "*.") {
        return joined(text_split(types, ' '), prefix);
    };
    const std::string archive_list = archive_filter_extensions();
    // The pieces are views into archive_list, which therefore has to stay a named variable. Its
    // first character is dropped before the split, so the list must not be empty.
    const std::vector<std::string_view> archives =
        text_split(std::string_view(archive_list).substr(1), ';');
    const std::string packed = " " + joined(archives, "");
    const std::string plain = "bin smd gen 32x cue iso raw";
    // The order matters: machine_of_filter knows these rows by their number, counted from 1. In
    // the "Tagged" row, "[[]" is the pattern for a literal opening bracket.
    return {
        {"Sega CD / 32X / Genesis files", patterns(plain) + packed},
        {"Genesis roms", patterns("smd bin gen") + packed},
        {"32X roms", "*.32x " + patterns("bin gen smd", "*32x*.") + " " + joined(archives, "*32x")},
        {"Sega CD images", patterns("cue iso bin raw") + packed},
        {"Compressed only", joined(archives, "")},
        {"Uncompressed only", patterns(plain)},
        {"Tagged with [!]", patterns(plain + " zip rar 7z", "*[[]!]*.")},
        {"All Files", "*"},
    };
}

// Choosing a machine's own filter says what the file is.
std::optional<SystemMode> machine_of_filter(int filter) {
    switch (filter) {
    case 2: return SystemMode::genesis;
    case 3: return SystemMode::sega32x;
    case 4: return SystemMode::segacd;
    default: return std::nullopt;
    }
}

// The RAM tools are closed before the load and come back only if it succeeds. After a failed load
// they stay closed.
Status open_game(std::string_view name, std::optional<SystemMode> forced) {
    sound_clear_buffer();
    gui_close_ram_tools();
    Status opened = rom_load(name, forced);
    if (opened)
        gui_reopen_ram_tools();
    return opened;
}

} // namespace

FileType gui_file_type_of(std::string_view extension, const Path& path) {
    // A file that can't be read counts as empty here. It matches no signature, but its extension
    // can still give it a type.
    const Result<Bytes> read = file_read(path, smallest_unnamed_rom);
    const std::string_view start = read ? bytes_as_text(*read) : "";
    // Contents win over the name: a file called x.smd that starts with a movie's signature is a
    // movie.
    for (const Signature& signature : signatures) {
        // The size is tested first because substr throws when the offset lies beyond the end.
        if (start.size() > signature.offset &&
            start.substr(signature.offset).starts_with(signature.bytes))
            return signature.type;
    }
    const std::string lower = text_lower(extension);
    for (const auto& [known, type] : extensions) {
        if (lower == known)
            return type;
    }
    // This gets the extension as written, not the lowered one, which would let "QST" through.
    if (is_state_extension(extension))
        return FileType::state;
    return start.size() < smallest_unnamed_rom ? FileType::unknown : FileType::rom;
}

Status gui_open_file_by_type(std::string_view name, FileOpener opener) {
    const Result<ObtainedFile> file =
        archive_obtain_file(drop_category, program_file_name(name), archive_extensions_drop);
    if (!file)
        return file.error();
    // The extension comes from the display name, not from the path of the obtained file. It is a
    // view into that name, so the file has to live until open_as returns.
    const std::string_view extension = extension_of(member_file_name(file->display_name));
    Status opened = open_as(gui_file_type_of(extension, file->path), *file, opener);
    // This has to follow open_as, which may still read from the temporary copy.
    tempfile_release_purpose(drop_category);
    return opened;
}

// The first directory that has the file wins. The list must not be empty, because its first entry
// also serves when the file is found nowhere.
std::string gui_find_relative_file(std::string_view name,
                                   std::span<const std::string> directories) {
    if (name.starts_with('/'))
        return std::string(name);
    while (name.starts_with("./") || name.starts_with(".\\"))
        name.remove_prefix(2);
    const auto in = [&](const std::string& directory) {
        // Appending an empty path adds the trailing separator, so "/roms" and "a.smd" give
        // "/roms/a.smd".
        return program_file_name((program_path(directory) / "").string().append(name));
    };
    for (const std::string& directory : directories) {
        // The name may go on into an archive. Only the part that names the outer file is looked
        // for on the disk.
        if (std::string found = in(directory);
            file_exists(found.substr(0, archive_outer_size(found))))
            return found;
    }
    return in(directories.front());
}

std::string gui_find_rom_relative_file(std::string_view directory, std::string_view name) {
    return gui_find_relative_file(name,
                                  std::array{rom_directory, std::string(), std::string(directory)});
}

Status gui_open_rom(std::string_view name) {
    return open_game(gui_find_rom_relative_file({}, name), std::nullopt);
}

// Full screen is left before the dialog opens. The dialog gets the address of the filter's index,
// so the choice is also there for the next time.
Status rom_open_dialog() {
    gui_leave_full_screen();
    const std::optional<Path> file =
        host().dialogs.ask_open_file({.title = "Open ROM",
                                      .directory = program_path(rom_directory),
                                      .name = {},
                                      .filters = rom_filters(),
                                      .extension = "smd",
                                      .filter_number = &rom_open_filter_index});
    // A cancelled dialog returns an error without details, and the running game is left alone.
    if (!file)
        return Error{};
    return open_game(file->native(), machine_of_filter(rom_open_filter_index));
}

} // namespace kesh
