// The VDP's DMA. An operation is done within the port write that starts it; only its busy bit and
// the cycles that it takes from the 68000 are spread over the following lines.
#pragma once

#include "machine/vdp/vdp.h"

namespace kesh {

// Fills `words` with what a transfer reads from the even 68000 address `address` onwards. Returns
// false where there is nothing to read, which cancels the transfer.
using VdpDmaReader = bool (*)(u32 address, std::span<u16> words);

// Wraps within the 64 KB.
bool vdp_dma_read_work_ram(u32 address, std::span<u16> words);

// Serves every source address beyond the ROM. An add-on with memories of its own puts its reader
// here after vdp_power_on(), and passes the addresses that aren't its own to the one above.
inline VdpDmaReader vdp_dma_reader = vdp_dma_read_work_ram;

// Lets one line of the running operation pass, and returns the 68000 cycles that it costs. For each
// line that begins while `dma_remaining` is not 0.
int vdp_dma_timing();

// For the ports: a command asks for DMA to a memory, or to `none`. Only a command that also opens
// VRAM for writing can arm a fill.
void vdp_dma_start(VdpAccess target);

// For the ports: the data word of an armed fill arrives.
void vdp_dma_fill(u16 word);

} // namespace kesh
