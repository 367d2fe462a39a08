// The Sega CD as a GameSystem: a disc in the drive, and a BIOS for the console's region.
#include "base/language.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "media/backup_ram.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/game_system.h"
#include "media/media_hooks.h"
#include "media/report.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"
#include "segacd/segacd_hooks.h"
#include "segacd/state_segacd.h"
#include "segacd/system_segacd.h"

namespace kesh {

namespace {

constexpr std::size_t header_name_offset = 0x20;
constexpr std::size_t header_name_size = 48;

// A Japanese console at 50 Hz keeps the Japanese BIOS through every reset, as its start chose it: a
// reset that took the European one would put another console's program in its place, and could not
// reset at all where only the Japanese BIOS is set up.
const std::string& bios_setting(Region region) {
    if (region.pal && region.overseas)
        return bios_segacd_europe;
    return region.overseas ? bios_segacd_usa : bios_segacd_japan;
}

Result<Bytes> read_bios(Region region) {
    return rom_load_bios(bios_setting(region));
}

std::string header_name() {
    const auto name = std::span(cdimage_header).subspan(header_name_offset, header_name_size);
    return {name.begin(), name.end()};
}

std::string title() {
    return (system_region() == region_usa ? "SegaCD : " : "MegaCD : ") + rom_game_name;
}

void show_warnings(const DiscWarnings& warnings) {
    for (const DiscWarning& warning : warnings)
        host().dialogs.tell(warning.text, warning.caption, MessageIcon::warning);
}

void release_disc(KeepTracks keep = KeepTracks::no) {
    if (cdimage_source == DiscSource::real_drive)
        real_drive_release();
    cdimage_close(keep);
}

// An empty path is the computer's drive.
Result<DiscWarnings> open_disc(const Path& file) {
    if (!file.empty())
        return cdimage_open(file);
    if (Status opened = cdimage_open_real_drive(); !opened)
        return opened.error();
    return DiscWarnings{};
}

// A disc that can't be read is no game: nothing starts, and the error says why.
Status start(const Path& file, RomImageType) {
    host().display.set_title("Kesh - Sega CD : initializing, please wait ...");
    const Result<DiscWarnings> disc = open_disc(file);
    if (!disc)
        return disc.error();
    if (!cdimage_disc_present) {
        release_disc();
        return Error{"There is no disc to start."};
    }

    const std::optional<Region> fixed = system_fixed_region();
    const Result<Bytes> bios = read_bios(fixed.value_or(segacd_disc_region()));
    if (!bios) {
        release_disc();
        return Error{.message = "Your BIOS files aren't correctly configured, do it with "
                                "'Option -> Directories/Files...' menu.",
                     .warning = true};
    }
    show_warnings(*disc);

    rom_set_name_from_header(header_name());
    system_start_segacd(*bios);
    bram_load();
    if (!fixed)
        game_announce_country();
    return {};
}

// The BIOS is read anew, of the region that runs. Without it the machine runs on as it was.
Status reset() {
    const Result<Bytes> bios = read_bios(system_region());
    if (!bios)
        return Error{.message =
                         "Some bios files are missing !\nConfigure them in the option menu.\n",
                     .warning = true};
    system_reset_segacd(*bios);
    return {};
}

// A movie that restarts the disc finds its tracks as they were, and those decoded already.
void close(GameClose how) {
    bram_save();
    release_disc(how == GameClose::to_restart ? KeepTracks::yes : KeepTracks::no);
}

// The tray closes on the disc that the user picks, or on the one in the computer's drive.
bool change_disc() {
    std::optional<Path> file;
    if (cdimage_source != DiscSource::real_drive) {
        file = host().dialogs.ask_open_file(
            {.title = "Load SegaCD image file",
             .directory = program_path(rom_directory),
             .name = {},
             .filters = {{"SegaCD image file", "*.cue *.iso *.bin *.raw"}},
             .extension = "cue"});
        if (!file)
            return false;
    }
    bram_save();
    host().display.set_title("Kesh - Sega CD : re-initializing, please wait ...");
    const Result<DiscWarnings> disc = open_disc(file.value_or(Path()));
    if (disc) {
        show_warnings(*disc);
        rom_set_name_from_header(header_name());
    }
    game_show_title();
    bram_load();
    return media_report(disc ? Status() : Status(disc.error())) && cdimage_disc_present;
}

void disown_saves(bool clear) {
    bram_disown();
    if (clear)
        bram_clear();
}

void capture_movie_options(MovieOptions& options) {
    if (!system_segacd_started())
        return;
    options.tracks_played = cdd_tracks_used;
}

// The movie's cartridge is plugged as it was, and the tracks that it plays are decoded ahead.
void apply_movie_options(const MovieOptions& options) {
    if (!system_segacd_started())
        return;
    if (options.ram_cart_size)
        segacd_ram_cart_size = *options.ram_cart_size;
    cdd_tracks_used = options.tracks_played;
    cdda_prefetch(cdd_tracks_used);
}

} // namespace

void game_segacd_install_hooks() {
    segacd_hooks.change_disc = change_disc;
    segacd_hooks.disc_failed = [](std::string_view text) { media_hooks.show_message(text); };
}

const GameSystem game_system_segacd{
    .mode = SystemMode::segacd,
    .reset_key = "SegaCD reseted",
    .reset_text = "SegaCD reset",
    .title = title,
    .start = start,
    .reset = reset,
    .close = close,
    .disown_saves = disown_saves,
    .state_block = {.size = state_segacd_size,
                    .save = state_save_segacd,
                    .check = state_check_segacd,
                    .load = state_load_segacd},
    .capture_movie_options = capture_movie_options,
    .apply_movie_options = apply_movie_options,
};

} // namespace kesh
