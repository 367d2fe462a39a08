// Memories that a battery keeps from one run to the next, each in a file named after the game.
#pragma once

#include <optional>
#include <string>

#include "base/file.h"

namespace kesh {

// The file of one such memory. It is only ever replaced by contents that descend from it. Loading
// and saving announce themselves on the picture, and tell the user when they fail.
class BatteryFile {
public:
    BatteryFile(const char* label, const std::string& directory_setting, const char* suffix)
        : label_(label), directory_(directory_setting), suffix_(suffix) {}

    // What the file doesn't cover stays as it is.
    void load(std::span<u8> memory);
    void save(ByteView memory);

    // The memory no longer holds what the player saved.
    void disown() { origin_.reset(); }

    // Reads a file that the user has picked, and announces it as `name`.
    Status load_from(const Path& path, std::string_view name, std::span<u8> memory) const;

private:
    const char* label_;
    const std::string& directory_;
    const char* suffix_;
    std::optional<Path> origin_;
};

// Fills the cartridge's battery RAM from the game's ".srm" file, or with zeros when there is none.
void sram_load();

// Writes up to the last byte that isn't 0, rounded up to a power of two. With none, writes nothing.
void sram_save();

// Until the next `sram_load`, the battery RAM never replaces the player's file.
void sram_disown();

// Reads a file that the user has picked, and announces it as `name`.
Status sram_load_from(const Path& path, std::string_view name);

} // namespace kesh
