/*
 * Gives each game of the table its functions for starting, reading RAM, saving, loading and
 * opening from a file. The start functions hand fixtures directly to the machine, while the open
 * functions go through rom_load, after setting the BIOS paths where a system needs them. The RAM
 * of the 32X and Sega CD games is that of the Genesis with their own memories appended. A fixture
 * or state that is refused throws, so that it does not pass for a difference between two runs.
 */
#include <stdexcept>

#include "32x/sys32x.h"
#include "32x/vdp32x.h"
#include "cpu/m68k/m68k.h"
#include "determinism/determinism.h"
#include "machine/bus_z80.h"
#include "machine/country.h"
#include "machine/genesis_state.h"
#include "machine/sram.h"
#include "media/backup_ram.h"
#include "media/directories.h"
#include "media/game.h"
#include "segacd/disc/disc.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"
#include "support/game_folder.h"
#include "support/sega32x.h"
#include "support/segacd.h"

namespace kesh::test {
namespace {

// The order matters when reading a failure, as the offset reported runs across all the blocks.
// With the 64 KB of work RAM first, 0x10010 is byte 0x10 of z80_ram.
Bytes joined(std::initializer_list<ByteView> memories) {
    Bytes all;
    for (const ByteView memory : memories)
        all.insert(all.end(), memory.begin(), memory.end());
    return all;
}

Bytes genesis_ram() {
    return joined({m68k_work_ram, z80_ram, sram_buffer});
}

void load_genesis(ByteView state) {
    // Checked first, so that a refused state throws before the machine is touched.
    if (const auto checked = state_check_genesis(state); !checked)
        throw std::runtime_error(checked.error().message);
    state_load_genesis(state);
}

void start_demo() {
    start_genesis(fixture("demo.bin"));
}

void start_probe() {
    start_genesis(fixture("probe.bin"));
}

void start_probe_in_europe() {
    // Needed only during the start, and put back on return.
    const Override country(system_country, 2);
    start_probe();
}

void open_demo() {
    require(rom_load(fixture_path("demo.bin").native()));
}

void open_probe() {
    require(rom_load(fixture_path("probe.bin").native()));
}

void open_probe_in_europe() {
    // Unlike the override above, this stays set after the call.
    system_country = 2;
    open_probe();
}

Bytes sega32x_ram() {
    // Views the buffers as raw bytes. The sizeof is right only while they are an array of fixed
    // size, not a vector.
    const ByteView frame_buffers(reinterpret_cast<const u8*>(vdp32x_frame_buffers.data()),
                                 sizeof vdp32x_frame_buffers);
    // The temporary from genesis_ram() lives until the end of this statement, by which time joined
    // has copied it.
    return joined({genesis_ram(), sh2_sdram, frame_buffers});
}

void start_32x_test() {
    start_32x(fixture("32x_test.bin"));
}

void open_32x_test() {
    bios_32x_m68k = fixture_path("32x_m68k.bin");
    bios_32x_master = fixture_path("32x_master.bin");
    bios_32x_slave = fixture_path("32x_slave.bin");
    require(rom_load(fixture_path("32x_test.bin").native()));
}

Bytes segacd_ram() {
    return joined({genesis_ram(), segacd_prg_ram, segacd_word_ram, segacd_word_ram_1m, pcm_wave_ram,
                   segacd_backup_ram});
}

// The busy disc reads its program in the first frames of a run, and then plays an MP3 track and
// draws stamps for the rest of it, so that states are taken in the middle of each.
Path busy_disc() {
    return fixture_path("segacd_disc") / "busy.cue";
}

void start_segacd_busy() {
    // The disc goes in before the machine starts, so that the BIOS finds it.
    if (const auto opened = cdimage_open(busy_disc()); !opened)
        throw std::runtime_error(opened.error().message);
    start_segacd(fixture("segacd_bios.bin"));
    // Backup RAM is part of segacd_ram, so anything left from an earlier run would show up as a
    // difference.
    bram_clear();
}

void open_segacd_busy() {
    bios_segacd_usa = fixture_path("segacd_bios.bin");
    require(rom_load(busy_disc().native()));
}

void start_segacd_in_perfect_synchro() {
    // Nothing here puts this flag back, so both kinds of start set it, and neither depends on
    // which game ran before.
    segacd_perfect_synchro = true;
    start_segacd_busy();
}

void start_segacd_alternating() {
    segacd_perfect_synchro = false;
    start_segacd_busy();
}

void open_segacd_in_perfect_synchro() {
    segacd_perfect_synchro = true;
    open_segacd_busy();
}

void open_segacd_alternating() {
    segacd_perfect_synchro = false;
    open_segacd_busy();
}

} // namespace

const std::vector<Game>& determinism_games() {
    // The two Sega CD rows run the same disc and differ only in how they start and open it.
    static const std::vector<Game> games{
        {"Demo", start_demo, genesis_ram, genesis_state, load_genesis, open_demo},
        {"Probe", start_probe, genesis_ram, genesis_state, load_genesis, open_probe},
        {"ProbeInEurope", start_probe_in_europe, genesis_ram, genesis_state, load_genesis,
         open_probe_in_europe},
        {"Sega32x", start_32x_test, sega32x_ram, sega32x_state, load_sega32x_state, open_32x_test},
        {"SegaCd", start_segacd_alternating, segacd_ram, segacd_state, load_segacd_state,
         open_segacd_alternating},
        {"SegaCdInPerfectSynchro", start_segacd_in_perfect_synchro, segacd_ram, segacd_state,
         load_segacd_state, open_segacd_in_perfect_synchro},
    };
    return games;
}

} // namespace kesh::test
