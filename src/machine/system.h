// Starting, resetting and redrawing the machine. An add-on describes how its machine differs from
// the plain Genesis in a SystemProfile, and these routines do the rest.
#pragma once

#include <optional>

#include "machine/bus_main.h"
#include "machine/country.h"

namespace kesh {

enum class SystemMode { genesis, sega32x, segacd };

// Copy system_genesis_profile and replace what differs.
struct SystemProfile {
    SystemMode mode;
    const BusMainTableSet* pages;
    u32 busreq_busy_cycles; // how long the Z80 takes to give up its bus

    void (*frame)();
    void (*frame_fast)();

    // Fills the main 68000's fetch regions, just before its reset reads the vectors.
    void (*map_fetch_regions)();

    // In every start and hard reset, once the 68000, its pages, the Z80 and the VDP are reset.
    void (*reset_add_on)();

    // The automatic choice of country.
    Region (*detect_region)();

    // Sets the add-on's timing from system_pal: after reset_add_on, and when the region changes.
    void (*apply_region)();

    // The VDP's current line, drawn and undrawn, and the conversion of the finished picture.
    void (*render_line)();
    void (*skip_line)();
    void (*convert_frame)();

    // The checksum in rom_image was rewritten.
    void (*checksum_fixed)(u16 checksum);
};

extern const SystemProfile system_genesis_profile;

// That of the machine which was started last.
extern SystemProfile system_profile;

// The machine that runs a game; none on the idle screen.
inline std::optional<SystemMode> system_mode;

inline bool system_genesis_started() {
    return system_mode == SystemMode::genesis;
}

inline bool system_32x_started() {
    return system_mode == SystemMode::sega32x;
}

inline bool system_segacd_started() {
    return system_mode == SystemMode::segacd;
}

// Sega CD registers that a start clears and that states keep in their Genesis block.
inline u32 segacd_prg_bank = 0;
inline u32 segacd_sub_bus_state = 0;

// Once, before anything else of this layer.
void machine_init();

// Powers on with the image that rom_insert placed. The outcome doesn't depend on what ran before,
// but the frame and lag counters are the caller's to clear. Netplay runs without battery RAM.
enum class BatteryRam { present, absent };
void system_start(const SystemProfile& profile, BatteryRam battery = BatteryRam::present);
void system_start_genesis(BatteryRam battery = BatteryRam::present);

// The hard reset of whichever machine runs. Image, region and battery RAM stay.
void system_reset();

// No game runs any more: clears system_mode, rom_loaded and the frame routines.
void system_stop();

// Sets up a Japanese Genesis around the first 2048 bytes of a boot ROM file, or zeros, for the idle
// screen to run with system_emulate_genesis_frame. That is no game: it does system_stop first.
void system_load_boot_rom(ByteView file);

// Stores the setting and applies it at once, to a running game too.
void system_set_country(int country);

// Makes the console one of that region, with the timing and the sound clocks that follow from it.
void system_set_region(Region region);

// Brings the screen up to date with the VDP. Nothing that a game or a state can see changes.
void system_redraw_screen();

} // namespace kesh
