// The sub 68000's address space, and the Sega CD's pages in that of the main 68000.
#pragma once

#include "machine/bus_main.h"

namespace kesh {

u8 bus_sub_read_byte(u32 address);
u16 bus_sub_read_word(u32 address);
void bus_sub_write_byte(u32 address, u8 value);
void bus_sub_write_word(u32 address, u16 value);

const BusMainTableSet& bus_main_segacd_set();

// The VDP's DMA from program RAM and word RAM: a VdpDmaReader.
bool bus_segacd_dma_read(u32 address, std::span<u16> words);

// The low word of the main 68000's H-interrupt vector, which a register overlays in the BIOS.
u16 segacd_hint_vector();
void segacd_set_hint_vector(u16 value);

} // namespace kesh
