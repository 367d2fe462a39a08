// The 32X as a GameSystem.
#include "32x/state_32x.h"
#include "32x/sys32x.h"
#include "32x/system_32x.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "media/directories.h"
#include "media/game_system.h"

namespace kesh {

namespace {

// `setting` is a reference, so the table follows a path that is changed while the program runs.
// `contents` says which member of Sys32xBios the file fills.
struct BiosFile {
    const char* description;
    const std::string& setting;
    std::size_t size;
    Bytes Sys32xBios::*contents;
};

// The sizes come from the machine's own BIOS arrays and so follow them.
constexpr std::array<BiosFile, 3> bios_files = {{
    {"Genesis 32X", bios_32x_m68k, m68k_32x_bios.size(), &Sys32xBios::m68k},
    {"Master SH2", bios_32x_master, sh2_master_bios.size(), &Sys32xBios::master},
    {"Slave SH2", bios_32x_slave, sh2_slave_bios.size(), &Sys32xBios::slave},
}};

Result<Sys32xBios> read_bios() {
    Sys32xBios bios;
    // Stops at the first file that can't be read and names it in the error, whatever the cause
    // was.
    for (const BiosFile& file : bios_files) {
        Result<Bytes> contents = file_read(program_path(file.setting), file.size);
        if (!contents) {
            return Error{text_format("Your 32X bios files aren't correctly configured :\n"
                                     "%s bios not found.\n"
                                     "Go to menu 'Option -> Bios/Misc Files' to set up them",
                                     file.description)};
        }
        bios.*file.contents = std::move(*contents);
    }
    return bios;
}

// Reads the name through `rom_loaded` unchecked, so a cartridge must be loaded.
std::string title() {
    return (system_pal ? "32X (PAL) : " : "32X (NTSC) : ") + rom_loaded->overseas_name;
}

Status start(const Path& file, RomImageType type) {
    // Comes first, so that an unreadable BIOS ends the start before the cartridge is touched.
    const Result<Sys32xBios> bios = read_bios();
    if (!bios)
        return bios.error();
    // The lambda holds `bios` by reference and must not be called once this routine has returned.
    return game_start_cartridge(file, type,
                                [&](BatteryRam battery) { system_start_32x(*bios, battery); });
}

} // namespace

// Members that are not named here keep what GameSystem gives them by default.
const GameSystem game_system_32x{
    .mode = SystemMode::sega32x,
    .reset_key = "32X reseted",
    .reset_text = "32X reset",
    .title = title,
    .start = start,
    .state_block = {.size = state_32x_size,
                    .save = state_save_32x,
                    .check = state_check_32x,
                    .load = state_load_32x},
};

} // namespace kesh
