// The CD controller: it takes a sector from the drive at each tick, keeps it in its buffer, and
// hands blocks of that to either 68000 or copies them into a memory.
#pragma once

#include <array>

#include "segacd/disc/toc.h"

namespace kesh {

// In `mode`.
constexpr u16 cdc_mode_index = 0x000F;
constexpr u16 cdc_mode_destination = 0x0700;
constexpr u16 cdc_mode_data_ready = 0x4000;
constexpr u16 cdc_mode_transfer_ended = 0x8000;

using CdcHeader = std::array<u8, 4>; // minute, second and frame in BCD, and the sector's mode

struct CdcState {
    // These two are the gate array's, and outlast the controller's own reset, as a transfer does.
    u16 mode = 0;
    u16 dma_address = 0;
    bool transferring = false;

    // COMIN is always 0.
    u8 ifstat = 0xFF;
    s32 dbc = 0; // the bytes to transfer, less one
    u16 dac = 0;
    CdcHeader head{0, 0, 0, 1};
    u16 pt = 0;
    u16 wa = 2 * cd_raw_sector_size;
    std::array<u8, 4> stat{0x80, 0, 0, 0};
    u8 sbout = 0;
    u8 ifctrl = 0;
    std::array<u8, 3> ctrl{};
    u16 read_mask = 0; // the registers that have been read since the last decoder interrupt
};

inline CdcState cdc_state;

// A sector starts anywhere in the ring, and runs on past its end.
constexpr u32 cdc_ring_size = 0x8000;
inline std::array<u8, cdc_ring_size + cd_raw_sector_size> cdc_buffer;

// As a write to register 15 does it.
void cdc_reset();

// The register at the index in `mode`. Most accesses move the index on.
u8 cdc_read_register();
void cdc_write_register(u8 value);

u16 cdc_host_read_main();
u16 cdc_host_read_sub();

// One line's share of a transfer.
void cdc_dma();

// Makes the header registers those of `cdd_position`.
void cdc_update_header();

// The decoder takes the sector at `cdd_position`, and moves the drive on unless it has no use for
// data. An empty sector is one that cdc_store_ahead has put in its place already.
void cdc_decode_sector(ByteView sector);

// Puts the sector of `lba` where the decoder will be after `distance` more sectors.
void cdc_store_ahead(int distance, s32 lba, ByteView sector);

} // namespace kesh
