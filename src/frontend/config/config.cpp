/*
 * Carries settings between a configuration file and the program's variables by walking the table
 * from config_sections(). Reading hands each setting its stored text and number, then applies what
 * depends on the finished values: the menu bar, the boot ROM, the sound output, the window's
 * position and the video mode. Writing starts from the file as it is on disk, sets or removes the
 * chosen keys and replaces the file. Both directions look at splice_frame, which is 0 when no
 * splice is waiting.
 */
#include "frontend/config/config.h"

#include "base/ini.h"
#include "base/text.h"
#include "frontend/config/setting.h"
#include "frontend/main_window.h"
#include "frontend/menus/menus.h"
#include "frontend/screen_mode.h"
#include "host/host.h"
#include "machine/country.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/movie/splice.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_output.h"
#include "platform/input/hotkey_settings.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

constexpr const char* file_name = "Kesh.cfg";

// A file that isn't there yet is empty.
Result<Ini> read_existing(const Path& path) {
    // Only a missing file counts as empty. One that exists but can't be read gives an error, which
    // stops update() before it replaces the file with one that has lost its other contents.
    if (!file_exists(path))
        return Ini();
    const Result<std::string> text = file_read_text(path);
    if (!text)
        return text.error();
    return Ini(*text);
}

void read_settings(const Ini& file) {
    for (const auto& [section, settings] : config_sections()) {
        // Forgetting a splice that is under way would lose the input that it has put aside.
        if (section == config_splice_section && splice_frame != 0)
            continue;
        // Settings whose key is missing are called as well, since it is their read routine that
        // puts in the default.
        for (const Setting& setting : settings)
            setting.read({file.get(section, setting.key), file.get_int(section, setting.key)});
    }
    // The preferred countries are read one at a time without a range, so they can be checked as a
    // group only now.
    system_validate_country_order();
    input_read_hotkeys(file);
}

void config_read(const Ini& file) {
    // This comes before the settings because the "Language" number is checked against the size of
    // the language list.
    menu_load_languages();
    read_settings(file);
    main_window().translate_menu_bar();
    if (!system_mode && !gym_playing)
        game_load_boot_rom();
    sound_reopen();
    main_window().move_to_stored_position();
    gui_set_video_mode(video_full_screen);
}

void write_setting(Ini& file, std::string_view section, const Setting& setting) {
    if (!setting.write)
        return;
    if (const std::optional<std::string> value = setting.write())
        file.set(section, setting.key, *value);
    else
        file.remove(section, setting.key);
}

// An empty section or key stands for all.
Status update(const Path& path, std::string_view only_section, std::string_view only_key) {
    Result<Ini> file = read_existing(path);
    if (!file)
        return file.error();
    for (const auto& [section, settings] : config_sections()) {
        for (const Setting& setting : settings) {
            if ((only_section.empty() || section == only_section) &&
                (only_key.empty() || setting.key == only_key))
                write_setting(*file, section, setting);
        }
    }
    // A session that ends empties its keys at once; only a whole file leaves "TempFile" out.
    if (only_section == config_splice_section && only_key.empty() && splice_frame == 0)
        file->set(config_splice_section, "TempFile", "");
    // The hotkeys aren't in config_sections(), so they are written separately, and only with the
    // whole file.
    if (only_section.empty())
        input_write_hotkeys(*file);
    return file_replace(path, file->text());
}

FileRequest file_request(std::string title) {
    return {.title = std::move(title),
            .directory = gui_program_dir,
            .name = file_name,
            .filters = {{"Config Files", "*.cfg"}, {"All Files", "*"}},
            .extension = "cfg"};
}

} // namespace

Path config_path() {
    return program_path(file_name);
}

Status config_read_at_start() {
    // After an error the settings are still applied, from an empty Ini, and the error is returned
    // afterwards.
    const Result<Ini> file = read_existing(config_path());
    config_read(file ? *file : Ini());
    return file ? Status() : file.error();
}

Status config_load(const Path& path, std::string_view name) {
    // Unlike at the start, a missing file is an error here, and it returns before any setting has
    // changed.
    const Result<std::string> text = file_read_text(path);
    if (!text)
        return text.error();
    // Noted before the read, which may itself set splice_frame: recovery is offered for a splice
    // that came from the file, not for one already under way.
    const bool splicing = splice_frame != 0;
    config_read(Ini(*text));
    osd_show_message("config loaded from " + text_printable(name));
    if (!splicing)
        gui_offer_splice_recovery();
    return {};
}

void gui_offer_splice_recovery() {
    if (splice_frame == 0)
        return;
    gui_leave_full_screen();
    splice_recover();
}

Status config_write(const Path& path) {
    return update(path, {}, {});
}

Status config_write_section(std::string_view section, std::string_view key) {
    return update(config_path(), section, key);
}

Status config_load_dialog() {
    const std::optional<Path> path = host().dialogs.ask_open_file(file_request("Load Config"));
    return path ? config_load(*path, path->native()) : Status();
}

Status config_save_as_dialog() {
    const std::optional<Path> path = host().dialogs.ask_save_file(file_request("Save Config As"));
    // Cancelling the dialog counts as success and shows no message.
    if (!path)
        return {};
    Status written = config_write(*path);
    if (written)
        osd_show_message("config saved in " + text_printable(path->native()));
    return written;
}

} // namespace kesh
