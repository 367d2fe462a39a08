// The plain Genesis as a GameSystem.
#include "machine/cartridge.h"
#include "media/battery.h"
#include "media/game.h"
#include "media/game_system.h"

namespace kesh {

namespace {

std::string title() {
    return (system_region() == region_usa ? "Genesis : " : "Megadrive : ") +
           rom_loaded->overseas_name;
}

Status start(const Path& file, RomImageType type) {
    return game_start_cartridge(file, type, system_start_genesis);
}

} // namespace

const GameSystem game_system_genesis{
    .mode = SystemMode::genesis,
    .reset_key = "Genesis reseted",
    .reset_text = "Genesis reset",
    .title = title,
    .start = start,
};

Status game_start_cartridge(const Path& file, RomImageType type,
                            const std::function<void(BatteryRam)>& power_on) {
    // True for the SMD type of either machine, since the 32X starts through here too.
    const Result<Bytes> image =
        rom_read_file(file, type == RomImageType::genesis_smd || type == RomImageType::sega32x_smd);
    // A failed read returns before the cartridge is changed or the machine powered on.
    if (!image)
        return image.error();

    rom_insert(*image);
    // In netplay the machine runs without battery RAM, so the saved contents aren't loaded either;
    // otherwise they are loaded once it is on.
    power_on(gui_netplay_active ? BatteryRam::absent : BatteryRam::present);
    if (!gui_netplay_active)
        sram_load();
    // A region that is fixed needs no announcement.
    if (!system_fixed_region())
        game_announce_country();
    return {};
}

} // namespace kesh
