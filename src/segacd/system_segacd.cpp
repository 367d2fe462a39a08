/*
 * Turns the Genesis machine into a Sega CD. A copy of the Genesis profile gets the add-on's pages,
 * frame functions, reset and region hooks, and system_start runs the machine from it. Starting
 * inserts the BIOS, sets up the sub CPU's bus and wipes the chips before it hands the profile
 * over, while a hard reset only reinserts the BIOS and calls system_reset. The chips keep their
 * state in globals, so the order of these steps matters.
 */
#include "segacd/system_segacd.h"

#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/vdp/dma.h"
#include "segacd/bus.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/gate_array.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"

namespace kesh {

namespace {

constexpr std::size_t bios_size = 0x20000;

// The BIOS takes the main 68000's H-interrupt through a register that overlays this vector.
constexpr u16 hint_vector_at_reset = 0xFFFF;

// Offsets in the disc's header.
constexpr std::size_t region_byte = 0x10B;
constexpr u8 region_europe_byte = 0x64;
constexpr u8 region_japan_byte = 0xA1;

// A longer image is cut to its first 128 KB and a shorter one goes in whole, since `first` must
// not ask for more bytes than the view holds.
void insert_bios(ByteView bios) {
    rom_insert(bios.first(std::min(bios.size(), bios_size)));
}

void init_sub_cpu() {
    m68k_sub_bus = {
        .read_byte = bus_sub_read_byte,
        .read_word = bus_sub_read_word,
        .write_byte = bus_sub_write_byte,
        .write_word = bus_sub_write_word,
        .work_ram_start = m68k_no_work_ram,
    };
    m68k_sub_build_table();
}

void map_fetch_regions() {
    segacd_prg_bank = 0;
    bus_segacd_map_main_fetch_regions();
}

// What the hard reset does beside the Genesis's. The memory status and the backup memories stay.
void reset_add_on() {
    segacd_prg_ram.fill(0);
    segacd_word_ram.fill(0);
    segacd_word_ram_1m.fill(0);
    segacd_gate_array_reset();
    m68k_sub_reset();

    segacd_set_hint_vector(hint_vector_at_reset);
    vdp_dma_reader = bus_segacd_dma_read;

    cdd_reset();
    cdd_status_pending = false;
    cdd_read_delay = 0;
    cdc_reset();
    cdc_state.mode = 0;
    cdc_state.dma_address = 0;
    cdc_state.transferring = false; // the controller's own reset leaves a transfer running
    gfx_reset();
    pcm_reset();
    // The writer starts ahead, so the reader has cdda_ring_lead positions to pass before it
    // reaches the first new samples.
    cdda_ring.write_position = cdda_ring_lead;
    cdda_ring.read_position = 0;
}

// Nothing of the chips that a game can see outlasts the game before.
void power_on_add_on() {
    segacd_gate_array_power_on();
    cdc_state = {};
    cdc_buffer.fill(0);
    gfx_registers = {};
    gfx_operation = {};
    pcm_chip = {};
    pcm_wave_ram.fill(0);
    cdd_requested_track = 0;
    // This also drops the positions, so it has to come before reset_add_on sets the lead, never
    // after.
    cdda_ring = {};
}

SystemProfile make_profile() {
    SystemProfile profile = system_genesis_profile;
    profile.mode = SystemMode::segacd;
    profile.pages = &bus_main_segacd_set();
    profile.busreq_busy_cycles = 32;
    // The setting is looked up as a frame starts, so a change needs no new profile.
    profile.frame = [] {
        if (segacd_perfect_synchro)
            system_emulate_segacd_frame_interleaved(false);
        else
            system_emulate_segacd_frame(false);
    };
    profile.frame_fast = [] {
        if (segacd_perfect_synchro)
            system_emulate_segacd_frame_interleaved(true);
        else
            system_emulate_segacd_frame(true);
    };
    profile.map_fetch_regions = map_fetch_regions;
    profile.reset_add_on = reset_add_on;
    profile.detect_region = segacd_disc_region;
    return profile;
}

} // namespace

Region segacd_disc_region() {
    switch (cdimage_header[region_byte]) {
    case region_europe_byte: return region_europe;
    case region_japan_byte: return region_japan;
    default: return region_usa;
    }
}

void system_start_segacd(ByteView bios) {
    insert_bios(bios);
    init_sub_cpu();
    power_on_add_on();
    system_start(make_profile());
}

// Relies on an earlier system_start_segacd, as the sub CPU's bus and the profile are not set again
// here.
void system_reset_segacd(ByteView bios) {
    insert_bios(bios);
    system_reset();
}

} // namespace kesh
